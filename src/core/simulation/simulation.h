#pragma once

#include "model/checks.h"
#include "simulation/netlist.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// The word that checks the build in the circuit simulator.
inline constexpr std::string_view simulateWord = "simulate";

// The vectors of a transient run the figures are measured from, sample by sample.
struct Waveforms {
    std::vector<double> time;      // s
    std::vector<double> primary;   // A into the primary's dotted end
    std::vector<double> secondary; // A through the output diode
    std::vector<double> drain;     // V
    std::vector<double> output;    // V
    std::vector<double> clamp;     // V at the clamp's node
    std::vector<double> bus;       // V
};

// What a simulator run gives: the waveforms, or the sentence that says why there are none, and
// everything the simulator wrote, for a failure's reader.
struct SimulatorRun {
    Waveforms waves;
    std::optional<std::string> failure;
    std::string log;
    double seconds = 0; // wall time of the run
};

// Starts ngspice's shared library in a private empty folder with none of the variables it reads
// for its folders, so that it sources no `.spiceinit` or `spinit` of the user's folders: ngspice
// takes the `.spiceinit` of its working folder, else the one in the home folder of the password
// database, whatever HOME says, so the private folder holds an empty one. It changes the
// process's working folder and environment for a moment and puts them back: a program with
// threads calls it before it starts them; else the first run calls it. Its output goes to the
// log of the run under way, never to standard output.
void initialiseSimulator();

// How a caller on another thread follows a simulation and stops it: the point under way and how
// far its run has come, and a cancel that halts the run within moments.
struct SimulationProgress {
    std::string point;     // "low line"; empty before the first run
    std::size_t index = 0; // of the point under way, from 0
    std::size_t count = 0; // points to run
    double percent = 0;    // of the point's run, as the simulator tells it
};
class SimulationControl {
  public:
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    SimulationProgress progress() const;
    void setProgress(const SimulationProgress& progress);
    void setPercent(double percent);

  private:
    std::atomic<bool> cancelled_ = false;
    mutable std::mutex mutex_;
    SimulationProgress progress_;
};

// Runs the deck in ngspice's shared library, in this process. ngspice keeps one circuit for the
// whole process, so runs wait for one another. A run longer than `timeLimit` seconds is halted
// and a run that ends before the deck's stop time (it did not converge) fails, each with the
// simulator's reason in the sentence; a run that reached its stop time is complete, however late.
// With `control`, the run tells its progress and a cancel halts it: it fails with a sentence.
SimulatorRun runNgspice(const Netlist& netlist, double timeLimit, SimulationControl* control = nullptr);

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
// With `control`, as runNgspice takes it: a cancel stops the point under way and runs no other.
SimulationOutcome simulateBuild(const BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol,
                                SimulationControl* control = nullptr);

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
