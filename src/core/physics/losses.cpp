/*
 * Estimates core and winding losses and repeats them until the hot spot they cause settles. A
 * current starts as a piecewise-linear wave, fourierSeries splits it into a mean and harmonics,
 * and windingLoss weights each harmonic with the resistance factor at its own frequency.
 * settleTemperature knows nothing of cores or windings: it asks a callback for the losses at each
 * trial temperature. The closed formulas come from the formulas namespace, while the limits, loops
 * and special cases are handled here. Nothing is kept between calls.
 */
#include "physics/losses.h"

#include "physics/constants.h"
#include "physics/lossformulas.h"

#include <cmath>
#include <complex>
#include <stdexcept>

namespace varnesk::losses {

namespace {

using constants::pi;

// Below this penetration ratio the hyperbolic and circular terms cancel to rounding noise; the
// series 1 + (5m² − 1) Δ⁴ / 45 is exact there to far below a double's resolution.
constexpr double smallDelta = 1e-2;
// Above this, sinh and cosh outgrow sin and cos beyond a double's resolution: both ratios are 1.
constexpr double largeDelta = 40;

} // namespace

double temperatureFactor(const Material& m, double celsius) {
    return formulas::temperatureFactor(m.ct2, m.ct1, m.ct0, celsius);
}

double cosinePowerIntegral(double alpha) {
    return formulas::cosinePowerIntegral(alpha);
}

double igseCoefficient(const Material& m) {
    return formulas::igseCoefficient(m.k, m.alpha, m.beta, cosinePowerIntegral(m.alpha));
}

double coreLossDensity(const Material& m, double deltaB, double fHz, double D, double Ds, double celsius) {
    // A fraction of zero contributes nothing: no swing happens in it.
    const auto share = [&](double fraction) {
        // For an alpha above 1 the term fraction^(1 − alpha) grows without bound towards zero, so
        // a zero fraction must not reach the formula.
        return fraction > 0 ? formulas::rampShare(fraction, m.alpha) : 0.0;
    };
    return formulas::coreLossDensity(igseCoefficient(m), deltaB, m.beta, fHz, m.alpha, share(D), share(Ds),
                                     temperatureFactor(m, celsius));
}

double copperResistivity(double celsius) {
    return formulas::copperResistivity(celsius);
}

double skinDepth(double fHz, double celsius) {
    return formulas::skinDepth(copperResistivity(celsius), fHz);
}

double dowellFactor(double delta, double layers) {
    const double m2 = layers * layers;
    // A delta of 0 also ends here and gives 1, where the closed form would divide zero by zero.
    if (delta < smallDelta)
        return 1 + (5 * m2 - 1) * std::pow(delta, 4) / 45;
    // This also keeps sinh and cosh from overflowing at very large ratios. For delta 50 and 2
    // layers the result is 50 × (1 + 2 × 3 / 3) = 150.
    if (delta > largeDelta)
        return delta * (1 + 2 * (m2 - 1) / 3);
    return formulas::dowellFactor(delta, layers);
}

PiecewiseLinearWave primaryCurrent(double D, double peak, double valley) {
    // The two corners at D form the jump from the peak to zero.
    return {{0, valley}, {D, peak}, {D, 0}, {1, 0}};
}

PiecewiseLinearWave secondaryCurrent(double D, double Ds, double peak, double valley) {
    // With D = 0.4 and Ds = 0.5 the current jumps up at 0.4 and drops to zero at 0.9. If D + Ds is
    // 1, the last piece has no width and the integrals skip it.
    return {{0, 0}, {D, 0}, {D, peak}, {D + Ds, valley}, {D + Ds, 0}, {1, 0}};
}

PiecewiseLinearWave steadyCurrent(double value) {
    return {{0, value}, {1, value}};
}

Harmonics fourierSeries(const PiecewiseLinearWave& w, int count) {
    Harmonics out;
    // A negative count is treated as 0, which leaves only the mean.
    out.rms.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
    std::vector<std::complex<double>> c(out.rms.size());
    const std::complex<double> j(0, 1);
    for (std::size_t k = 0; k + 1 < w.size(); ++k) {
        const auto [t0, a] = w[k];
        const auto [t1, b1] = w[k + 1];
        const double width = t1 - t0;
        if (!(width > 0))
            continue; // a jump
        const double slope = (b1 - a) / width;
        // The period has length 1, so the summed trapezoid areas are already the mean.
        out.mean += (a + b1) / 2 * width;
        // ∫ (a + slope (t − t0)) e^(−jωt) dt over the piece, by parts.
        for (std::size_t h = 1; h <= c.size(); ++h) {
            // Time is scaled to the period, so the real frequency plays no part here; it enters in
            // harmonicSum.
            const double omega = 2 * pi * static_cast<double>(h);
            const std::complex<double> e0 = std::exp(-j * omega * t0);
            const std::complex<double> e1 = std::exp(-j * omega * t1);
            c[h - 1] +=
                a * j * (e1 - e0) / omega + slope * (width * e1 * j / omega + (e1 - e0) / (omega * omega));
        }
    }
    // c holds one-sided complex coefficients: the amplitude of a harmonic is 2|c|, and its RMS
    // value 2|c| / √2 = √2 |c|.
    for (std::size_t h = 0; h < c.size(); ++h)
        out.rms[h] = std::sqrt(2.0) * std::abs(c[h]);
    return out;
}

double rmsValue(const PiecewiseLinearWave& w) {
    double sum = 0;
    for (std::size_t k = 0; k + 1 < w.size(); ++k) {
        const double width = w[k + 1].first - w[k].first;
        if (!(width > 0))
            continue;
        const double a = w[k].second;
        const double b = w[k + 1].second;
        // The exact integral of a squared straight line. From 2 to 4 over half the period it is (4
        // + 8 + 16) / 3 × 0.5 ≈ 4.67, an RMS value of about 2.16 if the rest is zero.
        sum += (a * a + a * b + b * b) / 3 * width;
    }
    return std::sqrt(sum);
}

double dcResistance(const WindingGeometry& g, double celsius) {
    return formulas::dcResistance(copperResistivity(celsius), g.turns, g.meanTurnMm, g.strands, g.bareMm);
}

double porosity(const WindingGeometry& g) {
    return formulas::porosity(g.turnsPerLayer, g.strands, g.bareMm, g.usableBreadthMm);
}

double penetrationRatio(const WindingGeometry& g, double fHz, double celsius) {
    return formulas::penetrationRatio(g.bareMm, skinDepth(fHz, celsius), porosity(g));
}

double resistanceFactor(const WindingGeometry& g, double delta) {
    if (g.sections.empty())
        return dowellFactor(delta, g.layers);
    double weighted = 0;
    double turns = 0;
    for (const WindingSection& s : g.sections) {
        // Ten turns at a factor of 1.2 and thirty at 1.6 give (12 + 48) / 40 = 1.5.
        weighted += s.turns * dowellFactor(delta, s.layers);
        turns += s.turns;
    }
    // Sections without any turns would divide by zero, so the winding's own layer count is used
    // instead.
    return turns > 0 ? weighted / turns : dowellFactor(delta, g.layers);
}

double harmonicSum(const WindingGeometry& g, const Harmonics& current, double fHz, double celsius,
                   double start) {
    double sum = start;
    // The number of harmonics is the length of current.rms, so it is set by the count given to
    // fourierSeries.
    for (std::size_t h = 1; h <= current.rms.size(); ++h) {
        const double ih = current.rms[h - 1];
        sum += ih * ih * resistanceFactor(g, penetrationRatio(g, static_cast<double>(h) * fHz, celsius));
    }
    return sum;
}

double windingLoss(const WindingGeometry& g, const Harmonics& current, double fHz, double celsius) {
    // The squared mean goes in as the start value, without a resistance factor, because direct
    // current has no skin effect.
    return dcResistance(g, celsius) * harmonicSum(g, current, fHz, celsius, current.mean * current.mean);
}

double thermalResistance(double veMm3) {
    return formulas::thermalResistance(veMm3);
}

ThermalResult settleTemperature(double ambient, double rth, const std::function<LossAt(double)>& lossesAt,
                                TemperatureLimits limits) {
    ThermalResult r;
    r.ambient = ambient;
    double hot = ambient;
    // With an ambient of 40, an Rth of 20 and a constant loss of 2 W, round 1 moves the hot spot
    // to 80 and round 2 leaves it there, so it settles with rounds = 2.
    for (int round = 1; round <= limits.maxRounds; ++round) {
        const LossAt at = lossesAt(hot);
        // Recorded before hot moves on: the reported losses belong to this temperature, which in a
        // settled result differs from hotSpot by less than limits.settle.
        r.lossCelsius = hot;
        double total = at.core;
        for (double w : at.windings)
            total += w;
        const double next = formulas::hotSpot(ambient, total, rth);
        r.rounds = round;
        r.coreLoss = at.core;
        r.windingLoss = at.windings;
        r.totalLoss = total;
        // Has to be judged before hot is overwritten, or the difference would be zero.
        const bool settled = std::abs(next - hot) < limits.settle;
        hot = next;
        // Tested ahead of settled, so a hot spot that settles beyond the limit still counts as
        // runaway. NaN needs the isfinite test, since comparing it with the limit yields false.
        if (!std::isfinite(hot) || hot > limits.runawayCelsius) {
            r.runaway = true;
            break;
        }
        if (settled)
            break;
        // Reached only if this round did not settle; settling in the very last round is still a
        // success.
        if (round == limits.maxRounds)
            r.runaway = true;
    }
    // After a runaway this is the last value computed, which may lie beyond the limit or not be
    // finite, so callers should look at runaway first.
    r.hotSpot = hot;
    r.rise = hot - ambient;
    return r;
}

} // namespace varnesk::losses
