// The form of the PSR page: panels, columns, headings, buttons, fonts and focus order.

#include "form/formlayout.h"

namespace varnesk {

namespace {

constexpr FontSpec sansSerif11{"MS Sans Serif", 11};
constexpr FontSpec heading{"宋体", 21, true};
constexpr FontSpec smallButton{"MS Sans Serif", 11, true, true};
constexpr FontSpec verifyButton{"MS Sans Serif", 14, true};

FormLayout makePsrLayout() {
    FormLayout l;
    l.formClass = "TformPSR";
    l.contentWidth = 761;
    l.contentHeight = 654;
    l.formFont = sansSerif11;
    l.fieldFont = sansSerif11;

    using A = Area;
    // Each rectangle is left, top, width, height. The panels fill the form exactly: 392 + 369 =
    // 761 is contentWidth and 432 + 222 = 654 is contentHeight, so resize them together.
    l.panels = {
        {"Panel1", {0, 31, 369, 365}, " "},
        {"Panel2", {392, 31, 369, 365}, " "},
        {"Panel4", {0, 432, 761, 222}, ""},
    };
    l.columns = {
        {A::panel1, "Panel1", 8, 224, 81, 21, 320, 15},
        {A::panel2, "Panel2", 8, 224, 81, 21, 320, 15},
        {A::panel4Left, "Panel4", 38, 224, 73, 21, 320, 9},
        {A::panel4Right, "Panel4", 430, 616, 73, 21, 711, 9},
    };
    l.placements = {
        {"Ae", 0, 0, 343, 216},
        {"Rup", 319},
    };
    // Headings sit in the strips above the panels: 4 + 21 = 25 ends before the panels' top at 31,
    // and 405 + 21 = 426 before Panel4's at 432.
    l.headings = {
        {"Label1", "白框输入参数", {88, 4, 132, 21}, heading, "Entered values"},
        {"Label2", "绿框计算结果", {488, 4, 132, 21}, heading, "Results"},
        {"Label21", "设计结果验证", {320, 405, 132, 21}, heading, "Verification of the design"},
    };
    // With an empty panel name the position is on the form; count3 is placed inside Panel4, where
    // 360 to 409 falls between its two columns.
    l.buttons = {
        {"zero", "清零", "", {320, 0, 49, 25}, smallButton, "clear", "zeroClick", "Clear"},
        {"count", "计算", "", {392, 0, 49, 25}, smallButton, "design", "countClick", "Design"},
        {"count3", "计算   ", "Panel4", {360, 96, 49, 41}, verifyButton, "verify", "count3Click", "Verify"},
    };
    // Fields and buttons share this one list, by name, so a renamed field or button must be
    // renamed here too.
    l.focusOrder = {"ACVmin", "ACVmax", "Vo",    "Io",   "efficiency", "f",      "Vf",     "Vor",   "Bm",
                    "Ae",     "Vcc",    "Vthoc", "Kt",   "Vref",       "C",      "zero",   "count", "n",
                    "Ipeak",  "Rs",     "Lp",    "Np",   "Ns",         "Nf",     "Vmosds", "Vccd",  "Vod",
                    "Rocc",   "Rup",    "Rdown", "Vocc", "Lg",         "count3", "zNp",    "zNs",   "zNf",
                    "zn",     "zLp",    "zVor",  "zRs",  "zRdown",     "zIpeak", "zIo",    "zf",    "zBm",
                    "zVds",   "zVccd",  "zVod",  "zRup", "zRocc",      "zLg"};
    // Runs last, on the filled tables. formLayout throws std::logic_error if the layout's page is
    // not the one it is registered with.
    l.finish(psrPage());
    return l;
}

} // namespace

const FormLayout& psrLayout() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const FormLayout layout = makePsrLayout();
    return layout;
}

} // namespace varnesk
