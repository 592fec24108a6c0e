#pragma once

#include "model/checks.h"
#include "simulation/netlist.h"
#include "simulation/simulator.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// The figures the simulation and the calculation give for an operating point.
struct StageFigures {
    double Ipk = 0;   // A, the primary's peak
    double Iv = 0;    // A, the primary's current as the switch turns on
    double Iprms = 0; // A
    double Isrms = 0; // A
    double DDs = 0;   // D + Ds
    bool continuous = false;
    double drainPeak = 0; // V
    double Vo = 0;        // V, average
    double ripple = 0;    // V, peak to peak
    double clampLoss = 0; // W
};

// Why the run's output has not settled, or nothing: its mean over the measured periods and over as
// many before them may differ by 1 % at the most.
std::optional<std::string> unsettledOutput(const Netlist& netlist, const Waveforms& waves);

// The figures measured over the last measuredPeriods of the run.
StageFigures measure(const Netlist& netlist, const Waveforms& waves);

// A compared figure as the outputs list it: label with its unit, both values and the difference
// of the simulated from the calculated in % (none where the calculated is zero).
struct SimulationRow {
    std::string_view key;   // as JSON names it: "Ipk"
    std::string_view label; // "primary peak A"
    double simulated = 0;
    double calculated = 0;
    std::optional<double> difference;
};
std::vector<SimulationRow> simulationRows(const StageFigures& simulated, const StageFigures& calculated);
// A difference in % as the outputs write it: signed, to a tenth, "+2.4", "-0,1".
std::string differenceText(double percent, DecimalSymbol symbol);
inline std::string_view modeName(bool continuous) {
    return continuous ? "continuous" : "discontinuous";
}

// An operating point checked in the simulator.
struct PointSimulation {
    Netlist netlist;
    StageFigures simulated;
    StageFigures calculated;
    Waveforms lastPeriods; // the last three periods, time from their start
    double seconds = 0;
};

// The build checked at each of its operating points, or the sentence that says why it was not
// (no figures at all then), with the simulator's log where it failed.
struct SimulationOutcome {
    std::vector<PointSimulation> points;
    std::optional<std::string> failure;
    std::string log;
    std::vector<FiredCheck> checks; // a mode the simulator finds otherwise, a drain above the rating
};
// Each point run in `simulator`. With `control`, as the simulator takes it: a cancel stops the
// point under way and runs no other.
SimulationOutcome simulateBuild(const BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol,
                                SimulationControl* control = nullptr,
                                CircuitSimulator& simulator = ngspiceSimulator());

// The calculated figures of the netlist's point.
StageFigures calculatedFigures(const BuildSheet& sheet, const OperatingPoint& point, const Netlist& netlist,
                               DecimalSymbol symbol);

// How the figures are measured, as the outputs and --help name it.
inline constexpr std::string_view simulationBasis =
    "ngspice's transient analysis of the stage with an ideal switch, the coupled windings with their DC "
    "resistance and the build's leakage, the RCD clamp, the output diode dropping Vf at Io, the output "
    "capacitor with its ESR and the full load, run open loop at the point's D and frequency until the output "
    "settles; measured over the last ten periods: the primary's peak, its valley from the on-time's ramp "
    "drawn back to the turn-on, the RMS currents, Ds as the time the secondary carries more than 2 % of its "
    "peak, the drain's peak, the output's average and peak to peak, and the clamp resistor's mean power";

} // namespace varnesk
