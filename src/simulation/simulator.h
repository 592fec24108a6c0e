#pragma once

#include "simulation/netlist.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace varnesk {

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

// A circuit simulator the build's stage runs in. A run longer than `timeLimit` seconds is halted and
// a run that ends before the deck's stop time (it did not converge) fails, each with the
// simulator's reason in the sentence; a run that reached its stop time is complete, however late.
// With `control`, the run tells its progress and a cancel halts it: it fails with a sentence.
class CircuitSimulator {
  public:
    CircuitSimulator() = default;
    CircuitSimulator(const CircuitSimulator&) = delete;
    CircuitSimulator(CircuitSimulator&&) = delete;
    CircuitSimulator& operator=(const CircuitSimulator&) = delete;
    CircuitSimulator& operator=(CircuitSimulator&&) = delete;
    virtual ~CircuitSimulator() = default;
    virtual SimulatorRun run(const Netlist& netlist, double timeLimit, SimulationControl* control) = 0;
};

// ngspice's shared library, in this process. It keeps one circuit for the whole process, so runs
// wait for one another.
CircuitSimulator& ngspiceSimulator();

} // namespace varnesk
