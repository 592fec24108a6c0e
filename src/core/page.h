#pragma once

#include "chain.h"
#include "checks.h"
#include "choose.h"
#include "reportplan.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace varnesk {

enum class FieldKind {
    input,          // white, editable
    result,         // aqua, read-only; written by the chains and the clear button
    editableResult, // aqua, but the user may type into it
};

// The four columns of number fields: the input panel, the result panel and the two columns
// of the verification panel.
enum class Area { panel1, panel2, panel4Left, panel4Right };

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct FontSpec {
    std::string_view family; // as the form names it: "MS Sans Serif", "Tahoma", "宋体"
    int pixelSize = 11;
    bool bold = false;
    bool black = false; // clBlack rather than the window-text colour
};

// One number field with its row: caption label, edit box, unit label.
struct FieldSpec {
    std::string_view name;
    std::string_view caption;
    std::string_view unit; // empty: the row has no unit label
    std::string_view defaultText;
    FieldKind kind = FieldKind::input;
    Area area = Area::panel1;
    int row = 1;
    std::string_view quantity;       // what the number means
    std::string_view englishCaption; // the caption on the English page, same symbol in brackets
    std::string_view placeholder;    // greyed hint shown while the text is empty
    int unitLeft = 0;                // 0: the column's unit position
    int fieldTop = 0;                // 0: the row's position, 24 × row − 20
    std::string_view superscript;    // a raised label after the unit ("2" of mm²)
    int superscriptLeft = 0;
    int superscriptTop = 0;
};

// Horizontal positions of one column of rows, relative to its panel.
struct ColumnSpec {
    Area area;
    std::string_view panel;
    int captionLeft = 0;
    int fieldLeft = 0;
    int fieldWidth = 0;
    int fieldHeight = 21;
    int unitLeft = 0;
    int rows = 0;
};

struct PanelSpec {
    std::string_view name;
    Rect bounds;
    std::string_view caption; // " " or "": never visible
};

struct LabelSpec {
    std::string_view name;
    std::string_view text;
    Rect bounds;
    FontSpec font;
    std::string_view englishText;
};

struct ButtonSpec {
    std::string_view name;
    std::string_view caption;
    std::string_view parent; // empty: the form itself; otherwise a panel's name
    Rect bounds;             // relative to the parent
    FontSpec font;
    std::string_view handler;
    std::string_view englishCaption;
};

// The language of the captions, headings, button captions and window title. Field names,
// symbols, units and number texts are the same in both.
enum class Language { chinese, english };

// "zh" or "en"; nullopt for anything else.
std::optional<Language> languageFromCode(std::string_view code);

inline std::string_view captionIn(const FieldSpec& f, Language l) {
    return l == Language::english ? f.englishCaption : f.caption;
}
inline std::string_view textIn(const LabelSpec& l, Language language) {
    return language == Language::english ? l.englishText : l.text;
}
inline std::string_view captionIn(const ButtonSpec& b, Language l) {
    return l == Language::english ? b.englishCaption : b.caption;
}

// Row geometry: the field's top in row k is 24k − 20, both labels' top 24k − 16.
constexpr int rowFieldTop(int row) { return 24 * row - 20; }
constexpr int rowLabelTop(int row) { return 24 * row - 16; }

// A calculator page described once, as data: the window builds its form from it, the
// command-line tool and the tests run its chains over it.
class PageSpec {
public:
    std::string_view key;        // "psr", "ssr"
    std::string_view title;      // tab caption, "PSR"
    std::string_view formClass;  // "TformPSR"
    std::vector<FieldSpec> fields; // in panel order: Panel1, Panel2, Panel4 left, Panel4 right
    std::vector<std::string_view> clearList; // written "0" by the clear button, in this order
    std::vector<Chain> chains;   // the design chain, then the verification chain
    std::vector<CheckSpec> checks; // judged on the final texts; they write nothing
    PartsRule chooseParts = nullptr; // fills the verification panel's parts from the design
    ReportPlan report;             // what the design report plots

    // Layout of the form.
    int contentWidth = 0;
    int contentHeight = 0;
    FontSpec formFont;
    FontSpec fieldFont; // every caption label, unit label and number field
    std::vector<PanelSpec> panels;
    std::vector<ColumnSpec> columns;
    std::vector<LabelSpec> headings;
    std::vector<ButtonSpec> buttons;
    // Keyboard focus order over fields and buttons, first to last.
    std::vector<std::string_view> focusOrder;

    // Checks the description (unique names, every name it uses exists, each chain writes only
    // result fields) and resolves its chains; throws std::logic_error on a fault.
    void finish();

    std::optional<FieldId> find(std::string_view name) const;
    FieldId id(std::string_view name) const; // throws std::out_of_range for an unknown name
    const FieldSpec& field(FieldId id) const { return fields[id]; }
    const ColumnSpec& column(Area area) const;
    const ButtonSpec* button(std::string_view name) const;

    // The chain a word presses ("design", "verify"), or null.
    const ResolvedChain* chain(std::string_view action) const;
    const std::vector<ResolvedChain>& resolvedChains() const { return resolved_; }
    const std::vector<FieldId>& clearIds() const { return clearIds_; }

    // Geometry of a field's row, relative to its panel.
    Rect fieldBounds(FieldId id) const;
    int captionLeft(FieldId id) const;
    int unitLeft(FieldId id) const;

private:
    std::vector<ResolvedChain> resolved_;
    std::vector<FieldId> clearIds_;
};

// The clear operation: "0" into each field of the clear list, in order.
void clearPage(const PageSpec& page, FieldTexts& fields);

// Sets every field to its default text, written in the notation of the decimal symbol.
void resetToDefaults(const PageSpec& page, FieldTexts& fields, DecimalSymbol symbol);

const PageSpec& psrPage();
const PageSpec& ssrPage();
// Both pages, in tab order.
std::span<const PageSpec* const> allPages();
const PageSpec* findPage(std::string_view key);

// The main window's caption.
std::string_view mainWindowCaption(Language language = Language::chinese);

} // namespace varnesk
