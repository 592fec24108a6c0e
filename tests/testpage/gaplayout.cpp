// The gap page's form: a row or a few in each column, and buttons without handlers of a form
// class of their own, so that each presses its action.

#include "gappage.h"

namespace varnesk::testing {

namespace {

constexpr FontSpec sansSerif11{"MS Sans Serif", 11};
constexpr FontSpec button{"MS Sans Serif", 11, true, true};

FormLayout makeGapLayout() {
    FormLayout l;
    l.formClass = "TformGap";
    l.contentWidth = 761;
    l.contentHeight = 200;
    l.formFont = sansSerif11;
    l.fieldFont = sansSerif11;
    using A = Area;
    l.panels = {
        {"Panel1", {0, 31, 369, 80}, " "},
        {"Panel2", {392, 31, 369, 80}, " "},
        {"Panel4", {0, 130, 761, 60}, ""},
    };
    l.columns = {
        {A::panel1, "Panel1", 8, 224, 81, 21, 320, 3},
        {A::panel2, "Panel2", 8, 224, 81, 21, 320, 3},
        {A::panel4Left, "Panel4", 8, 224, 73, 21, 320, 1},
        {A::panel4Right, "Panel4", 430, 616, 73, 21, 711, 1},
    };
    l.placements = {{"Ae", 0, 0, 343, 8}};
    l.buttons = {
        {"zero", "清零", "", {320, 0, 49, 25}, button, "clear", {}, "Clear"},
        {"count", "计算", "", {392, 0, 49, 25}, button, "design", {}, "Design"},
        {"count3", "计算", "Panel4", {360, 30, 49, 25}, button, "verify", {}, "Verify"},
    };
    l.focusOrder = {"Ae", "Np", "Lp", "zero", "count", "Lg", "zLg", "count3", "zLp"};
    l.finish(gapPage());
    return l;
}

} // namespace

const FormLayout& gapLayout() {
    static const FormLayout layout = makeGapLayout();
    return layout;
}

} // namespace varnesk::testing
