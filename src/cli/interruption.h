#pragma once

#include <cstdint>
#include <exception>

namespace varnesk::cli {

// SIGINT and SIGTERM while a batch or a sweep runs. While a guard lives, the first of them asks
// the run to end after the designs in hand, whose rows are written whole; a second one ends the
// process as the signal does by default.
class InterruptionGuard {
  public:
    InterruptionGuard();
    ~InterruptionGuard();
    InterruptionGuard(const InterruptionGuard&) = delete;
    InterruptionGuard& operator=(const InterruptionGuard&) = delete;
};

// Whether a signal asked the run to end.
bool interrupted();
// A descriptor that turns readable once a signal asked the run to end, for waiting on input
// beside it: a signal may reach any of the run's threads, not the one waiting.
int interruptionDescriptor();

// Thrown by a wait for input that a signal ended.
class Interrupted : public std::exception {
  public:
    const char* what() const noexcept override { return "interrupted"; }
};

// Says "varnesk-cli: interrupted after N designs" on standard error; returns the exit status of
// an interrupted run, 130 (128 + SIGINT, as a shell reports it).
int reportInterruption(std::uint64_t designs);

} // namespace varnesk::cli
