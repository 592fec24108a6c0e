#include "simulation/simulation.h"

#include "number/numbertext.h"

#include <ngspice/sharedspice.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

namespace varnesk {

namespace {

// ngspice's shared library holds one simulator for the whole process: one run at a time, and its
// output goes to the log of the run under way, its progress to the run's control.
std::mutex runMutex;
std::mutex logMutex;
std::string* activeLog = nullptr;
SimulationControl* activeControl = nullptr;

int collectOutput(char* text, int /*library*/, void* /*user*/) {
    const std::lock_guard lock(logMutex);
    if (activeLog && text)
        activeLog->append(text).push_back('\n');
    return 0;
}
// The status reads "tran: 45.2%" while the analysis runs.
int takeStatus(char* status, int /*library*/, void* /*user*/) {
    const std::lock_guard lock(logMutex);
    if (!activeControl || !status)
        return 0;
    const char* colon = std::strchr(status, ':');
    char* end = nullptr;
    const double percent = colon ? std::strtod(colon + 1, &end) : 0;
    if (colon && end != colon + 1 && std::isfinite(percent))
        activeControl->setPercent(std::clamp(percent, 0.0, 100.0));
    return 0;
}
// The library asks its host to end on a fatal error; the host goes on, and the run fails.
int keepRunning(int /*status*/, NG_BOOL /*unload*/, NG_BOOL /*quit*/, int /*library*/, void* /*user*/) {
    return 0;
}
// The background thread signals as it starts and as it ends: a run is over at its second signal.
std::mutex threadMutex;
std::condition_variable threadChanged;
int threadSignals = 0;
int countThreadSignal(NG_BOOL /*ended*/, int /*library*/, void* /*user*/) {
    {
        const std::lock_guard lock(threadMutex);
        ++threadSignals;
    }
    threadChanged.notify_all();
    return 0;
}

// The variables ngspice reads as it starts: folders of its scripts, models, inputs, help and
// news, an editor to run, and the like. None is the program's business.
constexpr const char* simulatorVariables[] = {
    "SPICE_LIB_DIR",      "SPICE_SCRIPTS", "SPICE_PATH", "NGSPICE_INPUT_DIR",  "SPICE_NEWS",
    "SPICE_HELP_DIR",     "SPICE_EDITOR",  "SPICE_HOST", "SPICE_ASCIIRAWFILE", "SPICE_BUGADDR",
    "SPICE_USERINIT_DIR", "HOME",          "USERPROFILE"};

// The working folder and the variables above as they were, put back as it goes.
class PrivateStart {
  public:
    PrivateStart() {
        for (const char* name : simulatorVariables)
            if (const char* value = std::getenv(name))
                kept_.emplace_back(name, value);
        std::error_code fault;
        std::string pattern = (std::filesystem::temp_directory_path(fault) / "varnesk-spice-XXXXXX").string();
        if (fault)
            pattern = "/tmp/varnesk-spice-XXXXXX";
        if (::mkdtemp(pattern.data()))
            folder_ = pattern;
        back_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (!folder_.empty()) {
            // An empty .spiceinit of its own: ngspice looks no further for the user's.
            std::ofstream(std::filesystem::path(folder_) / ".spiceinit").put('\n');
            entered_ = ::chdir(folder_.c_str()) == 0;
        }
        for (const char* name : simulatorVariables)
            ::unsetenv(name);
        if (!folder_.empty())
            ::setenv("HOME", folder_.c_str(), 1);
    }
    ~PrivateStart() {
        ::unsetenv("HOME");
        for (const auto& [name, value] : kept_)
            ::setenv(name.c_str(), value.c_str(), 1);
        if (entered_ && back_ >= 0)
            (void)::fchdir(back_);
        if (back_ >= 0)
            ::close(back_);
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    PrivateStart(const PrivateStart&) = delete;
    PrivateStart& operator=(const PrivateStart&) = delete;
    // Whether ngspice may start here: in the private folder, which holds its own .spiceinit.
    bool ready() const { return entered_; }

  private:
    std::vector<std::pair<std::string, std::string>> kept_;
    std::string folder_;
    int back_ = -1;
    bool entered_ = false;
};

bool startSimulator() {
    const PrivateStart start;
    if (!start.ready())
        return false;
    ngSpice_Init(collectOutput, takeStatus, keepRunning, nullptr, nullptr, countThreadSignal, nullptr);
    return true;
}

// Whether the simulator has started; once it has, for the whole process.
bool started() {
    static std::mutex startMutex;
    static bool done = false;
    const std::lock_guard lock(startMutex);
    if (!done)
        done = startSimulator();
    return done;
}

// ngSpice_Command takes a char* that is not const, so it is given a copy of the text.
void command(const char* text) {
    std::string copy(text);
    ngSpice_Command(copy.data());
}

// Copies the samples, since the library owns them and "destroy all" frees them at the end of the
// run. An unknown name, a vector without real data and an empty one all give an empty result,
// which runNgspice takes for a failed run.
std::vector<double> vectorOf(std::string_view name) {
    std::string copy(name);
    const pvector_info info = ngGet_Vec_Info(copy.data());
    if (!info || !info->v_realdata || info->v_length <= 0)
        return {};
    return {info->v_realdata, info->v_realdata + info->v_length};
}

// The simulator's own words for why it stopped: its first error, the most particular, with the
// lines that go on from it ("Error on line 54 or its substitute:", the line, what is wrong), up to
// its next error; else the last line it wrote.
std::string simulatorReason(const std::string& log) {
    std::istringstream lines(log);
    std::string line;
    std::string error;
    std::string last;
    bool more = false;
    const auto isError = [](const std::string& text) {
        // Without its first letter the word is found as both "Error" and "error".
        return text.find("rror") != std::string::npos || text.find("too small") != std::string::npos ||
               text.find("singular") != std::string::npos;
    };
    while (std::getline(lines, line)) {
        const bool fromErrors = line.starts_with("stderr ");
        // Both prefixes are seven characters long, with their space.
        std::string text = fromErrors || line.starts_with("stdout ") ? line.substr(7) : line;
        if (text.find_first_not_of(" \t") == std::string::npos)
            continue;
        last = text;
        if (error.empty() && isError(text)) {
            error = text;
            more = text.ends_with(":");
        } else if (more && fromErrors && !isError(text)) {
            error += " " + text;
        } else if (!error.empty()) {
            more = false;
        }
    }
    return error.empty() ? last : error;
}

std::string number(double value) {
    return writeNumber(value, DecimalSymbol());
}

// Calls piece(x0, x1, dt) for each straight piece of the samples between a and b, cut at a and b.
template <class Piece>
void eachPiece(const std::vector<double>& t, const std::vector<double>& x, double a, double b, Piece piece) {
    for (std::size_t i = 1; i < t.size(); ++i) {
        // Cuts the piece to the window. A piece outside it and a step of no length both leave t1
        // <= t0 and are skipped, so span is above zero where it divides.
        const double t0 = std::max(t[i - 1], a);
        const double t1 = std::min(t[i], b);
        if (t1 <= t0)
            continue;
        const double span = t[i] - t[i - 1];
        const auto at = [&](double when) { return x[i - 1] + (x[i] - x[i - 1]) * (when - t[i - 1]) / span; };
        piece(at(t0), at(t1), t1 - t0);
    }
}

// The samples' mean and mean square between a and b, the trapezoid rule over the samples'
// straight lines.
struct Means {
    double mean = 0;
    double square = 0;
};
Means means(const std::vector<double>& t, const std::vector<double>& x, double a, double b) {
    double sum = 0;
    double squares = 0;
    eachPiece(t, x, a, b, [&](double x0, double x1, double dt) {
        sum += (x0 + x1) / 2 * dt;
        // The exact integral of a squared straight line. From 0 to 3 it gives (0 + 0 + 9) / 3 = 3
        // per unit of time, where the mean of the squared ends would give 4.5 and read the RMS of
        // a ramp too high.
        squares += (x0 * x0 + x0 * x1 + x1 * x1) / 3 * dt;
    });
    // Divides by the whole window, so b must lie above a and the samples must span it: a stretch
    // without samples counts as zero.
    return {sum / (b - a), squares / (b - a)};
}

// The time between a and b that x spends above the threshold.
double timeAbove(const std::vector<double>& t, const std::vector<double>& x, double threshold, double a,
                 double b) {
    double total = 0;
    eachPiece(t, x, a, b, [&](double x0, double x1, double dt) {
        // Shifted so that the threshold lies at 0. A piece that crosses it counts in proportion:
        // one from −1 to 3 is above for 3 / 4 of dt.
        x0 -= threshold, x1 -= threshold;
        if (x0 > 0 && x1 > 0)
            total += dt;
        else if (x0 > 0 || x1 > 0)
            total += dt * std::max(x0, x1) / std::abs(x1 - x0);
    });
    return total;
}

// Interpolates between the samples on either side of the time asked for. lower_bound needs rising
// times and finds the first sample at or after it, so the two times in the divisor differ. Outside
// the record the first or last sample holds; x must not be empty.
double valueAt(const std::vector<double>& t, const std::vector<double>& x, double when) {
    const auto it = std::ranges::lower_bound(t, when);
    if (it == t.begin())
        return x.front();
    if (it == t.end())
        return x.back();
    const std::size_t i = static_cast<std::size_t>(it - t.begin());
    return x[i - 1] + (x[i] - x[i - 1]) * (when - t[i - 1]) / (t[i] - t[i - 1]);
}

// The straight line through the samples between a and b, drawn back to a.
double lineStart(const std::vector<double>& t, const std::vector<double>& x, double a, double from,
                 double to) {
    double n = 0;
    double st = 0;
    double sx = 0;
    double stt = 0;
    double stx = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] >= from && t[i] <= to) {
            const double u = t[i] - a;
            n += 1, st += u, sx += x[i], stt += u * u, stx += u * x[i];
        }
    const double det = n * stt - st * st;
    // A single sample, or several at one time, fix no line; the interpolated value at a stands in.
    if (n < 2 || det == 0)
        return valueAt(t, x, a);
    return (sx * stt - st * stx) / det;
}

// Dividing by the magnitude keeps a plus sign for "simulated above calculated" when the figures
// are negative. The calculated value must not be 0, which simulationRows tests first.
double percentOff(double simulated, double calculated) {
    return (simulated - calculated) / std::abs(calculated) * 100;
}

} // namespace

void initialiseSimulator() {
    (void)started();
}

SimulationProgress SimulationControl::progress() const {
    const std::lock_guard lock(mutex_);
    return progress_;
}

void SimulationControl::setProgress(const SimulationProgress& progress) {
    const std::lock_guard lock(mutex_);
    progress_ = progress;
}

void SimulationControl::setPercent(double percent) {
    const std::lock_guard lock(mutex_);
    progress_.percent = percent;
}

SimulatorRun runNgspice(const Netlist& netlist, double timeLimit, SimulationControl* control) {
    const std::lock_guard run(runMutex);
    SimulatorRun out;
    if (!started()) {
        out.failure = "the simulator could not be started in a private empty folder of its own (in the "
                      "folder for temporary files), where it reads no file of the user's";
        return out;
    }
    {
        const std::lock_guard lock(logMutex);
        activeLog = &out.log;
        activeControl = control;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The deck a line at a time, as the library takes it.
    std::vector<std::string> lines;
    {
        std::istringstream deck(netlist.deck({}, false));
        for (std::string line; std::getline(deck, line);)
            lines.push_back(line);
    }
    std::vector<char*> pointers;
    pointers.reserve(lines.size() + 1);
    for (std::string& line : lines)
        pointers.push_back(line.data());
    pointers.push_back(nullptr);
    bool timedOut = false;
    bool cancelled = false;
    std::size_t logged = 0; // the log's length as the run ended
    if (ngSpice_Circ(pointers.data()) != 0) {
        out.failure = "the simulator did not take the circuit: " + simulatorReason(out.log);
    } else {
        {
            const std::lock_guard lock(threadMutex);
            threadSignals = 0;
        }
        command("bg_run");
        std::unique_lock lock(threadMutex);
        const auto ended = [] { return threadSignals >= 2; };
        // Waits for the end, the time limit or a cancel, looking for a cancel every 50 ms.
        const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(std::min(timeLimit, 1e9)));
        bool over = false;
        while (!over && !cancelled && !timedOut) {
            const auto next =
                std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
            over = threadChanged.wait_until(lock, next, ended);
            cancelled = !over && control && control->cancelled();
            timedOut = !over && !cancelled && std::chrono::steady_clock::now() >= deadline;
        }
        if (!over) {
            // Halted once the thread has started, until it ends: a halt sent before its start
            // signal is lost, and the library takes no other halt for that run.
            threadChanged.wait(lock, [] { return threadSignals >= 1; });
            do {
                lock.unlock();
                command("bg_halt");
                lock.lock();
            } while (!threadChanged.wait_for(lock, std::chrono::milliseconds(5), ended));
        }
        // Its reason, before the look-ups below add their own lines to the log.
        std::string reason;
        {
            const std::lock_guard lock(logMutex);
            reason = simulatorReason(out.log);
            logged = out.log.size();
        }
        Waveforms& w = out.waves;
        w.time = vectorOf("time");
        w.primary = vectorOf(primaryCurrentVector);
        w.secondary = vectorOf(secondaryCurrentVector);
        w.drain = vectorOf(drainVector);
        w.output = vectorOf(outputVector);
        w.clamp = vectorOf(clampVector);
        w.bus = vectorOf(busVector);
        const double reached = w.time.empty() ? 0 : w.time.back();
        const std::size_t n = w.time.size();
        const bool whole = n > 1 && w.primary.size() == n && w.secondary.size() == n && w.drain.size() == n &&
                           w.output.size() == n && w.clamp.size() == n && w.bus.size() == n;
        const bool reachedEnd = reached >= netlist.stopTime * (1 - 1e-9);
        // A run that reached its end is complete, however late a halt came.
        if (whole && reachedEnd)
            timedOut = cancelled = false;
        if (cancelled)
            out.failure = "the simulation of " + std::string(netlist.point) + " was cancelled at " +
                          number(reached) + " s of the " + number(netlist.stopTime) + " s it runs";
        else if (timedOut)
            out.failure = "the simulation of " + std::string(netlist.point) +
                          " was stopped at the time limit of " + number(timeLimit) +
                          " s (--simulation-time-limit), at " + number(reached) + " s of the " +
                          number(netlist.stopTime) + " s it runs";
        else if (!whole)
            out.failure =
                "the simulator did not run the circuit of " + std::string(netlist.point) + ": " + reason;
        else if (!reachedEnd)
            out.failure = "the simulation of " + std::string(netlist.point) + " ended at " + number(reached) +
                          " s of the " + number(netlist.stopTime) +
                          " s it runs, without converging: " + reason;
    }
    command("destroy all");
    command("remcirc");
    {
        const std::lock_guard lock(logMutex);
        activeLog = nullptr;
        activeControl = nullptr;
    }
    if (out.failure) {
        out.waves = {};
        if (logged > 0)
            out.log.resize(logged); // not the look-ups' complaints of vectors a failed run lacks
    }
    out.seconds = elapsed();
    return out;
}

// Why the output has not settled, or nothing: its mean over the measured periods and over as many
// before them may differ by 1 % at the most.
std::optional<std::string> unsettledOutput(const Netlist& n, const Waveforms& w) {
    // Compares the last two windows of measuredPeriods each, so the run must hold at least twice
    // that many. writeNetlists settles for 50 periods or more before it measures 10.
    const double b = n.stopTime;
    const double span = n.measuredPeriods * n.period;
    const double last = means(w.time, w.output, b - span, b).mean;
    const double before = means(w.time, w.output, b - 2 * span, b - span).mean;
    // A mean of 11.85 V followed by one of 12 V differs by 0.15 V, more than the 0.12 V allowed,
    // and counts as not settled.
    if (std::abs(last - before) <= 0.01 * std::abs(last))
        return std::nullopt;
    return "the output of " + std::string(n.point) + " had not settled after " +
           std::to_string(n.settlePeriods) + " periods: its mean was " + number(before) + " V over " +
           std::to_string(n.measuredPeriods) + " periods and " + number(last) + " V over the next " +
           std::to_string(n.measuredPeriods) +
           " (a smaller output capacitance --output-capacitance settles sooner)";
}

StageFigures measure(const Netlist& netlist, const Waveforms& w) {
    StageFigures f;
    const double T = netlist.period;
    const double b = netlist.stopTime;
    // The run lasts a whole number of periods, so a is a turn-on of the switch; the valley loop
    // below counts its turn-ons from there.
    const double a = b - netlist.measuredPeriods * T;
    // Calls pick once with true for its start value, an infinity of the sign that the first sample
    // replaces, then folds in the samples from a to the end.
    const auto inWindow = [&](const std::vector<double>& x, auto pick) {
        double value = pick(0.0, 0.0, true);
        for (std::size_t i = 0; i < w.time.size(); ++i)
            if (w.time[i] >= a)
                value = pick(value, x[i], false);
        return value;
    };
    const auto highest = [](double kept, double x, bool first) {
        return first ? -HUGE_VAL : std::max(kept, x);
    };
    const auto lowest = [](double kept, double x, bool first) {
        return first ? HUGE_VAL : std::min(kept, x);
    };
    f.Ipk = inWindow(w.primary, highest);
    f.Iprms = std::sqrt(means(w.time, w.primary, a, b).square);
    f.Isrms = std::sqrt(means(w.time, w.secondary, a, b).square);
    f.drainPeak = inWindow(w.drain, highest);
    const Means out = means(w.time, w.output, a, b);
    f.Vo = out.mean;
    f.ripple = inWindow(w.output, highest) - inWindow(w.output, lowest);
    std::vector<double> clampPower(w.time.size());
    const double Rc = netlist.value("Rc");
    for (std::size_t i = 0; i < w.time.size(); ++i) {
        // The clamp's resistor lies between cl and bus, so the difference of the two is its
        // voltage: 150 V across 22.5 kΩ gives 1 W. The power is averaged over time, since the
        // voltage varies within a period.
        const double v = w.clamp[i] - w.bus[i];
        clampPower[i] = v * v / Rc;
    }
    f.clampLoss = means(w.time, clampPower, a, b).mean;
    // Ds: while the secondary carries more than 2 % of its peak; D: the drive's on-time.
    const double secondaryPeak = inWindow(w.secondary, highest);
    // Set above zero so that a small remaining current does not count as conduction. The same
    // threshold decides between the modes below.
    const double threshold = 0.02 * secondaryPeak;
    const double Ds = timeAbove(w.time, w.secondary, threshold, a, b) / (b - a);
    f.DDs = netlist.onTime / T + Ds;
    // Continuous: the secondary still carries current as the switch turns on; the primary's valley
    // is the on-time's ramp drawn back to the turn-on, past the leakage's commutation.
    double valley = 0;
    double stillFlowing = 0;
    const double Ton = netlist.onTime;
    for (int k = 0; k < netlist.measuredPeriods; ++k) {
        const double on = a + k * T;
        // The fit takes 30 to 90 % of the on-time, from 1.2 to 3.6 µs for a Ton of 4 µs, which
        // leaves out the commutation at its start and the turn-off at its end.
        valley += lineStart(w.time, w.primary, on, on + 0.3 * Ton, on + 0.9 * Ton);
        // Read 0.1 % of a period early, before the switch begins to take the current over. For the
        // first period this lies before a, where the settling periods supply the samples.
        stillFlowing += valueAt(w.time, w.secondary, on - 0.001 * T);
    }
    // The line drawn back to the turn-on can end below zero when the current starts from nothing,
    // so the valley is held at 0.
    f.Iv = std::max(0.0, valley / netlist.measuredPeriods);
    f.continuous = stillFlowing / netlist.measuredPeriods > threshold;
    return f;
}

// Gives the calculation's figures in the same units and sense as measure, so that simulationRows
// can pair them field by field. Those that the operating point does not hold are worked out here
// from the netlist's values and the clamp.
StageFigures calculatedFigures(const BuildSheet& sheet, const OperatingPoint& p, const Netlist& n,
                               DecimalSymbol symbol) {
    StageFigures f;
    f.Ipk = p.Ipk;
    f.Iv = p.Iv;
    f.Iprms = p.Iprms;
    f.Isrms = p.Isrms;
    f.DDs = p.D + p.Ds;
    f.continuous = p.continuous;
    const double Vc = sheet.clamp ? sheet.clamp->voltage : 0;
    // With the switch off the clamp holds the drain at the bus plus its own voltage; the drop of
    // the clamp's diode is not added.
    f.drainPeak = p.bus + Vc;
    f.Vo = n.value("Vo0");
    const double Io = f.Vo / n.value("Rload");
    // The secondary's peak across the ESR plus the charge that the load draws during the on-time.
    // With 8 A, 10 mΩ, 2 A, D / f = 4 µs and 67 µF this is 0.08 + 0.12, about 0.2 V.
    f.ripple = p.Isp * n.value("ESR") + Io * p.D / (p.frequency * n.value("Co"));
    const double Vr = buildQuantity(sheet, "Vr", symbol);
    const double Llk = sheet.leakage ? sheet.leakage->inductance / 1e6 : 0;
    // The leakage's energy Llk × Ipk² / 2 in each period, raised by Vc / (Vc − Vr) because the
    // reflected voltage goes on feeding the clamp while the leakage's current falls. With 20 µH, 1
    // A, 100 kHz, Vc = 150 V and Vr = 100 V it is 1 W × 3 = 3 W. It holds only for Vc above Vr,
    // and a Vr without a number makes it NaN.
    f.clampLoss = Llk * p.Ipk * p.Ipk * p.frequency / 2 * Vc / (Vc - Vr);
    return f;
}

// The sign is written for positive values too: 2.34 gives "+2.3", or "+2,3" where the symbol is a
// comma.
std::string differenceText(double percent, DecimalSymbol symbol) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%+.1f", percent);
    std::string out(digits);
    if (const auto dot = out.find('.'); dot != std::string::npos)
        out.replace(dot, 1, symbol.utf8());
    return out;
}

std::vector<SimulationRow> simulationRows(const StageFigures& s, const StageFigures& c) {
    std::vector<SimulationRow> rows = {
        {"Ipk", "primary peak A", s.Ipk, c.Ipk, {}},
        {"Iv", "primary valley A", s.Iv, c.Iv, {}},
        {"Iprms", "primary RMS A", s.Iprms, c.Iprms, {}},
        {"Isrms", "secondary RMS A", s.Isrms, c.Isrms, {}},
        {"DDs", "D + Ds", s.DDs, c.DDs, {}},
        {"drainPeak", "drain peak V", s.drainPeak, c.drainPeak, {}},
        {"Vo", "output V", s.Vo, c.Vo, {}},
        {"ripple", "output ripple V p-p", s.ripple, c.ripple, {}},
        {"clampLoss", "clamp loss W", s.clampLoss, c.clampLoss, {}},
    };
    // A calculated 0, such as a valley of 0 A, has no percentage to refer to, and its row keeps
    // the empty difference.
    for (SimulationRow& r : rows)
        if (r.calculated != 0)
            r.difference = percentOff(r.simulated, r.calculated);
    return rows;
}

SimulationOutcome simulateBuild(const BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol,
                                SimulationControl* control) {
    SimulationOutcome out;
    NetlistOutcome netlists = writeNetlists(sheet, settings, symbol);
    if (netlists.refusal) {
        out.failure = *netlists.refusal;
        return out;
    }
    const double rating = settings.checks.value("switchRating");
    for (std::size_t k = 0; k < netlists.netlists.size(); ++k) {
        Netlist& n = netlists.netlists[k];
        if (control)
            control->setProgress({std::string(n.point), k, netlists.netlists.size(), 0});
        SimulatorRun run =
            control && control->cancelled()
                ? SimulatorRun{{}, "the simulation of " + std::string(n.point) + " was cancelled"}
                : runNgspice(n, settings.simulationTimeLimit, control);
        if (!run.failure)
            run.failure = unsettledOutput(n, run.waves);
        if (run.failure) {
            out.points.clear();
            out.checks.clear();
            out.failure = *run.failure;
            out.log = std::move(run.log);
            return out;
        }
        PointSimulation p;
        p.simulated = measure(n, run.waves);
        p.calculated = calculatedFigures(sheet, sheet.operatingPoints[k], n, symbol);
        p.seconds = run.seconds;
        // The last three periods, from their start.
        const double from = n.stopTime - 3 * n.period;
        const Waveforms& w = run.waves;
        for (std::size_t i = 0; i < w.time.size(); ++i)
            if (w.time[i] >= from) {
                p.lastPeriods.time.push_back(w.time[i] - from);
                p.lastPeriods.primary.push_back(w.primary[i]);
                p.lastPeriods.secondary.push_back(w.secondary[i]);
                p.lastPeriods.drain.push_back(w.drain[i]);
                p.lastPeriods.output.push_back(w.output[i]);
                p.lastPeriods.clamp.push_back(w.clamp[i]);
                p.lastPeriods.bus.push_back(w.bus[i]);
            }
        const std::string point(n.point);
        if (p.simulated.continuous != p.calculated.continuous)
            out.checks.push_back({nullptr,
                                  "simulated-mode",
                                  CheckLevel::warning,
                                  {"D", "Ds"},
                                  "at " + point + " the simulator finds the stage " +
                                      std::string(modeName(p.simulated.continuous)) + " (D + Ds " +
                                      number(p.simulated.DDs) + ") where the calculation has it " +
                                      std::string(modeName(p.calculated.continuous)) + " (D + Ds " +
                                      number(p.calculated.DDs) + ")",
                                  "the design sits near the boundary of the modes: a lower or higher "
                                  "inductance zLp moves it clear, "
                                  "and the currents and losses should be read from the simulation"});
        if (p.simulated.drainPeak > rating)
            out.checks.push_back(
                {nullptr,
                 "simulated-drain-peak",
                 CheckLevel::error,
                 {"Vdspk"},
                 "at " + point + " the simulated drain peaks at " + number(p.simulated.drainPeak) +
                     " V, above the switch's " + number(rating) + " V rating",
                 "a lower clamp ratio kc (--clamp-ratio), a lower reflected voltage Vor, less "
                 "leakage (--arrangement psp), or a switch of a higher rating (--switch-rating)"});
        p.netlist = std::move(n);
        out.points.push_back(std::move(p));
    }
    return out;
}

} // namespace varnesk
