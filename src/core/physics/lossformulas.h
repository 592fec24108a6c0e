#pragma once

// The formulas of the loss and temperature estimate, each written once as a lambda templated on
// the number type, the way the pages' steps are: losses.cpp computes them in double, and the
// build sheet's explanation steps (model/chain.h's step()) record and print them, so that the
// estimate and its explanation cannot disagree. Lengths are in the units their callers pass
// (noted at each), temperatures in °C, frequencies in Hz.
//
// The basis texts (build/buildsheet.h) and the help's prose (cli/buildoptions.cpp) say the same
// formulas in words and Greek letters that a printed formula cannot give; a change here is a
// change there.

#include "physics/constants.h"

#include <cmath>

namespace varnesk::losses::formulas {

// The double versions; a formula's own number type brings its functions as hidden friends.
using std::cos;
using std::cosh;
using std::pow;
using std::sin;
using std::sinh;
using std::sqrt;
using std::tgamma;

// ρ(T) of annealed copper in Ω·m (IEC 60028).
inline constexpr auto copperResistivity = []<class X>(X celsius) {
    return 0.00000001724 * (1 + 0.00393 * (celsius - 20));
};

// The skin depth in m of a conductor of resistivity rho (Ω·m) at f (Hz): sqrt(ρ / (π f μ0)).
inline constexpr auto skinDepth = []<class X>(X rho, X f) {
    return sqrt(rho / (X(constants::pi) * f * constants::mu0));
};

// The DC resistance in Ω of N turns of mean length MLT (mm) in k parallel strands of bare
// diameter d (mm).
inline constexpr auto dcResistance = []<class X>(X rho, X N, X MLT, X k, X d) {
    return rho * N * MLT * 0.001 / (k * X(constants::pi) * (d * 0.001) * (d * 0.001) / 4);
};

// The layer porosity η: how much of a layer's breadth Bu (mm) its turns of d (mm) fill.
inline constexpr auto porosity = []<class X>(X turnsPerLayer, X k, X d, X Bu) {
    return turnsPerLayer * k * d / Bu;
};

// Dowell's penetration ratio Δ of a strand of bare diameter d (mm) at the skin depth delta (m).
inline constexpr auto penetrationRatio = []<class X>(X d, X delta, X eta) {
    return pow(X(constants::pi / 4), X(0.75)) * (d * 0.001 / delta) * sqrt(eta);
};

// Dowell's AC-to-DC resistance factor of a winding of m layers at the penetration ratio Δ.
inline constexpr auto dowellFactor = []<class X>(X delta, X m) {
    return delta * ((sinh(2 * delta) + sin(2 * delta)) / (cosh(2 * delta) - cos(2 * delta)) +
                    2 * (m * m - 1) / 3 * ((sinh(delta) - sin(delta)) / (cosh(delta) + cos(delta))));
};

// I(α) = ∫₀^2π |cos θ|^α dθ.
inline constexpr auto cosinePowerIntegral = []<class X>(X alpha) {
    return 2 * sqrt(X(constants::pi)) * tgamma((alpha + 1) / 2) / tgamma(alpha / 2 + 1);
};

// The iGSE coefficient ki of a Steinmetz fit k, α, β, given I(α).
inline constexpr auto igseCoefficient = []<class X>(X k, X alpha, X beta, X Ia) {
    return k / (pow(X(2 * constants::pi), alpha - 1) * pow(X(2), beta - alpha) * Ia);
};

// The material's temperature factor ct2·T² − ct1·T + ct0.
inline constexpr auto temperatureFactor = []<class X>(X ct2, X ct1, X ct0, X T) {
    return ct2 * T * T - ct1 * T + ct0;
};

// A flux ramp's share of the iGSE sum: the fraction of the period it lasts, to the 1 − α.
inline constexpr auto rampShare = []<class X>(X fraction, X alpha) { return pow(fraction, 1 - alpha); };

// The core loss density in W/m³ of a flux swinging by dB (T) at f (Hz), rising and falling in
// ramps of the shares given (rampShare), at the temperature factor kT.
inline constexpr auto coreLossDensity = []<class X>(X ki, X dB, X beta, X f, X alpha, X riseShare,
                                                    X fallShare, X kT) {
    return ki * pow(dB, beta) * pow(f, alpha) * (riseShare + fallShare) * kT;
};

// The empirical still-air thermal resistance in K/W of a wound ferrite core of Ve mm³ (the fit
// takes cm³).
inline constexpr auto thermalResistance = []<class X>(X Ve) { return 53 * pow(Ve / 1000, X(-0.54)); };

// The hot spot in °C of a loss P (W) through Rth above the ambient Ta.
inline constexpr auto hotSpot = []<class X>(X Ta, X P, X Rth) { return Ta + P * Rth; };

} // namespace varnesk::losses::formulas
