#pragma once

// The air gap the core needs: the reluctances, the fringing field and the checks of the gap.

#include "catalogue/buildparts.h"
#include "model/buildrecipe.h"
#include "model/chain.h"
#include "model/checks.h"

#include <vector>

namespace varnesk {

class ResolvedChain;

// The air gap that the core of the catalogue needs for the chosen inductance and turns, beside the
// page's zLg: the gap's reluctance is what the inductance needs less the ungapped core's (1 / AL),
// and the fringing field widens the gap's cross-section by McLyman's factor F.
struct CoreGap {
    double length = 0;   // mm; 0 when none reaches the inductance
    double fringing = 0; // F at that length
    double AL = 0;       // nH, the ungapped core's inductance factor
    double page = 0;     // mm, the page's zLg
    bool found = false;
};

namespace sheet {

class SheetRun;

// The gap length in mm whose reluctance with its fringing field is rg (1/H), on a core of
// cross-section ae (mm²) and winding breadth g (mm): the root of lg / (μ0 Ae F(lg)) = rg, by
// bisection to 1e-9 relative (the reluctance grows with the length up to beyond g). Zero when none
// up to g reaches it.
double gapFor(double rg, double ae, double g);
// The gap's steps after the operating points: the reluctance the inductance needs, the core's and
// the gap's.
void addGapSteps(std::vector<Step>& points);
// The fringing of the gap the core needs, once it is solved.
Chain fringingChain();
void addGapChecks(std::vector<CheckSpec>& c, const BuildRecipe& recipe);
// The gap of the core, from the reluctance Rg the sheet has worked out; its fringing by `fringing`.
CoreGap solveGap(const SheetRun& r, const BuildRecipe& recipe, const CoreShape& core,
                 const ResolvedChain& fringing);

} // namespace sheet

} // namespace varnesk
