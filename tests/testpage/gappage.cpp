// The gap page's model: three inputs, the gap they need, and the inductance a chosen gap gives.

#include "gappage.h"

namespace varnesk::testing {

namespace {

// Builds the page's description once and hands it out by reference. The design chain turns Ae, Np
// and Lp into Lg; the verify chain puts the chosen zLg in place of Lp in the same formula and gets
// zLp. The checks then judge Lg by its sign and zLp by its distance from Lp.
PageSpec makeGap() {
    PageSpec p;
    p.key = "gap";
    p.title = "GAP";

    constexpr auto in = FieldKind::input;
    constexpr auto res = FieldKind::result;
    using A = Area;
    p.fields = {
        {"Ae",
         "磁芯中柱面积：(Ae)",
         "mm",
         "35",
         in,
         A::panel1,
         1,
         "cross-section of the core centre leg",
         "Core centre-leg area: (Ae)",
         {},
         "2"},
        {"Np", "初级圈数：(Np)", "T", "96", in, A::panel1, 2, "primary turns", "Primary turns: (Np)"},
        {"Lp", "初级电感量：(Lp)", "mH", "1.6", in, A::panel1, 3, "primary inductance",
         "Primary inductance: (Lp)"},
        {"Lg", "磁芯气隙长度：(Lg)", "mm", "0", res, A::panel2, 1, "air-gap length of the core",
         "Core air gap: (Lg)"},
        {"zLg", "选定的气隙长度：(zLg)", "mm", "0.2", in, A::panel4Left, 1, "air gap chosen",
         "Chosen air gap: (zLg)"},
        {"zLp", "实际初级电感：(zLp)", "mH", "0", res, A::panel4Right, 1, "inductance the chosen gap gives",
         "Actual inductance: (zLp)"},
    };
    // zLg and zLp are left out, so a clear keeps the chosen gap and the inductance last computed
    // from it.
    p.clearList = {"Ae", "Np", "Lp", "Lg"};

    // The permeability of free space in H/m: mm² over mH gives mm, mm² over mm gives mH.
    p.chains.push_back(
        Chain{"design",
              {
                  step("Lg", {"Ae", "Np", "Lp"},
                       []<class X>(X Ae, X Np, X Lp) { return 1.25663704e-6 * Ae * Np * Np / Lp; }),
              }});
    // Reads zLg and not Lg, so it needs no earlier design run: 35 mm², 96 turns and 0.2 mm give
    // about 2.027 mH.
    p.chains.push_back(
        Chain{"verify",
              {
                  step("zLp", {"Ae", "Np", "zLg"},
                       []<class X>(X Ae, X Np, X zLg) { return 1.25663704e-6 * Ae * Np * Np / zLg; }),
              }});

    // Each lambda returns true when its check fails. Np = 0 makes Lg 0, which the first reports;
    // with Lp = 1.6 the second accepts 1.52 to 1.68 mH.
    p.checks = {
        check(
            "lg-positive", CheckLevel::error, {"Lg"}, {}, []<class X>(X Lg) { return Lg <= 0; },
            "the air gap Lg is {Lg} mm", "raise Lp or the turns", "a gap has a positive length"),
        check(
            "zlp-deviation", CheckLevel::warning, {"zLp", "Lp"}, {},
            []<class X>(X zLp, X Lp) { return zLp < 0.95 * Lp || zLp > 1.05 * Lp; },
            "the chosen gap gives zLp = {zLp} mH, more than 5 % from Lp = {Lp} mH", "choose zLg nearer to Lg",
            "an inductance within ±5 % of its target"),
    };

    p.report.sweep = {"Np", 50, 150, 0, 11, "the turns of small ferrite cores", {"Lg"}, {}};
    p.report.deviations = {{"Lp", "zLp", "primary inductance"}};
    p.finish();
    return p;
}

} // namespace

const PageSpec& gapPage() {
    // Built on the first call and kept, so every caller gets the same object and pages can be
    // compared by address.
    static const PageSpec page = makeGap();
    return page;
}

} // namespace varnesk::testing
