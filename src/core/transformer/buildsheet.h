#pragma once

#include "catalogue/buildparts.h"
#include "insulation/coordination.h"
#include "model/chain.h"
#include "model/checks.h"
#include "model/explain.h"
#include "model/page.h"
#include "physics/losses.h"
#include "transformer/buildsettings.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// A winding's current over one switching period: zero but for a straight ramp from `first` to
// `last` (A) that starts at `start` and lasts `duration` (both fractions of the period).
struct CurrentRamp {
    double start = 0;
    double duration = 0;
    double first = 0;
    double last = 0;
};

// One winding as the build sheet winds it.
struct WindingBuild {
    std::string_view name;       // "primary", "secondary", "auxiliary"
    std::string_view turnsField; // the page's field of its chosen turns: "zNp"
    double turns = 0;
    double peak = 0;   // A, the highest current
    double valley = 0; // A, the current at the other end of its ramp (0 in discontinuous mode)
    double rms = 0;    // A
    CurrentRamp ramp;
    double needed = 0; // mm, bare diameter that keeps the current density at the limit
    const WireSize* wire = nullptr;
    double bare = 0;    // mm
    double overall = 0; // mm
    int strands = 0;
    double density = 0; // A/mm² in the copper chosen
    double turnsPerLayer = 0;
    double layers = 0;
    double height = 0;   // mm of build height
    double width = 0;    // mm, the breadth its widest layer takes
    double meanTurn = 0; // mm, mean length of turn on the bobbin
};

// How the windings fit the bobbin.
struct BuildFit {
    double margin = 0;      // mm at each side
    double usable = 0;      // mm of breadth between the margins
    double breadthUsed = 0; // mm, widest layer plus both margins
    double breadth = 0;     // mm, the bobbin's winding breadth
    double heightUsed = 0;  // mm, windings and tape
    double height = 0;      // mm, the bobbin's winding height
    double fill = 0;        // copper cross-section over the winding area
    bool fits = false;
};

// What the transformer loses and how hot it runs, at the settled hot spot.
struct BuildLosses {
    const losses::Material* material = nullptr; // null: the material is not in the catalogue
    double deltaB = 0;                          // T, peak-to-peak swing of the flux
    double peakFlux = 0;                        // T, the highest flux density
    double core = 0;                            // W
    std::array<double, 3> windings{};           // W: primary, secondary, auxiliary
    double total = 0;                           // W
    double rth = 0;                             // K/W, estimated thermal resistance
    double ambient = 0;                         // °C
    double rise = 0;                            // K
    double hotSpot = 0;                         // °C
    int rounds = 0;
    bool runaway = false;
    double outputPower = 0; // W
    double share = 0;       // % of the output power
};

// How the losses and the temperature are estimated, as the output and --help name it: the
// formulas of physics/lossformulas.h in words and Greek letters, which a printed formula cannot
// give; a change to one is a change to the other.
inline constexpr std::string_view coreLossBasis =
    "improved generalised Steinmetz equation on the flux rising during D and falling during Ds: "
    "Pv = ki × ΔB^β × f^α × (D^(1 − α) + Ds^(1 − α)) × (ct2·T² − ct1·T + ct0), "
    "ki = k ÷ ((2π)^(α − 1) × 2^(β − α) × ∫₀^2π |cos θ|^α dθ), times Ve; the material's Steinmetz fit";
inline constexpr std::string_view windingLossBasis =
    "Rdc × (mean² + Σ Ih² × Fr(h)) over harmonics 1 to 100 of the winding's current, Fr by Dowell's "
    "formula for its layers; ρ = 1.724e-8 × (1 + 0.00393 × (T − 20)) Ω·m";
inline constexpr std::string_view thermalBasis =
    "an estimate: Rth = 53 × Ve^(−0.54) K/W with Ve in cm³, an empirical fit for a wound ferrite core in "
    "still air; the losses are recomputed at the hot spot until it moves by less than 0.01 K (at most 100 "
    "rounds)";

inline constexpr std::string_view runawayBasis =
    "a hot spot past 200 °C is thermal runaway: the thermal model does not reach past it, just short of the "
    "Curie temperatures of power ferrites (210 °C and above in their data sheets), where the core stops "
    "being magnetic";

// The word that builds the transformer of the texts as they stand; a build's stop names it.
inline constexpr std::string_view buildWord = "build";

// The transformer that the chosen parts and the core make: currents, wires, layers, fit.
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

// The leakage inductance referred to the primary, as the build estimates it.
struct LeakageEstimate {
    double inductance = 0; // µH
    double share = 0;      // % of the primary inductance
};

// The RCD clamp that holds the leakage spike, sized at the operating point of the largest Ipk² × f.
struct ClampDesign {
    double voltage = 0;     // V
    double power = 0;       // W, what the clamp burns; its resistor dissipates it
    double resistance = 0;  // Ω
    double capacitance = 0; // nF
    double drainPeak = 0;   // V, the highest bus and the clamp voltage
    std::string_view point; // the operating point it is sized at: "low line"
};

// A section of the primary wound apart from the other (psp), inner first.
struct SectionBuild {
    double turns = 0;
    double layers = 0;
    double height = 0; // mm
};

// How the leakage and the clamp are estimated, as the output and --help name them.
inline constexpr std::string_view leakageBasis =
    "a one-dimensional estimate from the field of the windings' ampere-turns across the usable breadth bw "
    "(Bu), rising through each winding and flat across the tape between them: ps Llk = μ0 × zNp² × MLT × "
    "(hP/3 + a + hS/3) / bw, psp Llk = μ0 × zNp² × MLT × ((hP1 + hS + hP2)/12 + a/2) / bw, a the tape "
    "between neighbouring sections; it ignores the margins' field and the auxiliary winding, and a measured "
    "figure is usually somewhat higher";
inline constexpr std::string_view clampBasis =
    "an RCD clamp at Vc = kc × Vr burns the leakage energy of each turn-off and the share of the magnetising "
    "energy that flows while it conducts: Pclamp = ½ × Llk × Ipk² × f × Vc / (Vc − Vr) at the operating "
    "point "
    "of the largest Ipk² × f; Rc = Vc² / Pclamp, Cc = 1 / (0.1 × Rc × f) for a ripple of 10 % of Vc; the "
    "drain's peak is the highest bus and Vc";

// The material a build on the core takes: the one the settings name, else the core's own.
std::string_view materialName(const BuildSettings& settings, const CoreShape& core);

// The names of the operating points, lowest bus first, and their quantities' suffixes.
inline constexpr std::string_view pointNames[2] = {"low line", "high line"};
inline constexpr std::string_view pointSuffixes[2] = {"_lo", "_hi"};

struct BuildSheet {
    const CoreShape* core = nullptr;
    Insulation insulation = Insulation::margin;
    double busVoltage = 0;                // V at the lowest input
    double frequency = 0;                 // kHz
    double skinDepth = 0;                 // mm, copper at 100 °C
    double onTime = 0;                    // D, fraction of the period
    double secondaryTime = 0;             // Ds
    double capacitorRipple = 0;           // A RMS in the output capacitor
    std::array<WindingBuild, 3> windings; // primary, secondary, auxiliary
    BuildFit fit;
    std::optional<BuildLosses> losses;         // once the windings are known
    bool complete = false;                     // every step ran
    std::optional<Stop> stop;                  // a step's, or the wire rule's: the quantity it was computing
    std::vector<StepExplanation> explanations; // every step run, in order
    std::vector<FiredCheck> checks;
    std::vector<std::pair<std::string_view, std::string>> texts; // every quantity: name, text
    // The input range: its operating points (once the fit ran), the one whose hot spot is the
    // highest, and the gap the core needs.
    std::vector<OperatingPoint> operatingPoints;
    std::optional<std::size_t> worst;
    std::optional<CoreGap> gap;
    // The windings' order, the primary's sections in psp, the leakage and the clamp (once the fit and
    // the operating points are known).
    Arrangement arrangement = Arrangement::ps;
    std::vector<SectionBuild> primarySections;
    std::optional<LeakageEstimate> leakage;
    std::optional<ClampDesign> clamp;
    std::optional<InsulationCoordination> insulationCoordination; // once the sheet is complete
};

// Whether a winding's layers can be counted: at least one turn of its wire fits across the bobbin.
// Where none does, the turns per layer, layers and height that the arithmetic gives (zero or
// negative) are no numbers to wind by, and the outputs say "does not fit" in their place.
inline constexpr std::string_view notFit = "does not fit";
inline bool layersCounted(const WindingBuild& w) {
    return !w.wire || w.turnsPerLayer >= 1;
}

// Whether every winding's layers, and so the build's breadth and height, can be counted.
inline bool layersCounted(const BuildSheet& sheet) {
    return std::ranges::all_of(sheet.windings, [](const WindingBuild& w) { return layersCounted(w); });
}

// The build sheet of a page: its quantities, formulas and checks, described once.
class BuildPlan {
  public:
    const PageSpec& page() const { return *page_; }
    // The quantities as fields: name, unit, meaning (the page's fields it reads come first).
    const PageSpec& sheet() const { return sheet_; }
    const std::vector<ResolvedChain>& chains() const { return resolved_; }
    // The page's fields that the build reads: the first fields of sheet().
    std::span<const FieldSpec> pageFields() const { return {sheet_.fields.data(), pageFields_}; }

    // Builds the transformer from the page's texts (after verify) on a core, with wires of the
    // catalogue.
    BuildSheet build(const FieldTexts& page, DecimalSymbol symbol, const CoreShape& core,
                     std::span<const WireSize> wires, const BuildSettings& settings) const;

    // The plan of a page that has a build recipe; throws std::out_of_range for one without.
    static const BuildPlan& of(const PageSpec& page);

    // The places in chains() of the chains that depend on the windings' arrangement.
    struct ArrangementChains {
        std::size_t splitFit = 0;     // the fit with the primary in two sections (psp)
        std::size_t splitLosses = 0;  // the loss estimate's explanation for psp
        std::size_t leakage = 0;      // the leakage inductance of ps
        std::size_t splitLeakage = 0; // of psp
        std::optional<std::size_t> clamp;
    };

  private:
    friend BuildPlan makeBuildPlan(const PageSpec& page);
    const PageSpec* page_ = nullptr;
    const BuildRecipe* recipe_ = nullptr;
    std::shared_ptr<const std::string> key_; // the sheet's key: the page's, then "-build"
    PageSpec sheet_;
    std::vector<ResolvedChain> resolved_;            // the currents, then the fit
    std::size_t pageFields_ = 0;                     // the first fields of the sheet are the page's
    std::shared_ptr<std::deque<std::string>> names_; // the operating points' quantities' names and meanings
    ArrangementChains arrangementChains_;
};

} // namespace varnesk
