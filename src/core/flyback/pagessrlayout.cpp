// The form of the SSR page: panels, columns, headings, buttons, fonts and focus order.

#include "form/formlayout.h"

namespace varnesk {

namespace {

constexpr FontSpec sansSerif11{"MS Sans Serif", 11};
constexpr FontSpec sansSerif16{"MS Sans Serif", 16};
constexpr FontSpec heading{"宋体", 21, true};
// The fourth value sets black, so these captions use clBlack, while the other fonts here leave it
// false and keep the window-text colour.
constexpr FontSpec smallButton{"MS Sans Serif", 11, true, true};
constexpr FontSpec verifyButton{"MS Sans Serif", 14, true};

// Fills the tables in any order but ends with finish, which cross-checks them and throws
// std::logic_error on a mismatch.
FormLayout makeSsrLayout() {
    FormLayout l;
    l.formClass = "TformSSR";
    l.contentWidth = 761;
    l.contentHeight = 720;
    l.formFont = sansSerif16;
    l.fieldFont = sansSerif11;

    using A = Area;
    // The panels tile the content area: 392 + 369 = 761 is its width and 454 + 266 = 720 its
    // height, so resizing one means changing the other too.
    l.panels = {
        {"Panel1", {0, 31, 369, 390}, " "},
        {"Panel2", {392, 31, 369, 390}, " "},
        {"Panel4", {0, 454, 761, 266}, ""},
    };
    // The row count must fit the panel: row 16 starts at 24 × 16 − 20 = 364 and ends at 385,
    // inside 390; row 11 of Panel4 ends at 265, inside 266.
    l.columns = {
        {A::panel1, "Panel1", 8, 224, 81, 21, 320, 16},
        {A::panel2, "Panel2", 8, 224, 81, 21, 320, 16},
        {A::panel4Left, "Panel4", 8, 224, 73, 21, 320, 10},
        {A::panel4Right, "Panel4", 430, 616, 73, 21, 711, 11},
    };
    l.placements = {
        {"Vor", 322}, {"Ae", 0, 0, 342, 291}, {"Rup", 319}, {"zRup", 0, 151}, {"zVod", 712},
    };
    l.headings = {
        {"Label1", "白框输入参数", {96, 8, 132, 21}, heading, "Entered values"},
        {"Label2", "绿框计算结果", {488, 4, 132, 21}, heading, "Results"},
        {"Label21", "设计结果验证", {316, 427, 132, 21}, heading, "Verification of the design"},
    };
    // count3 belongs to the form, not to Panel4: created after the panel, it lies on top of it.
    l.buttons = {
        {"zero", "清零", "", {320, 0, 49, 25}, smallButton, "clear", "zeroClick", "Clear"},
        {"count1", "计算", "", {392, 0, 49, 25}, smallButton, "design", "count1Click", "Design"},
        {"count3", "计算   ", "", {360, 558, 49, 41}, verifyButton, "verify", "count3Click", "Verify"},
    };
    // Names must match fields or buttons exactly, or finish throws.
    l.focusOrder = {"Vacmin",  "Vacmax", "Vacuvp", "Vo",    "Vovp",  "Io",    "Iocp",   "Vf",
                    "ef",      "Vor",    "f",      "Bmax",  "Ae",    "Vcc",   "Vth_oc", "Krf",
                    "zero",    "count1", "n",      "Ipeak", "Rs",    "Lp",    "Np",     "Ns",
                    "Nf",      "Vmosds", "Vccd",   "Vod",   "Dmax",  "Rup",   "Rdown",  "Vauxovp",
                    "Vauxuvp", "Bmocp",  "zNp",    "zNs",   "zNf",   "zn",    "zLp",    "zVor",
                    "zRs",     "zRdown", "zIpeak", "zDmax", "zIocp", "zBmax", "zBmocp", "zRup",
                    "zVacuvp", "zVovp",  "zLg",    "zVds",  "zVccd", "zVod",  "zKrf",   "count3"};
    // Must stay last: finish copies the placements into a table by field, so a placement added
    // afterwards would have no effect.
    l.finish(ssrPage());
    return l;
}

} // namespace

// Built on the first call and shared by later ones; a throw from finish reaches the caller, and
// the next call tries again.
const FormLayout& ssrLayout() {
    static const FormLayout layout = makeSsrLayout();
    return layout;
}

} // namespace varnesk
