#pragma once

// The leakage inductance of the windings as built.

#include "model/chain.h"
#include "model/page.h"
#include "transformer/buildsettings.h"

#include <string_view>

namespace varnesk {

class ResolvedChain;

// The leakage inductance referred to the primary, as the build estimates it.
struct LeakageEstimate {
    double inductance = 0; // µH
    double share = 0;      // % of the primary inductance
};

// How the leakage is estimated, as the output and --help name it.
inline constexpr std::string_view leakageBasis =
    "a one-dimensional estimate from the field of the windings' ampere-turns across the usable breadth bw "
    "(Bu), rising through each winding and flat across the tape between them: ps Llk = μ0 × zNp² × MLT × "
    "(hP/3 + a + hS/3) / bw, psp Llk = μ0 × zNp² × MLT × ((hP1 + hS + hP2)/12 + a/2) / bw, a the tape "
    "between neighbouring sections; it ignores the margins' field and the auxiliary winding, and a measured "
    "figure is usually somewhat higher";

namespace sheet {

class SheetRun;

// The windings in sections (psp), the leakage inductance of either arrangement and the RCD clamp
// that holds its spike: the quantities.
void addLeakageQuantities(PageSpec& s);
// The leakage inductance from the one-dimensional field of the windings (MLT, heights, tape and Bu
// in mm: the heights over the breadth need no factor, MLT ÷ 1000 to m, H × 1e6 to µH), and its
// share of zLp (mH).
Chain leakageChain(Arrangement arrangement);
// Estimates the leakage of the windings as built by `chain`; whether it ran to its end.
bool buildLeakage(const SheetRun& r, const ResolvedChain& chain);

} // namespace sheet

} // namespace varnesk
