/*
 * Finds the air gap that brings the core to the wanted inductance. The steps of addGapSteps leave
 * the gap's share of the reluctance in Rg, solveGap has gapFor turn it into a length and writes
 * that back as lg, and the fringing chain and the gap checks read lg from there. The fringing
 * formula stands both in gapFor and in fringingChain, and the two must stay equal for the reported
 * factor to belong to the solved length.
 */
#include "transformer/gap.h"

#include "physics/constants.h"
#include "transformer/sheetquantities.h"
#include "transformer/sheetrun.h"

#include <cmath>
#include <string>

namespace varnesk::sheet {

using constants::mu0;

double gapFor(double rg, double ae, double g) {
    // With lg = 0.5 mm, ae = 100 mm² and g = 20 mm, f is about 1.219 and the reluctance about
    // 3.26e6 1/H.
    const auto reluctance = [&](double lg) {
        const double f = 1 + lg / std::sqrt(ae) * std::log(2 * g / lg);
        return lg / 1000 / (mu0 * (ae / 1e6) * f);
    };
    // The negated comparisons also turn away NaN. The last test makes sure the root lies within
    // the bracket before the search starts.
    if (!(rg > 0) || !(ae > 0) || !(g > 0) || reluctance(g) < rg)
        return 0;
    double low = 0;
    double high = g;
    // The bracket keeps the reluctance below rg at low and at least rg at high. Only middle is
    // evaluated, so the formula never divides by the zero that low starts from.
    while (high - low > 1e-9 * high) {
        const double middle = (low + high) / 2;
        (reluctance(middle) < rg ? low : high) = middle;
    }
    return (low + high) / 2;
}

void addGapSteps(std::vector<Step>& points) {
    // The gap: the needed reluctance less the core's (AL in nH).
    points.push_back(step("Rreq", {"zNp", "Lph"}, []<class X>(X Np, X Lp) { return Np * Np / Lp; }));
    // AL is in nH per turn squared: 2500 nH gives 4e5 1/H. For 40 turns and 500 µH, Rreq is 3.2e6
    // 1/H, which leaves 2.8e6 1/H for the gap.
    points.push_back(step("Rc", {"AL"}, []<class X>(X AL) { return 1 / (AL / 1000000000); }));
    points.push_back(step("Rg", {"Rreq", "Rc"}, []<class X>(X Rreq, X Rc) { return Rreq - Rc; }));
}

Chain fringingChain() {
    // lg and the breadth G in mm, Ae in mm².
    return Chain{buildWord,
                 {
                     step("F", {"lg", "Ae", "breadth"},
                          []<class X>(X lg, X Ae, X G) { return 1 + lg / sqrt(Ae) * log(2 * G / lg); }),
                     step("Rgap", {"lg", "Ae", "F"},
                          []<class X>(X lg, X Ae, X F) { return lg / 1000 / (mu0 * (Ae / 1000000) * F); }),
                 }};
}

void addGapChecks(std::vector<CheckSpec>& c, const BuildRecipe& recipe) {
    c.push_back(check(
        "gap-core", CheckLevel::error, {"Rg"}, {}, []<class X>(X Rg) { return Rg <= 0; },
        "the core alone (AL {AL} nH) gives less than zLp with zNp = {zNp} turns: its reluctance {Rc} 1/H "
        "is above the {Rreq} 1/H the inductance needs, and a gap only adds to it",
        "more primary turns, or a core of higher AL", "L = N² / R: an air gap only adds reluctance"));
    c.push_back(check(
        "gap-small", CheckLevel::warning, {"lg"}, {}, []<class X>(X lg) { return lg > 0 && lg < 0.05; },
        "the core needs an air gap of only {lg} mm: the design is nearly ungapped",
        "fewer primary turns with a lower inductance factor, a larger core, or a core ordered gapped to its "
        "AL",
        "a ground gap below 0.05 mm cannot be held to tolerance, and the inductance then follows the "
        "ferrite's permeability, which varies widely with temperature and from core to core"));
    // Stays quiet within 20 % of the page's gap: for 0.5 mm on the page, from 0.4 to 0.6 mm.
    c.push_back(check(
        "gap-page", CheckLevel::note, {"lg", recipe.gap}, {},
        []<class X>(X lg, X zLg) { return lg > 0 && (lg > 1.2 * zLg || lg < 0.8 * zLg); },
        "the core needs an air gap of {lg} mm with its own reluctance and the fringing field, where the "
        "page's " +
            std::string(recipe.gap) + " is {" + std::string(recipe.gap) + "} mm: grind {lg} mm",
        "order or grind the gap lg, not the page's",
        "McLyman's fringing factor F = 1 + (lg / √Ae) × ln(2G / lg), "
        "G the bobbin's winding breadth; the page's gap takes neither the core's reluctance nor the "
        "fringing"));
}

CoreGap solveGap(const SheetRun& r, const BuildRecipe& recipe, const CoreShape& core,
                 const ResolvedChain& fringing) {
    CoreGap gap;
    gap.AL = core.AL;
    gap.page = r.read(recipe.gap);
    gap.length = gapFor(r.read("Rg"), core.Ae, core.breadth);
    gap.found = gap.length > 0;
    // No step computes lg, so it is set and marked by hand before the fringing chain reads it.
    // Without a gap lg stays untouched, and if the chain fails the fringing stays 0 while `found`
    // remains true.
    if (gap.found) {
        r.set("lg", gap.length);
        r.markWritten("lg");
        if (r.run(fringing))
            gap.fringing = r.read("F");
    }
    return gap;
}

} // namespace varnesk::sheet
