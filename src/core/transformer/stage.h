#pragma once

// The flyback stage around the transformer: the input range's operating points, and the RCD clamp
// that holds the leakage spike.

#include "catalogue/buildparts.h"
#include "model/buildrecipe.h"
#include "model/chain.h"
#include "model/checks.h"
#include "model/page.h"
#include "transformer/buildsettings.h"
#include "transformer/lossestimate.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

class ResolvedChain;
struct PlanChains;

// One operating point of the input range as the build works it out: the bus, the mode, the
// currents, the flux and, once the windings are known, the losses at the hot spot they settle at.
struct OperatingPoint {
    std::string_view name;   // "low line", "high line"
    std::string_view suffix; // its quantities' names in the sheet end with it: "Ipk_lo"
    double bus = 0;          // V
    bool continuous = false;
    double frequency = 0; // Hz
    double D = 0;
    double Ds = 0;
    double Ipk = 0;   // A
    double Iv = 0;    // A
    double Isp = 0;   // A, the secondary's peak
    double Isv = 0;   // A, the secondary's valley
    double Iprms = 0; // A
    double Isrms = 0; // A
    double Icrms = 0; // A, RMS ripple of the output capacitor
    double Bpk = 0;   // T
    double dB = 0;    // T, peak to peak
    std::optional<BuildLosses> losses;
};

// The names of the operating points, lowest bus first, and their quantities' suffixes.
inline constexpr std::string_view pointNames[2] = {"low line", "high line"};
inline constexpr std::string_view pointSuffixes[2] = {"_lo", "_hi"};

// The RCD clamp that holds the leakage spike, sized at the operating point of the largest Ipk² × f.
struct ClampDesign {
    double voltage = 0;     // V
    double power = 0;       // W, what the clamp burns; its resistor dissipates it
    double resistance = 0;  // Ω
    double capacitance = 0; // nF
    double drainPeak = 0;   // V, the highest bus and the clamp voltage
    std::string_view point; // the operating point it is sized at: "low line"
};

// How the clamp is estimated, as the output and --help name it.
inline constexpr std::string_view clampBasis =
    "an RCD clamp at Vc = kc × Vr burns the leakage energy of each turn-off and the share of the magnetising "
    "energy that flows while it conducts: Pclamp = ½ × Llk × Ipk² × f × Vc / (Vc − Vr) at the operating "
    "point "
    "of the largest Ipk² × f; Rc = Vc² / Pclamp, Cc = 1 / (0.1 × Rc × f) for a ripple of 10 % of Vc; the "
    "drain's peak is the highest bus and Vc";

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
