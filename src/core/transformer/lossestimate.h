#pragma once

// What the transformer loses and how hot it runs: the estimate in double precision, and its
// formulas as the explanation shows them.

#include "catalogue/buildparts.h"
#include "model/buildrecipe.h"
#include "model/chain.h"
#include "model/checks.h"
#include "physics/losses.h"
#include "transformer/buildsettings.h"
#include "transformer/windings.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnesk {

class ResolvedChain;

// What the transformer loses and how hot it runs, at the settled hot spot.
struct BuildLosses {
    const losses::Material* material = nullptr; // null: the material is not in the catalogue
    double deltaB = 0;                          // T, peak-to-peak swing of the flux
    double peakFlux = 0;                        // T, the highest flux density
    double core = 0;                            // W
    std::vector<double> windings; // W, in the order of the windings: primary, secondary, auxiliary
    double total = 0;             // W
    double rth = 0;               // K/W, estimated thermal resistance
    double ambient = 0;           // °C
    double rise = 0;              // K
    double hotSpot = 0;           // °C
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

// The material a build on the core takes: the one the settings name, else the core's own.
std::string_view materialName(const BuildSettings& settings, const CoreShape& core);

namespace sheet {

class SheetRun;

// What the loss estimate reads of one operating point.
struct LossPoint {
    double fHz = 0;
    double D = 0;
    double Ds = 0;
    double Ipk = 0;
    double Iv = 0;
    double Isp = 0;
    double Isv = 0;
    double Ia = 0;
    double peakFlux = 0; // T
    double deltaB = 0;   // T
};

// The loss estimate's formulas at the temperature of its last round, as --explain shows them. Each
// result is the estimate's own number (computed in double precision from unrounded operands), so
// these steps explain and are never run.
// In the psp arrangement each primary section has its own layer count as m, weighted by its turns, and
// the secondary, whose field runs from +½ to −½ of the primary's ampere-turns, takes m = layS / 2.
std::vector<Step> lossSteps(const BuildRecipe& recipe, Arrangement arrangement);
// The checks of the losses, the temperature and the flux, after those of the fit.
void addLossChecks(std::vector<CheckSpec>& c);
// Names a check or a quantity by its base name: itself for the build, "Ths_lo" at an operating point.
using QuantityNamer = std::function<std::string_view(std::string_view)>;
// The checks of the hot spot the losses settle at (loss-rise, hot-spot, thermal-runaway), of the
// build or of one operating point: `id` names the checks, `at` the quantities they read, and
// `place` opens their messages ("at low line, ").
void addTemperatureChecks(std::vector<CheckSpec>& c, const QuantityNamer& id, const QuantityNamer& at,
                          const std::string& place);

const losses::Material* buildMaterial(const BuildSettings& settings, const CoreShape& core);
// The windings as the loss estimate reads them, from the sheet's quantities.
using WindingGeometries = std::vector<losses::WindingGeometry>;
using WindingCurrents = std::vector<losses::Harmonics>;
WindingGeometries windingGeometry(const CoreShape& core, const SheetRun& r, Arrangement arrangement);
// A winding's current over one period at a point, by its role.
losses::PiecewiseLinearWave windingCurrent(WindingRole role, const LossPoint& p);
// The losses of one operating point and the hot spot they settle at.
BuildLosses settleAt(const losses::Material& m, const CoreShape& core, const BuildSettings& settings,
                     const LossPoint& p, const WindingGeometries& geometry, double outputPower,
                     WindingCurrents& currents, double& lossCelsius);
// The losses and the settled hot spot of a built transformer, from the sheet's quantities.
// `shown` gets the numbers the explanation of the last round shows beside the sheet's own.
BuildLosses settleLosses(const BuildRecipe& recipe, bool valleys, const CoreShape& core,
                         const BuildSettings& settings, const SheetRun& r,
                         std::vector<std::pair<std::string_view, double>>& shown);
// Estimates the losses of the windings as built, writes the estimate's numbers into the sheet and
// explains them by the steps of `explained`.
void estimateLosses(const SheetRun& r, const BuildRecipe& recipe, bool valleys, const CoreShape& core,
                    const BuildSettings& settings, const ResolvedChain& explained);

} // namespace sheet

} // namespace varnesk
