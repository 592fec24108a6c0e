/*
 * Turns the winding currents into wire diameters, layers, build height and copper fill, and judges
 * the result. Control passes through three stages in order: the steps of addWireSteps give the
 * diameter each winding needs and the skin depth, chooseWires reads these and writes each
 * winding's real diameters and strands, and the steps of fitSteps lay those wires out on the
 * bobbin. The stages share nothing but named quantities of the sheet. readFit comes last, since it
 * relies on the finished quantities and on which checks fired.
 */
#include "transformer/fit.h"

#include "physics/constants.h"
#include "physics/lossformulas.h"
#include "transformer/sheetquantities.h"
#include "transformer/sheetrun.h"
#include "transformer/windings.h"
#include "transformer/wirechoice.h"

#include <algorithm>
#include <string>

namespace varnesk::sheet {

using constants::mu0;
using constants::pi;

namespace {

// The members of these are names of sheet quantities, not values: P.turns is a key that a step
// reads, so the lists below state what depends on what.
const WindingKind& P = primaryWinding;
const WindingKind& S = secondaryWinding;
const WindingKind& A = auxiliaryWinding;

} // namespace

void addWireSteps(std::vector<Step>& steps, std::string_view frequency) {
    steps.push_back(step("rho", {"Tw"}, losses::formulas::copperResistivity));
    // losses::formulas::skinDepth with f in kHz and the skin depth in mm, its product in the order
    // the sheet's texts were fixed with.
    steps.push_back(step("delta", {"rho", frequency},
                         []<class X>(X rho, X f) { return sqrt(rho / (pi * f * 1000 * mu0)) * 1000; }));
    // The diameter of one solid round wire that carries the RMS current at exactly the density J:
    // 1 A at 4 A/mm² needs about 0.564 mm.
    for (const WindingKind& w : windingKinds())
        steps.push_back(
            step(w.needed, {w.rms, "J"}, []<class X>(X I, X J) { return sqrt(4 * I / (pi * J)); }));
}

// The primary laid out in two sections, each on its own: inner ceil(zNp / 2) turns, outer
// floor(zNp / 2); its layers and height are theirs together, its widest layer the inner one's.
void addSplitPrimary(std::vector<Step>& steps) {
    // Rounding one half up and the other down keeps the sum at zNp for an odd count: 25 turns
    // split into 13 and 12. A single turn leaves the outer section with no turns, layers or
    // height.
    steps.push_back(step("zNp1", {P.turns}, []<class X>(X N) { return ceil(N / 2); }));
    steps.push_back(step("zNp2", {P.turns}, []<class X>(X N) { return floor(N / 2); }));
    // Each section rounds up to whole layers by itself, so a split primary can stand higher than
    // an unsplit one: 30 turns at 10 a layer take 2 + 2 layers, not 3.
    for (const SectionNames& p : primarySections) {
        steps.push_back(
            step(p.layers, {p.turns, P.perLayer}, []<class X>(X N, X tpl) { return ceil(N / tpl); }));
        steps.push_back(
            step(p.height, {p.layers, P.overall}, []<class X>(X layers, X od) { return layers * od; }));
    }
    // The totals go under the same names the unsplit primary uses, so later steps and checks that
    // read P.layers, P.height or P.width need not know of the split.
    steps.push_back(
        step(P.layers, {"layP1", "layP2"}, []<class X>(X inner, X outer) { return inner + outer; }));
    steps.push_back(step(P.height, {"hP1", "hP2"}, []<class X>(X inner, X outer) { return inner + outer; }));
    // The inner section never has fewer turns than the outer, so its widest layer is the primary's
    // widest.
    steps.push_back(step(P.width, {"zNp1", P.perLayer, P.strands, P.overall},
                         []<class X>(X N, X tpl, X k, X od) { return min(N, tpl) * k * od; }));
}

std::vector<Step> fitSteps(Arrangement arrangement) {
    const bool split = arrangement == Arrangement::psp;
    std::vector<Step> steps;
    // The density in the copper really chosen, over all strands: 1 A in two strands of 0.4 mm bare
    // gives about 3.98 A/mm².
    for (const WindingKind& w : windingKinds())
        steps.push_back(step(w.density, {w.rms, w.strands, w.bare},
                             []<class X>(X I, X k, X d) { return I / (k * pi * d * d / 4); }));
    // Margins wider than the bobbin make Bu negative. The turns per layer then round down below 1,
    // which is the condition of the turns-across check.
    steps.push_back(
        step("Bu", {"breadth", "margin"}, []<class X>(X breadth, X margin) { return breadth - 2 * margin; }));
    // Every winding's turns per layer before any layers, so that all are known where one is zero.
    for (const WindingKind& w : windingKinds())
        steps.push_back(step(w.perLayer, {"Bu", w.strands, w.overall},
                             []<class X>(X Bu, X k, X od) { return floor(Bu / (k * od)); }));
    // The strands of a turn lie side by side, so they use up breadth and add no height. With Bu =
    // 20 mm and two strands of 0.45 mm overall, 22 turns fit a layer; 50 turns then take 3 layers
    // and 1.35 mm of height.
    for (const WindingKind& w : windingKinds()) {
        if (split && w.role == WindingRole::primary) {
            addSplitPrimary(steps);
            continue;
        }
        steps.push_back(
            step(w.layers, {w.turns, w.perLayer}, []<class X>(X N, X tpl) { return ceil(N / tpl); }));
        steps.push_back(
            step(w.height, {w.layers, w.overall}, []<class X>(X layers, X od) { return layers * od; }));
        // A winding that does not fill its first layer is only as wide as its own turns: at 22
        // turns a layer and two strands of 0.45 mm, 10 turns span 9 mm, while 50 turns span 19.8
        // mm.
        steps.push_back(step(w.width, {w.turns, w.perLayer, w.strands, w.overall},
                             []<class X>(X N, X tpl, X k, X od) { return min(N, tpl) * k * od; }));
    }
    steps.push_back(step("tape", {"tapeLayers", "tapeThickness"},
                         []<class X>(X layers, X thickness) { return layers * thickness; }));
    // One tape build is counted for each separately wound part: four with the primary in two
    // sections, three without. An arrangement with another number of parts needs its own sum here.
    if (split)
        steps.push_back(
            step("H", {"hP1", S.height, "hP2", A.height, "tape"},
                 []<class X>(X hP1, X hS, X hP2, X hA, X tape) { return hP1 + hS + hP2 + hA + 4 * tape; }));
    else
        steps.push_back(step("H", {P.height, S.height, A.height, "tape"},
                             []<class X>(X hP, X hS, X hA, X tape) { return hP + hS + hA + 3 * tape; }));
    steps.push_back(
        step("Wused", {P.width, S.width, A.width, "margin"},
             []<class X>(X wP, X wS, X wA, X margin) { return max(wP, max(wS, wA)) + 2 * margin; }));
    // Copper is taken at its bare diameter against the bobbin's full breadth and height, so
    // enamel, margins, tape and the space between round wires all count as unfilled.
    steps.push_back(
        step("fill",
             {P.turns, P.strands, P.bare, S.turns, S.strands, S.bare, A.turns, A.strands, A.bare, "breadth",
              "height"},
             []<class X>(X Np, X kP, X dP, X Ns, X kS, X dS, X Nf, X kA, X dA, X breadth, X height) {
                 return X(pi) / 4 * (Np * kP * dP * dP + Ns * kS * dS * dS + Nf * kA * dA * dA) /
                        (breadth * height);
             }));
    return steps;
}

// The ids turns-across and winding-fit are matched by text in readFit; renaming one here alone
// would let a build that does not fit be reported as fitting.
void addFitChecks(std::vector<CheckSpec>& c) {
    c.push_back(check(
        "turns-across", CheckLevel::error, {P.perLayer, S.perLayer, A.perLayer}, {},
        []<class X>(X tplP, X tplS, X tplA) { return tplP < 1 || tplS < 1 || tplA < 1; },
        "not one turn fits across the usable breadth Bu = {Bu} mm (turns per layer {tplP}, {tplS}, {tplA})",
        "a core with a wider bobbin, triple-insulated wire instead of margins (--insulation tiw), or "
        "thinner strands",
        "a layer holds whole turns between the margins"));
    // The comparison is strict, so a build exactly as high as the bobbin still passes.
    c.push_back(check(
        "winding-fit", CheckLevel::error, {"H", "height"}, {},
        []<class X>(X H, X height) { return H > height; },
        "the windings and tape build {H} mm high on a bobbin of {height} mm winding height: they do not fit",
        "a larger core, fewer turns by a higher flux limit (Bmax), or triple-insulated wire instead of "
        "margins (--insulation tiw)",
        "every layer and every tape must lie within the bobbin's winding height"));
    c.push_back(check(
        "current-density", CheckLevel::warning, {P.density, S.density, A.density, "J"}, {},
        []<class X>(X JP, X JS, X JA, X J) { return JP > J || JS > J || JA > J; },
        "the current density of a winding (JP {JP}, JS {JS}, JA {JA} A/mm²) is above the limit of {J} A/mm²",
        "add a wire class or thicker sizes to the wire catalogue, or allow a higher density "
        "(--current-density)",
        "design practice of 200 to 500 circular mils per ampere (10 to 4 A/mm²)"));
    c.push_back(check(
        "fill-factor", CheckLevel::warning, {"fill", "fillLimit"}, {},
        []<class X>(X fill, X fillLimit) { return fill > fillLimit; },
        "copper fills {fill} of the bobbin's winding area, above the practical {fillLimit}",
        "a larger core, or fewer turns by a higher flux limit (Bmax)",
        "design practice: round enamelled wire with margins and tape fills about 0.3 to 0.4 of a bobbin's "
        "winding area with copper"));
    c.push_back(check(
        "strand-skin", CheckLevel::note, {P.bare, S.bare, A.bare, "delta"}, {},
        []<class X>(X dP, X dS, X dA, X delta) { return dP > 2 * delta || dS > 2 * delta || dA > 2 * delta; },
        "a strand (dP {dP}, dS {dS}, dA {dA} mm) is thicker than twice the skin depth {delta} mm: its "
        "copper carries the current unevenly",
        "thinner strands in parallel, or litz wire",
        "at the switching frequency current flows within about one skin depth of a conductor's surface"));
}

// Needs the RMS currents and the results of addWireSteps in the sheet. A stop already set on entry
// leaves every winding without a wire.
void chooseWires(const SheetRun& r, std::span<const WireSize> wires, const BuildSettings& settings) {
    BuildSheet& out = r.out();
    const std::vector<const WireSize*> enamel = wiresOfClass(wires, settings.enamel);
    const std::vector<const WireSize*> tiw = wiresOfClass(wires, tripleInsulated);
    const std::span<const WindingKind> kinds = windingKinds();
    for (std::size_t k = 0; k < kinds.size() && !out.stop; ++k) {
        const WindingKind& w = kinds[k];
        // Triple-insulated wire insulates the secondary from the primary without margins.
        const bool triple = w.role == WindingRole::secondary && settings.insulation == Insulation::tiw;
        const auto choice = chooseWire(triple ? tiw : enamel, r.read(w.needed), 2 * r.read("delta"),
                                       r.read(w.rms), settings.currentDensity);
        // Windings handled before the failing one keep their wires and written quantities, so a
        // stopped sheet can be partly filled.
        if (!choice) {
            out.stop = Stop{buildWord, w.bare, StopReason::otherFailure,
                            "no wire of class " +
                                std::string(triple ? tripleInsulated : std::string_view(settings.enamel)) +
                                " in the wire catalogue carries the " + std::string(w.name) + "'s current"};
            break;
        }
        // The index k ties the sheet's windings to windingKinds(); both must keep the same order.
        out.windings[k].wire = choice->wire;
        r.set(w.bare, choice->wire->bare);
        r.set(w.overall, choice->wire->overall);
        r.set(w.strands, choice->strands);
    }
}

void readFit(const SheetRun& r, const CoreShape& core) {
    BuildSheet& out = r.out();
    BuildFit& fit = out.fit;
    fit.margin = r.read("margin");
    fit.usable = r.read("Bu");
    fit.breadthUsed = r.read("Wused");
    fit.breadth = core.breadth;
    fit.heightUsed = r.read("H");
    fit.height = core.height;
    fit.fill = r.read("fill");
    // Silence of the checks counts only on a complete sheet, as one that ended early may not have
    // reached them. A fired fill-factor or current-density warning does not clear `fits`.
    fit.fits = out.complete && std::ranges::none_of(out.checks, [](const FiredCheck& f) {
                   return f.id == "winding-fit" || f.id == "turns-across";
               });
}

} // namespace varnesk::sheet
