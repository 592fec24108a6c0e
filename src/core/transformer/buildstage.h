#pragma once

// What the transformer build asks of the converter stage around it: the stage's operating points,
// worked out on the sheet and read back with the build, and the clamp that holds the leakage spike.
// The build runs the stage it is given; a plan with none builds the transformer alone.

#include "model/buildrecipe.h"
#include "model/chain.h"
#include "model/page.h"
#include "transformer/buildsettings.h"
#include "transformer/lossestimate.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace varnesk {

class ResolvedChain;
struct CoreShape;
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
} // namespace sheet

// The converter stage's part of a build plan. The plan calls declarePoints where the stage's
// quantities and chains of the operating points come in the sheet, and declareClamp after the
// leakage; the build calls runPoints once the windings fit and runClamp once the leakage is known.
class BuildStage {
  public:
    BuildStage() = default;
    BuildStage(const BuildStage&) = delete;
    BuildStage& operator=(const BuildStage&) = delete;
    BuildStage(BuildStage&&) = delete;
    BuildStage& operator=(BuildStage&&) = delete;
    virtual ~BuildStage() = default;

    // Adds the operating points' quantities, chains and checks; records the chains' places.
    virtual void declarePoints(PageSpec& s, const BuildRecipe& recipe, std::deque<std::string>& names,
                               PlanChains& chains) const = 0;
    // Adds the clamp's chain and checks; records the chain's place.
    virtual void declareClamp(PageSpec& s, PlanChains& chains) const = 0;
    // Works out the operating points on a built transformer by the chains declarePoints recorded.
    virtual void runPoints(const sheet::SheetRun& r, const BuildRecipe& recipe, const ResolvedChain& mains,
                           const ResolvedChain& points, const ResolvedChain& fringing, const CoreShape& core,
                           const BuildSettings& settings, bool layered) const = 0;
    // Sizes the clamp by the chain declareClamp recorded.
    virtual void runClamp(const sheet::SheetRun& r, const ResolvedChain& chain) const = 0;
};

} // namespace varnesk
