#pragma once

// The flyback stage around the transformer: the input range's operating points, and the RCD clamp
// that holds the leakage spike.

#include "catalogue/buildparts.h"
#include "model/buildrecipe.h"
#include "model/chain.h"
#include "model/checks.h"
#include "model/page.h"
#include "transformer/buildsettings.h"
#include "transformer/buildstage.h"

#include <deque>
#include <string>
#include <vector>

namespace varnesk {

class ResolvedChain;
struct PlanChains;

// The flyback stage the flyback pages' builds run.
const BuildStage& flybackStage();

namespace sheet {

class SheetRun;

// The input range: the power through the transformer and the bus at the lowest and highest
// mains (the plan's mains chain), each operating point and the reluctances of the gap (its points), and
// the fringing of the gap the core needs (its fringing, once the gap is solved); records their places.
void addOperatingPoints(PageSpec& s, const BuildRecipe& recipe, std::deque<std::string>& names,
                        PlanChains& chains);
// The RCD clamp at the operating point of the largest Ipk² × f, the one whose clamp burns the most
// (Llk in µH, Cclamp in nF; the capacitor holds the ripple to 10 % of Vclamp).
Chain clampChain();
void addClampChecks(std::vector<CheckSpec>& c);

// The input range on a built transformer: both operating points, their losses on the windings as
// built, the worst of them and the gap the core needs, by the chains of the mains, the points and
// the fringing.
void buildOperatingPoints(const SheetRun& r, const BuildRecipe& recipe, const ResolvedChain& mains,
                          const ResolvedChain& points, const ResolvedChain& fringing, const CoreShape& core,
                          const BuildSettings& settings, bool layered);
// The clamp at the operating point of the largest Ipk² × f, whose clamp burns the most.
void buildClamp(const SheetRun& r, const ResolvedChain& chain);

} // namespace sheet

} // namespace varnesk
