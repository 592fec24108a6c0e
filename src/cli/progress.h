#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace varnesk::cli {

// The progress line of a long run on standard error: designs done (of the total, where
// known), designs per second and the time left. Shown only on a terminal, only once the run
// has lasted a second, redrawn a few times a second and cleared at the end.
class Progress {
  public:
    explicit Progress(std::optional<std::uint64_t> total);
    ~Progress() { clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // `inputDone`: the share of the input read, where the total is not known (< 0: unknown).
    void update(std::uint64_t done, double inputDone = -1);
    // Removes the line, so that what follows on standard error starts on a clean line.
    void clear();

  private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    std::optional<std::uint64_t> total_;
    Clock::time_point start_;
    Clock::time_point next_;
    bool shown_ = false;
};

// "1:05", "12:00:07": a duration in whole seconds.
std::string clockText(double seconds);

} // namespace varnesk::cli
