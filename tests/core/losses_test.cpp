#include "physics/losses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace varnesk::losses {
namespace {

constexpr double pi = std::numbers::pi;

// The iGSE integral (1 / T) ∫ ki |dB/dt|^α ΔB^(β − α) dt of a flux sampled finely over one
// period, by the midpoint rule: an evaluation independent of the closed forms under test.
double igseNumeric(const Material& m, double f, const std::function<double(double)>& flux, double deltaB) {
    constexpr int n = 200000;
    const double period = 1 / f;
    const double dt = period / n;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double t = (i + 0.5) * dt;
        const double slope = (flux(t + dt / 2) - flux(t - dt / 2)) / dt;
        sum += std::pow(std::abs(slope), m.alpha) * dt;
    }
    return igseCoefficient(m) * std::pow(deltaB, m.beta - m.alpha) * sum / period;
}

Material material(double k, double alpha, double beta) {
    Material m;
    m.name = "test";
    m.k = k;
    m.alpha = alpha;
    m.beta = beta;
    return m; // temperature factor 1 at every temperature
}

TEST(CoreLoss, CosinePowerIntegralAgreesWithQuadratureAndKnownValues) {
    EXPECT_NEAR(cosinePowerIntegral(0), 2 * pi, 1e-12);
    EXPECT_NEAR(cosinePowerIntegral(2), pi, 1e-12);
    for (double alpha : {1.1, 1.36, 1.7, 2.5}) {
        constexpr int n = 100000;
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += std::pow(std::abs(std::cos((i + 0.5) * 2 * pi / n)), alpha) * 2 * pi / n;
        EXPECT_NEAR(cosinePowerIntegral(alpha), sum, 1e-8) << alpha;
    }
}

TEST(CoreLoss, IgseOfASineGivesTheSteinmetzLoss) {
    for (const auto& [alpha, beta] : {std::pair{1.36, 2.23}, {1.25, 2.49}, {1.6, 2.9}}) {
        const Material m = material(2.5, alpha, beta);
        const double f = 65e3;
        const double peak = 0.15;
        const auto sine = [&](double t) { return peak * std::sin(2 * pi * f * t); };
        const double steinmetz = m.k * std::pow(f, alpha) * std::pow(peak, beta);
        EXPECT_NEAR(igseNumeric(m, f, sine, 2 * peak) / steinmetz, 1, 1e-6) << alpha << " " << beta;
    }
}

TEST(CoreLoss, TriangularFluxAgreesWithTheIntegral) {
    const Material m = material(2.17, 1.359, 2.229);
    const double f = 100e3;
    const double swing = 0.2;
    // Rise during D, fall during Ds, rest: discontinuous and boundary modes.
    for (const auto& [D, Ds] : {std::pair{0.3, 0.4}, {0.45, 0.55}, {0.2, 0.2}}) {
        const auto flux = [&, D = D, Ds = Ds](double t) {
            double x = t * f - std::floor(t * f);
            if (x < D)
                return swing * x / D;
            if (x < D + Ds)
                return swing * (1 - (x - D) / Ds);
            return 0.0;
        };
        EXPECT_NEAR(coreLossDensity(m, swing, f, D, Ds, 25) / igseNumeric(m, f, flux, swing), 1, 1e-4)
            << D << " " << Ds;
    }
}

TEST(CoreLoss, TemperatureFactorScalesTheLoss) {
    Material m = material(2, 1.4, 2.5);
    m.ct2 = 1.65e-4;
    m.ct1 = 3.1e-2;
    m.ct0 = 2.45;
    const double at100 = coreLossDensity(m, 0.2, 65e3, 0.4, 0.4, 100);
    const double at25 = coreLossDensity(m, 0.2, 65e3, 0.4, 0.4, 25);
    EXPECT_NEAR(at25 / at100, temperatureFactor(m, 25) / temperatureFactor(m, 100), 1e-12);
    EXPECT_NEAR(temperatureFactor(m, 100), 1.0, 1e-12);
}

TEST(Dowell, LimitsAndOneLayer) {
    // Δ → 0: the DC resistance, whatever the layers.
    for (double layers : {1.0, 3.0, 8.0})
        EXPECT_NEAR(dowellFactor(1e-6, layers), 1.0, 1e-15);
    // One layer, Δ = 1: Δ (sinh 2 + sin 2) / (cosh 2 − cos 2), worked by hand.
    const double s2 = std::sinh(2.0), c2 = std::cosh(2.0);
    EXPECT_NEAR(dowellFactor(1, 1), (s2 + std::sin(2.0)) / (c2 - std::cos(2.0)), 1e-15);
    EXPECT_NEAR(dowellFactor(1, 1), 1.0856, 1e-4);
    // Deep in the skin effect one layer carries the current in a skin depth: Fr → Δ.
    EXPECT_NEAR(dowellFactor(60, 1) / 60, 1.0, 1e-12);
    // The series below and the asymptote above join the full formula without a step.
    for (double layers : {1.0, 2.0, 5.0}) {
        const double below = dowellFactor(std::nextafter(1e-2, 0), layers);
        const double above = dowellFactor(std::nextafter(1e-2, 1), layers);
        EXPECT_NEAR(below, above, 1e-10) << layers;
        EXPECT_NEAR(dowellFactor(std::nextafter(40.0, 0), layers) /
                        dowellFactor(std::nextafter(40.0, 100), layers),
                    1, 1e-12)
            << layers;
        // More layers, more proximity loss.
        EXPECT_GT(dowellFactor(1, layers + 1), dowellFactor(1, layers));
    }
}

TEST(Harmonics, SumOfSquaresIsTheRmsValue) {
    // Continuous waveforms converge fast; a jump (the primary's turn-off) leaves a 1/h tail.
    const struct {
        PiecewiseLinearWave w;
        double tolerance;
    } cases[] = {
        {{{0, 0}, {0.5, 1}, {1, 0}}, 1e-6},     {primaryCurrent(0.4, 0.9, 0), 1e-2},
        {primaryCurrent(0.45, 1.2, 0.5), 1e-2}, {secondaryCurrent(0.4, 0.35, 3.0, 0), 1e-2},
        {steadyCurrent(0.02), 1e-12},
    };
    for (const auto& c : cases) {
        const Harmonics h = fourierSeries(c.w, harmonicCount);
        double sum = h.mean * h.mean;
        for (double ih : h.rms)
            sum += ih * ih;
        const double rms = rmsValue(c.w);
        EXPECT_NEAR(std::sqrt(sum) / rms, 1, c.tolerance);
        EXPECT_LE(std::sqrt(sum), rms * (1 + 1e-12)); // Bessel: never more than the whole
    }
}

TEST(Harmonics, CoefficientsAgreeWithQuadrature) {
    const PiecewiseLinearWave w = secondaryCurrent(0.42, 0.3, 2.5, 0.7);
    const Harmonics h = fourierSeries(w, 5);
    EXPECT_NEAR(h.mean, (2.5 + 0.7) / 2 * 0.3, 1e-12);
    for (int k = 1; k <= 5; ++k) {
        constexpr int n = 400000;
        double re = 0, im = 0;
        for (int i = 0; i < n; ++i) {
            const double t = (i + 0.5) / n;
            const double value = t < 0.42 || t >= 0.72 ? 0 : 2.5 + (0.7 - 2.5) * (t - 0.42) / 0.3;
            re += value * std::cos(2 * pi * k * t) / n;
            im -= value * std::sin(2 * pi * k * t) / n;
        }
        EXPECT_NEAR(h.rms[k - 1], std::sqrt(2.0) * std::hypot(re, im), 1e-5) << k;
    }
}

TEST(WindingLoss, DcResistanceAndSkinDepth) {
    WindingGeometry g{10, 50, 1, 0.5, 10, 1, 10};
    // ρ L / A at 20 °C: 1.724e-8 × 0.5 m / (π (0.5 mm)² / 4).
    EXPECT_NEAR(dcResistance(g, 20), 1.724e-8 * 0.5 / (pi * 0.25e-6 / 4), 1e-15);
    EXPECT_NEAR(dcResistance(g, 120) / dcResistance(g, 20), 1 + 0.393, 1e-12);
    // Copper at 100 kHz and 20 °C: about 0.209 mm.
    EXPECT_NEAR(skinDepth(100e3, 20) * 1e3, 0.209, 1e-3);
    // A direct current loses Rdc × I² whatever the frequency.
    const Harmonics dc = fourierSeries(steadyCurrent(2), harmonicCount);
    EXPECT_NEAR(windingLoss(g, dc, 65e3, 20), dcResistance(g, 20) * 4, 1e-12);
    // Thin wire in one layer: the AC resistance hardly shows; thick wire in many layers: it does.
    const Harmonics primary = fourierSeries(primaryCurrent(0.4, 1, 0), harmonicCount);
    const double rms = rmsValue(primaryCurrent(0.4, 1, 0));
    WindingGeometry thin{10, 50, 1, 0.05, 10, 1, 10};
    EXPECT_NEAR(windingLoss(thin, primary, 65e3, 20) / (dcResistance(thin, 20) * rms * rms), 1, 2e-2);
    WindingGeometry thick{40, 50, 1, 0.8, 10, 4, 10};
    EXPECT_GT(windingLoss(thick, primary, 65e3, 20), 2 * dcResistance(thick, 20) * rms * rms);
}

TEST(WindingLoss, TakesEachHarmonicAtItsOwnFrequency) {
    // A square wave of half the period: mean 1/2, odd harmonics of RMS √2 / (π h), no even ones.
    // Harmonic h sees the penetration ratio √h times the fundamental's, as δ goes with 1 / √f.
    const double f = 65e3;
    const double celsius = 20;
    const Harmonics square = fourierSeries(primaryCurrent(0.5, 1, 1), harmonicCount);
    for (const WindingGeometry& g :
         {WindingGeometry{40, 50, 1, 0.8, 10, 4, 10}, WindingGeometry{12, 30, 3, 0.3, 6, 2, 8}}) {
        const double rho = 1.724e-8 * (1 + 0.00393 * (celsius - 20));
        const double delta = std::sqrt(rho / (pi * f * 4e-7 * pi));
        const double porosity = g.turnsPerLayer * g.strands * g.bareMm / g.usableBreadthMm;
        const double fundamental = std::pow(pi / 4, 0.75) * g.bareMm * 1e-3 / delta * std::sqrt(porosity);
        double sum = 0.25;
        for (int h = 1; h <= harmonicCount; h += 2)
            sum += 2 / (pi * pi * h * h) * dowellFactor(fundamental * std::sqrt(h), g.layers);
        const double want = dcResistance(g, celsius) * sum;
        EXPECT_NEAR(windingLoss(g, square, f, celsius), want, 1e-9 * want) << g.bareMm;
    }
}

TEST(Temperature, SettlesOrRunsAway) {
    EXPECT_NEAR(thermalResistance(1000), 53, 1e-12);
    // 8 cm³ = 2³ cm³: 53 × 2^(−3 × 0.54).
    EXPECT_NEAR(thermalResistance(8000), 53 / std::pow(2.0, 1.62), 1e-12);
    // Losses that do not depend on the temperature: one round moves it, the next confirms.
    const ThermalResult fixed = settleTemperature(40, 20, [](double) { return LossAt{0.5, {0.3, 0.2}}; });
    EXPECT_FALSE(fixed.runaway);
    EXPECT_NEAR(fixed.rise, 20, 1e-12);
    EXPECT_EQ(fixed.rounds, 2);
    EXPECT_NEAR(fixed.totalLoss, 1, 1e-12);
    // Copper-like: losses grow mildly with temperature and settle above the fixed point's start.
    const ThermalResult mild = settleTemperature(40, 30, [](double t) {
        return LossAt{0.4, {0.4 * (1 + 0.00393 * (t - 20))}};
    });
    EXPECT_FALSE(mild.runaway);
    EXPECT_GT(mild.rise, 24);
    EXPECT_NEAR(mild.hotSpot, 40 + mild.totalLoss * 30, 0.02);
    // Losses that outgrow the cooling: runaway.
    const ThermalResult hot = settleTemperature(40, 30, [](double t) {
        return LossAt{std::exp(t / 40), {}};
    });
    EXPECT_TRUE(hot.runaway);
}

} // namespace
} // namespace varnesk::losses
