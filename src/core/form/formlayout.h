#pragma once

#include "model/page.h"

#include <string_view>
#include <vector>

namespace varnesk {

// How a page is drawn as a form: panels, columns of rows, headings, buttons, fonts, focus order
// and click handlers, in the pixels of the form it was drawn as. Only the window reads it; the
// page's model (page.h) knows nothing of it.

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

// Where a field's row leaves its column's rule.
struct FieldPlacement {
    std::string_view field;
    int unitLeft = 0;        // 0: the column's unit position
    int fieldTop = 0;        // 0: the row's position, 24 × row − 20
    int superscriptLeft = 0; // the raised label after the unit, for a field that has one
    int superscriptTop = 0;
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

    constexpr Bilingual bilingual() const { return {text, englishText}; }
};

struct ButtonSpec {
    std::string_view name;
    std::string_view caption;
    std::string_view parent; // empty: the form itself; otherwise a panel's name
    Rect bounds;             // relative to the parent
    FontSpec font;
    std::string_view action;  // what a click presses: "clear" or a chain's action ("design")
    std::string_view handler; // the form class's slot for the click; empty: the click presses the action
    std::string_view englishCaption;

    constexpr Bilingual bilingual() const { return {caption, englishCaption}; }
};

// Row geometry: the field's top in row k is 24k − 20, both labels' top 24k − 16.
constexpr int rowFieldTop(int row) {
    return 24 * row - 20;
}
constexpr int rowLabelTop(int row) {
    return 24 * row - 16;
}

class FormLayout {
  public:
    std::string_view formClass; // the form's class and object name: "TformPSR"
    int contentWidth = 0;
    int contentHeight = 0;
    FontSpec formFont;
    FontSpec fieldFont; // every caption label, unit label and number field
    std::vector<PanelSpec> panels;
    std::vector<ColumnSpec> columns;
    std::vector<FieldPlacement> placements; // only the rows that leave their column's rule
    std::vector<LabelSpec> headings;
    std::vector<ButtonSpec> buttons;
    // Keyboard focus order over fields and buttons, first to last.
    std::vector<std::string_view> focusOrder;

    // Checks the layout against the page it draws (names unique among fields and buttons, every
    // name it uses exists, every field's column laid out, every raised label placed, a button for
    // every chain, and each button pressing an action of the page) and ties it to that page;
    // throws std::logic_error on a fault.
    void finish(const PageSpec& page);

    const PageSpec& page() const { return *page_; }
    const ColumnSpec& column(Area area) const;
    const ButtonSpec* button(std::string_view name) const;
    // The button that presses an action, or null.
    const ButtonSpec* buttonFor(std::string_view action) const;

    // Geometry of a field's row, relative to its panel.
    const FieldPlacement& placement(FieldId id) const { return placementOf_[id]; }
    Rect fieldBounds(FieldId id) const;
    int captionLeft(FieldId id) const;
    int unitLeft(FieldId id) const;

  private:
    const PageSpec* page_ = nullptr;
    std::vector<FieldPlacement> placementOf_; // one per field of the page
};

const FormLayout& psrLayout();
const FormLayout& ssrLayout();

// The layout registered with a page of the list (pages.h); throws std::logic_error for a page
// without one.
const FormLayout& formLayout(const PageSpec& page);

// The main window's caption.
std::string_view mainWindowCaption(Language language = Language::chinese);

} // namespace varnesk
