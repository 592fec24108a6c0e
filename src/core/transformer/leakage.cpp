/*
 * Estimates the leakage inductance from the heights of the winding stack and declares the sheet
 * quantities for it, for the split primary and for the clamp. leakageChain picks the formula by
 * arrangement and buildLeakage runs the resolved chain, which needs the turns, heights, tape and
 * Bu of the fit already in the sheet.
 */
#include "transformer/leakage.h"

#include "physics/constants.h"
#include "transformer/sheetquantities.h"
#include "transformer/sheetrun.h"

namespace varnesk::sheet {

using constants::mu0;

void addLeakageQuantities(PageSpec& s) {
    const auto in = FieldKind::input;
    // clang-format off
    const FieldSpec quantities[] = {
        quantity("zNp1", "", "turns of the primary's inner section (psp)"),
        quantity("zNp2", "", "turns of the primary's outer section (psp)"),
        quantity("layP1", "", "layers of the primary's inner section (psp)"),
        quantity("hP1", "mm", "build height of the primary's inner section (psp)"),
        quantity("layP2", "", "layers of the primary's outer section (psp)"),
        quantity("hP2", "mm", "build height of the primary's outer section (psp)"),
        quantity("Fr1P1", "", "Dowell's factor of the primary's inner section at harmonic 1 (psp)", in),
        quantity("Fr1P2", "", "Dowell's factor of the primary's outer section at harmonic 1 (psp)", in),
        quantity("mS", "", "layer count m of the secondary in Dowell's factor between the primary's sections (psp)", in),
        quantity("Llk", "µH", "leakage inductance referred to the primary, a one-dimensional estimate"),
        quantity("LlkShare", "%", "leakage inductance as a share of the primary inductance"),
        quantity("Ipkc", "A", "peak primary current at the operating point of the largest Ipk² × f", in),
        quantity("fc", "Hz", "switching frequency at the operating point of the largest Ipk² × f", in),
        quantity("Vclamp", "V", "clamp voltage of the RCD clamp"),
        quantity("Pclamp", "W", "power the clamp burns"),
        quantity("Rclamp", "Ω", "clamp resistor"),
        quantity("Cclamp", "nF", "clamp capacitor, for a ripple of 10 % of the clamp voltage"),
        quantity("Vdspk", "V", "drain's peak: the highest bus and the clamp voltage"),
    };
    // clang-format on
    for (const FieldSpec& f : quantities)
        s.fields.push_back(f);
}

Chain leakageChain(Arrangement arrangement) {
    Chain c{buildWord, {}};
    // Interleaving divides the height term by 12 instead of 3 and halves the tape term. The factor
    // 1000 takes H/m times mm to µH. For 40 turns, MLT 50 mm, Bu 20 mm, tape 0.15 mm, hS 0.9 mm
    // and 1.5 mm of primary, the split form gives about 1.38 µH and the plain one 4.78 µH. The
    // auxiliary's height enters neither.
    if (arrangement == Arrangement::psp)
        c.steps.push_back(step("Llk", {"zNp", "MLT", "hP1", "hS", "hP2", "tape", "Bu"},
                               []<class X>(X Np, X MLT, X hP1, X hS, X hP2, X a, X bw) {
                                   return mu0 * Np * Np * MLT * ((hP1 + hS + hP2) / 12 + a / 2) / bw * 1000;
                               }));
    else
        c.steps.push_back(step("Llk", {"zNp", "MLT", "hP", "tape", "hS", "Bu"},
                               []<class X>(X Np, X MLT, X hP, X a, X hS, X bw) {
                                   return mu0 * Np * Np * MLT * (hP / 3 + a + hS / 3) / bw * 1000;
                               }));
    // zLp is in mH, so it is scaled to µH first: 4.78 µH of 0.5 mH is about 0.96 %.
    c.steps.push_back(
        step("LlkShare", {"Llk", "zLp"}, []<class X>(X Llk, X zLp) { return 100 * Llk / (zLp * 1000); }));
    return c;
}

bool buildLeakage(const SheetRun& r, const ResolvedChain& chain) {
    // A failed run leaves the sheet's leakage as it was, so its presence tells later code that the
    // estimate was worked out.
    if (!r.run(chain))
        return false;
    r.out().leakage = LeakageEstimate{r.read("Llk"), r.read("LlkShare")};
    return true;
}

} // namespace varnesk::sheet
