#pragma once

#include "chain.h"
#include "decimalsymbol.h"
#include "page.h"

#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varnesk {

// A calculator page built from its description: panels, headings, one row per number field
// (caption, edit box, unit), buttons and tab order. The edit boxes' texts are the page's whole
// state; the core's chains read and write them through the FieldTexts interface.
class CalculatorForm : public QWidget, public FieldTexts {
    Q_OBJECT

  public:
    const PageSpec& page() const { return page_; }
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
    bool isComputed(FieldId id) const { return page_.field(id).kind == FieldKind::input || computed_[id]; }
    // Says whether a result holds a value of the design, for texts that come from elsewhere (a file).
    void setComputed(FieldId id, bool computed) { computed_[id] = computed; }

    // The values the page's checks compare with: each check parameter at its default until the
    // user sets it.
    const CheckOptions& checkOptions() const { return checkOptions_; }
    void setCheckOptions(const CheckOptions& options) { checkOptions_ = options; }

    // The decimal symbol of the user's regional settings, as Qt reports it.
    static DecimalSymbol systemDecimalSymbol();

    // Where the form reads the decimal symbol at construction and at each locale change.
    using DecimalSymbolSource = DecimalSymbol (*)();
    void setDecimalSymbolSource(DecimalSymbolSource source) { symbolSource_ = source; }

  protected:
    CalculatorForm(const PageSpec& page, QWidget* parent, Language language = Language::chinese);

    // Connects each button to the slot its description names; call once the subclass exists,
    // since its slots are not visible to the base constructor.
    void bindHandlers();

    void clear();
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

    const PageSpec& page_;
    Language language_;
    std::vector<QFrame*> panels_;
    std::vector<QLineEdit*> edits_;
    std::vector<QPushButton*> buttons_;
    std::vector<bool> stale_;
    std::vector<bool> computed_;
    DecimalSymbolSource symbolSource_ = &systemDecimalSymbol;
    DecimalSymbol symbol_;
    CheckOptions checkOptions_;
};

} // namespace varnesk
