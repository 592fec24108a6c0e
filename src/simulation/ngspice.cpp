#include "simulation/simulator.h"

#include "number/numbertext.h"

#include <ngspice/sharedspice.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

void command(const char* text) {
    std::string copy(text);
    ngSpice_Command(copy.data());
}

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
        return text.find("rror") != std::string::npos || text.find("too small") != std::string::npos ||
               text.find("singular") != std::string::npos;
    };
    while (std::getline(lines, line)) {
        const bool fromErrors = line.starts_with("stderr ");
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

// The one ngspice of the process, through its shared library.
class NgspiceSimulator final : public CircuitSimulator {
  public:
    SimulatorRun run(const Netlist& netlist, double timeLimit, SimulationControl* control) override;
};

} // namespace

void initialiseSimulator() {
    (void)started();
}

SimulatorRun NgspiceSimulator::run(const Netlist& netlist, double timeLimit, SimulationControl* control) {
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
CircuitSimulator& ngspiceSimulator() {
    static NgspiceSimulator simulator;
    return simulator;
}

} // namespace varnesk
