/*
 * Redraws a single line in place on standard error, using a carriage return and the escape
 * sequence that clears to the end of the line. An update passes two gates before it formats
 * anything: the terminal test made once at construction, and the steady-clock time in next_, so
 * frequent calls cost little. clear() erases the line only when an update has drawn one since the
 * last clear.
 */
#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace varnesk::cli {

namespace {
constexpr auto firstShown = std::chrono::seconds(1);
constexpr auto redrawEvery = std::chrono::milliseconds(250);

void writeStandardError(const std::string& text) {
    // Nothing to do when it fails: the line is only a courtesy.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
}
} // namespace

std::string clockText(double seconds) {
    // Rounding comes before the split into units, so 59.6 becomes 60 and prints as 1:00, not 0:60.
    // A negative duration counts as 0, and 3725 gives 1:02:05.
    const auto total = static_cast<std::uint64_t>(std::llround(std::max(seconds, 0.0)));
    char text[48];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(total / 3600),
                      static_cast<unsigned long long>(total / 60 % 60),
                      static_cast<unsigned long long>(total % 60));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(total / 60),
                      static_cast<unsigned long long>(total % 60));
    return text;
}

Progress::Progress(std::optional<std::uint64_t> total)
    : enabled_(::isatty(STDERR_FILENO) == 1), total_(total), start_(Clock::now()),
      next_(start_ + firstShown) {}

void Progress::update(std::uint64_t done, double inputDone) {
    if (!enabled_)
        return;
    const Clock::time_point now = Clock::now();
    if (now < next_)
        return;
    next_ = now + redrawEvery;
    // next_ starts one second after start_, so elapsed is at least that here and the division
    // below cannot be by zero.
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = static_cast<double>(done) / elapsed;
    std::string line = "\r";
    line.append(std::to_string(done));
    if (total_)
        line.append(" of ").append(std::to_string(*total_));
    line.append(" designs, ").append(std::to_string(std::llround(rate))).append(" a second");
    double fraction = -1;
    if (total_ && *total_ > 0)
        fraction = static_cast<double>(done) / static_cast<double>(*total_);
    else if (inputDone > 0)
        fraction = std::min(inputDone, 1.0);
    // The time left is the elapsed time scaled by what remains over what is done: 30 s at a
    // fraction of 0.25 gives 30 * 0.75 / 0.25 = 90 s, shown as 1:30. A fraction of 0 or the
    // unknown -1 allows no estimate, so that part is left out.
    if (fraction > 0)
        line.append(", ").append(clockText(elapsed * (1 - fraction) / fraction)).append(" left");
    // Clears the rest of a longer line drawn before.
    line += "\x1b[K";
    writeStandardError(line);
    shown_ = true;
}

void Progress::clear() {
    if (!shown_)
        return;
    writeStandardError("\r\x1b[K");
    shown_ = false;
}

} // namespace varnesk::cli
