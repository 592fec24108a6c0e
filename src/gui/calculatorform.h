#pragma once

#include "design/session.h"
#include "form/formlayout.h"
#include "model/chain.h"
#include "model/checks.h"
#include "model/page.h"
#include "number/decimalsymbol.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varnesk {

class FieldMark;

// A calculator page built from its model and its form layout: panels, headings, one row per
// number field (caption, edit box, unit), buttons and tab order. The edit boxes' texts are the
// page's whole state; the core's chains read and write them through the FieldTexts interface.
class CalculatorForm : public QWidget, public FieldTexts {
    Q_OBJECT

  public:
    // A form of no class of its own, whose buttons press their actions; a layout that names
    // click handlers needs the form class that has them.
    static std::unique_ptr<CalculatorForm> create(const FormLayout& layout, QWidget* parent = nullptr,
                                                  Language language = Language::chinese);

    const PageSpec& page() const { return page_; }
    const FormLayout& layout() const { return layout_; }
    Language language() const { return language_; }

    QLineEdit* field(FieldId id) const { return edits_[id]; }
    QLineEdit* field(std::string_view name) const; // null for an unknown name
    QPushButton* button(std::string_view name) const;
    QFrame* panel(std::string_view name) const;

    std::string text(FieldId id) const override;
    void setText(FieldId id, std::string_view text) override;

    // The decimal symbol the next click reads and writes with.
    DecimalSymbol decimalSymbol() const { return symbol_; }

    // A result field that the last stopped chain left with an older text.
    bool isStale(FieldId id) const { return stale_[id]; }

    // Whether a field holds a value of the design: an input, or a result that a chain wrote or the
    // user typed since the start or the last clear.
    bool isComputed(FieldId id) const { return session_.computed(id); }
    // Says whether a result holds a value of the design, for texts that come from elsewhere (a file).
    void setComputed(FieldId id, bool computed) { session_.setComputed(id, computed); }

    // The session of the page's texts: what its buttons computed and where they stopped.
    DesignSession& session() { return session_; }

    // The values the page's checks compare with: each check parameter at its default until the
    // user sets it.
    const CheckOptions& checkOptions() const { return session_.checkOptions(); }
    void setCheckOptions(const CheckOptions& options);

    // The design file the page's design was last saved to or opened from, or empty.
    const QString& designFile() const { return designFile_; }
    // Takes the design as it stands as the one kept in `file`: unmodified from here on.
    void markSaved(const QString& file);
    // Whether the design (texts, computed results, check parameters, build choice) differs from
    // the one last saved or opened, or from the page's start when there was none.
    bool isModified() const;
    // Says that the session's design changed outside the page's boxes (its build choice).
    void noteDesignChanged() { emit designChanged(); }

    // The page's checks over the texts now. A result counts once a calculation wrote it or the
    // user typed it; one that shows only its starting or cleared "0" does not.
    std::vector<FiredCheck> firedChecks() const;

    // The checks that fired after the last button, less those one of whose fields' texts has
    // changed since: each marks the fields it names, by its level, with its message, advice
    // and basis in the field's tooltip.
    const std::vector<FiredCheck>& markedChecks() const { return marked_; }
    // Runs the checks and marks what fires, in place of the marks before.
    void markChecks();
    // The most serious mark on a field: its marked checks' levels, and an error where a
    // calculation stopped at its text.
    std::optional<CheckLevel> markLevel(FieldId id) const;

    // Marks the box whose text stopped a calculation as unreadable (a stop of another reason
    // marks nothing): its tooltip says what is wrong and what a number looks like here. The
    // mark goes when the box's text changes.
    void markUnreadable(const Stop& stop);
    bool isUnreadable(FieldId id) const { return !unreadable_[id].isEmpty(); }

    // The decimal symbol of the user's regional settings, as Qt reports it.
    static DecimalSymbol systemDecimalSymbol();

    // Where the form reads the decimal symbol at construction and at each locale change.
    using DecimalSymbolSource = DecimalSymbol (*)();
    void setDecimalSymbolSource(DecimalSymbolSource source) { symbolSource_ = source; }

  signals:
    // The marked checks changed: a button ran, or a text they depend on changed.
    void marksChanged();
    // A text, a check parameter or the build choice changed: the design may differ from the file.
    void designChanged();

  protected:
    CalculatorForm(const FormLayout& layout, QWidget* parent, Language language = Language::chinese);

    // Connects each button to the slot its layout names, or to its action where it names none;
    // call once the subclass exists, since its slots are not visible to the base constructor.
    void bindHandlers();

    void clear();
    // Runs the chain of the action that the button presses.
    void runChainOf(std::string_view button);

    void changeEvent(QEvent* event) override;

  private:
    void buildPanels();
    void buildRows();
    void buildHeadings();
    void buildButtons();
    void applyFocusOrder();
    QWidget* namedWidget(std::string_view name) const;
    void setStale(FieldId id, bool stale, const QString& reason = {});
    void textChangedIn(FieldId id);
    void showMarks();
    void updateMark(FieldId id);
    void updateToolTip(FieldId id);

    const FormLayout& layout_;
    const PageSpec& page_;
    Language language_;
    std::vector<QFrame*> panels_;
    std::vector<QLineEdit*> edits_;
    std::vector<QPushButton*> buttons_;
    std::vector<bool> stale_;
    DecimalSymbolSource symbolSource_ = &systemDecimalSymbol;
    DecimalSymbol symbol_;
    DesignSession session_; // over the edit boxes' texts
    QString designFile_;
    std::string savedDesign_; // the design file's text of the design last saved or opened
    std::vector<QString> staleReasons_;
    // For each of the page's chains, the texts of the fields it reads as they stood when it last
    // ran: a result it computed goes grey once one of them changes.
    std::vector<std::vector<std::pair<FieldId, std::string>>> readWhenRun_;
    void rememberInputs(std::size_t chain);
    void markOutdatedBy(FieldId changed);
    std::vector<QString> unreadable_; // the hint for a box whose text stopped a calculation
    std::vector<FiredCheck> marked_;
    std::vector<FieldMark*> marks_; // made when a field is first marked
};

} // namespace varnesk
