#pragma once

#include "insulation/insulationsettings.h"
#include "model/bilingual.h"
#include "transformer/buildsheet.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace varnesk {

// The build dialog's insulation tab: the settings by which IEC 62368-1 judges the primary-to-
// secondary insulation (a box each, read by the command line's rules), and the coordination of
// the build shown: each quantity required and provided, its basis in the row's tooltip, and the
// notes beneath. A refused text gives way to the last one accepted, and the tab says why.
class InsulationPanel : public QWidget {
    Q_OBJECT

  public:
    InsulationPanel(Language language, DecimalSymbol symbol, QWidget* parent = nullptr);

    const InsulationSettings& settings() const { return settings_; }
    // Shows the settings, as a design's build choice holds them; emits nothing.
    void setSettings(const InsulationSettings& settings);
    // The coordination of the sheet shown, or a sentence saying why there is none.
    void show(const BuildSheet* sheet);

  signals:
    // A box's text was taken: the build is to run again.
    void settingsChanged();

  private:
    QString text(const char* english, const char* chinese) const;
    // Reads every box into a copy of the settings; keeps it when all are taken, else restores the
    // boxes and shows the refusal.
    void readBoxes();
    void showSettings();

    Language language_;
    DecimalSymbol symbol_;
    InsulationSettings settings_;
    std::vector<QComboBox*> choices_; // one an insulationOptions() row whose values are words, else null
    std::vector<QLineEdit*> edits_;   // one a row whose value is typed, else null
    QLabel* message_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* notes_ = nullptr;
};

} // namespace varnesk
