#pragma once

// Losses and temperature of a wound flyback transformer: core loss by the improved generalised
// Steinmetz equation on the design's piecewise-linear flux, winding loss by Dowell's factor per
// harmonic of each winding's current, and the hot spot from an empirical thermal resistance,
// repeated until the temperature settles. Plain doubles: these are estimates, not page texts. The
// formulas themselves are written once in physics/lossformulas.h, which the build sheet's
// explanation prints.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace varnesk::losses {

// A power ferrite's loss fit: Pv = k × f^alpha × B^beta × (ct2·T² − ct1·T + ct0) in W/m³, with f
// in Hz, B the flux amplitude of a sine in T and T in °C.
struct Material {
    std::string name;
    std::string maker;
    double k = 0;
    double alpha = 0;
    double beta = 0;
    double ct2 = 0;
    double ct1 = 0;
    double ct0 = 1;
    double fMinHz = 0; // the frequency range the fit was made over
    double fMaxHz = 0;
    double bsat100 = 0; // saturation flux density at 100 °C, T
    std::string basis;
};

// ct2·T² − ct1·T + ct0.
double temperatureFactor(const Material& m, double celsius);

// I(alpha) = ∫₀^2π |cos θ|^alpha dθ = 2 √π Γ((alpha + 1) / 2) / Γ(alpha / 2 + 1).
double cosinePowerIntegral(double alpha);

// ki = k / ((2π)^(alpha − 1) × 2^(beta − alpha) × I(alpha)): the iGSE coefficient that gives
// back k·f^alpha·B^beta for a sine.
double igseCoefficient(const Material& m);

// Loss density in W/m³ of a flux that rises by deltaB (peak to peak, T) during the fraction D of
// the period, falls back during the fraction Ds and rests for the rest:
// ki × ΔB^beta × f^alpha × (D^(1 − alpha) + Ds^(1 − alpha)) × factor(T).
double coreLossDensity(const Material& m, double deltaB, double fHz, double D, double Ds, double celsius);

// Copper: ρ(T) = 1.724e-8 × (1 + 0.00393 × (T − 20)) Ω·m.
double copperResistivity(double celsius);
// Skin depth of copper in m: sqrt(ρ / (π f μ0)).
double skinDepth(double fHz, double celsius);

// Dowell's AC-to-DC resistance factor of a winding of `layers` layers at the penetration ratio
// delta: Δ [(sinh 2Δ + sin 2Δ) / (cosh 2Δ − cos 2Δ) + (2 (m² − 1) / 3)(sinh Δ − sin Δ) / (cosh Δ + cos Δ)].
double dowellFactor(double delta, double layers);

// A periodic waveform over one period scaled to [0, 1], by its corners: straight lines between
// them, and a jump where two corners share a time. Times ascend from 0 to 1.
using PiecewiseLinearWave = std::vector<std::pair<double, double>>;

// The primary current: from the valley Iv up to the peak during D, then none.
PiecewiseLinearWave primaryCurrent(double D, double peak, double valley);
// A secondary current: none during D, then from its peak down to its valley during Ds, then none.
PiecewiseLinearWave secondaryCurrent(double D, double Ds, double peak, double valley);
// A constant current.
PiecewiseLinearWave steadyCurrent(double value);

struct Harmonics {
    double mean = 0;
    std::vector<double> rms; // rms[h − 1] is the RMS value of harmonic h
};
// The mean and the RMS values of harmonics 1 to `count` of the waveform's Fourier series,
// integrated exactly over each straight piece.
Harmonics fourierSeries(const PiecewiseLinearWave& w, int count);
// The waveform's RMS value, exactly.
double rmsValue(const PiecewiseLinearWave& w);

// A section of a winding wound apart from its others (a primary split around the secondary).
struct WindingSection {
    double turns = 0;
    double layers = 0; // m in Dowell's factor
};

// What the winding loss needs of a winding.
struct WindingGeometry {
    double turns = 0;
    double meanTurnMm = 0; // mean length of a turn
    double strands = 1;
    double bareMm = 0; // bare copper diameter of a strand
    double turnsPerLayer = 0;
    double layers = 1;
    double usableBreadthMm = 0;
    // A winding in sections: Dowell's factor of each at its own layer count, weighted by its turns.
    // Empty: one section of all the turns and `layers`.
    std::vector<WindingSection> sections;
};

// Dowell's factor of the winding at the penetration ratio delta: at its layer count, or the mean
// of its sections' factors weighted by their turns.
double resistanceFactor(const WindingGeometry& g, double delta);

double dcResistance(const WindingGeometry& g, double celsius);

// The layer porosity η = turns per layer × strands × d / usable breadth.
double porosity(const WindingGeometry& g);

// The penetration ratio of harmonic frequency fHz: (π / 4)^(3/4) × (d / δ) × √η.
double penetrationRatio(const WindingGeometry& g, double fHz, double celsius);

constexpr int harmonicCount = 100;

// start + Σh Ih² × Fr(h), harmonics 1 to harmonicCount at h × f, added in the order of h.
double harmonicSum(const WindingGeometry& g, const Harmonics& current, double fHz, double celsius,
                   double start = 0);

// Rdc × (mean² + Σh Ih² × Fr(h)), harmonics 1 to harmonicCount at h × f.
double windingLoss(const WindingGeometry& g, const Harmonics& current, double fHz, double celsius);

// Empirical still-air thermal resistance of a wound ferrite core: 53 × Ve^(−0.54) K/W, Ve in cm³
// (here given in mm³).
double thermalResistance(double veMm3);

// The hottest hot spot the thermal model describes: just short of the Curie temperatures of power
// ferrites (210 °C and above in their makers' data sheets for every material of the catalogue),
// past which the core stops being magnetic and neither the loss fits nor the thermal resistance
// hold. A hot spot past it is thermal runaway.
inline constexpr double modelLimitCelsius = 200;

struct TemperatureLimits {
    double settle = 0.01; // K: rounds stop when the hot spot moves by less
    int maxRounds = 100;
    double runawayCelsius = modelLimitCelsius; // beyond this the rise is taken as running away
};

struct ThermalResult {
    double ambient = 0;
    double lossCelsius = 0; // the temperature the last round's losses were computed at
    double rise = 0;
    double hotSpot = 0;
    int rounds = 0;
    bool runaway = false;
    double coreLoss = 0;
    std::vector<double> windingLoss;
    double totalLoss = 0;
};

// Losses at a temperature: the core loss and each winding's loss, in W.
struct LossAt {
    double core = 0;
    std::vector<double> windings;
};

// Starts at the ambient, computes the losses at the hot spot, sets the hot spot to ambient plus
// losses × Rth, and repeats until it moves by less than limits.settle; a hot spot that has not
// settled after limits.maxRounds rounds, or passes limits.runawayCelsius, is thermal runaway.
ThermalResult settleTemperature(double ambient, double rth, const std::function<LossAt(double)>& lossesAt,
                                TemperatureLimits limits = {});

} // namespace varnesk::losses
