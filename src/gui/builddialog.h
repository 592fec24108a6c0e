#pragma once

#include "catalogue/buildcatalogue.h"
#include "design/coresearch.h"
#include "transformer/buildsheet.h"

#include <QDialog>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace varnesk {

class CalculatorForm;
class SimulationPanel;
class InsulationPanel;

// The bobbin window of a build, painted to scale.
class BobbinView : public QWidget {
  public:
    explicit BobbinView(QWidget* parent = nullptr);
    void show(const BuildSheet* sheet);
    QSize sizeHint() const override { return {420, 240}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const BuildSheet* sheet_ = nullptr;
};

// "Transformer build…": a window beside the calculator that builds the transformer of the page
// as it stands on a core of the catalogue. It changes no text of the page but Ae, and that only
// when the user asks.
class BuildDialog : public QDialog {
    Q_OBJECT

  public:
    BuildDialog(CalculatorForm& form, BuildCatalogues catalogues);
    // A simulation under way ends before the catalogue its build points into goes, and the
    // session's build shown goes with the window.
    ~BuildDialog() override;

    // The core picked, or null.
    const CoreShape* core() const;
    void pickCore(std::string_view name);
    // The build shown, the design session's.
    const BuildSheet* sheet() const;
    // The last search for the smallest core that fits, the design session's, or null.
    const CoreSearch* search() const;

    // Shows the settings of the design's build choice and builds on its core: with
    // `choiceFirst` (a design opened) the choice's core, else the core whose Ae the page holds,
    // then the choice's, then the smallest core that fits.
    void showBuildChoice(bool choiceFirst = true);
    // Builds again: on a copy of the page designed on the picked core, or from the page's
    // verified parts as they stand.
    void rebuild();
    // Whether the build designs on a copy (design, choose and verify with the core's Ae).
    void setDesignOnCopy(bool copy);
    // Tries the cores from the smallest up, on a copy of the page, and picks the first that fits.
    void findSmallestCore();
    // Types the picked core's Ae into the page.
    void applyCoreToPage();
    // Asks for a file and writes the build into it as a MAS document, atomically. False when
    // cancelled, when the build has not run to its end, or when writing failed (the error is shown).
    bool exportMas();
    bool exportMasTo(const QString& path);
    // Shrinks the shown dialog to the screen's free area, and moves it within, where it is larger.
    void fitToScreen();
    // Closing the window cancels a simulation under way.
    void done(int result) override;

  private:
    // The dialog's own text, English first as the source reads, shown as the Bilingual it is.
    // The catalogue core whose Ae the page's Ae is, or null.
    const CoreShape* coreOfThePage() const;
    // Keeps the core picked and the settings as the design's build choice.
    void keepBuildChoice();
    void acceptSetting(QLineEdit* edit, const BuildParameter& parameter);
    QString tr2(const char* english, const char* chinese) const;
    // A check's advice in the words of this window: an option of the command line becomes the
    // control that sets the same thing ("--insulation tiw" the insulation box's triple-insulated
    // entry, "--current-density" the current density's box, a check parameter its dialog).
    QString adviceInWindowWords(std::string_view advice) const;
    BuildSettings settings() const;
    // The page's texts as they stand, built on `core`.
    BuildSheet buildAsShown(const CoreShape& core);
    void fillCores();
    void showSheet();
    // The operating points of the input range, a column each, the worst named and the gap.
    void showInputRange();
    // The arrangement, the primary's sections, the leakage, the clamp and the drain's peak.
    void showLeakage();
    // A figure as the dialog shows it: four significant digits.
    QString figure(double value) const;
    // The build shown, kept in the design session.
    ShownBuild& shown() const;

    CalculatorForm& form_;
    BuildCatalogues catalogues_;
    std::span<const CoreShape> cores_;
    std::span<const WireSize> wires_;
    QLineEdit* filter_ = nullptr;
    QListWidget* coreList_ = nullptr;
    QCheckBox* onCopy_ = nullptr;
    QComboBox* insulation_ = nullptr;
    QComboBox* arrangement_ = nullptr;
    QComboBox* enamel_ = nullptr;
    QComboBox* material_ = nullptr;
    std::vector<QLineEdit*> parameters_;
    QLabel* summary_ = nullptr;
    QTableWidget* windings_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* inputRange_ = nullptr;
    QLabel* worst_ = nullptr;
    QLabel* gap_ = nullptr;
    QLabel* leakage_ = nullptr;
    QLabel* checks_ = nullptr;
    QLabel* settingsMessage_ = nullptr; // why a setting's text was refused
    QPlainTextEdit* searchResult_ = nullptr;
    BobbinView* view_ = nullptr;
    bool keepingChoice_ = false; // whether a rebuild keeps the core and settings as the design's
    SimulationPanel* simulation_ = nullptr;
    InsulationPanel* insulationPanel_ = nullptr;
};

// Opens the dialog of a form (one per form, raised when open already).
BuildDialog* showBuildDialog(CalculatorForm& form);

} // namespace varnesk
