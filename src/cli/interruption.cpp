/*
 * Turns SIGINT and SIGTERM into a flag to poll and a byte in a pipe to wait on. The guard's
 * constructor opens the pipe before it installs onSignal; its destructor undoes both. They share
 * file-level state, so guards must not overlap.
 */
#include "interruption.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <unistd.h>

namespace varnesk::cli {

namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read and written in a signal handler");
int wakeRead = -1;
int wakeWrite = -1;
constexpr int signals[] = {SIGINT, SIGTERM};
struct sigaction previous[std::size(signals)];

extern "C" void onSignal(int /*signal*/) {
    // write may change errno under the code that the signal broke into.
    const int saved = errno;
    requested.store(true);
    // Where the pipe could not be opened this fails with no effect, and the flag alone tells of
    // the signal.
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, "!", 1);
    errno = saved;
}

} // namespace

InterruptionGuard::InterruptionGuard() {
    requested.store(false);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted writes carry on, so that a row is written whole; the second signal takes its
    // default course.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(signals); ++i)
        ::sigaction(signals[i], &action, &previous[i]);
}

InterruptionGuard::~InterruptionGuard() {
    // Handlers are restored first, so that no later signal writes to a closed descriptor.
    for (std::size_t i = 0; i < std::size(signals); ++i)
        ::sigaction(signals[i], &previous[i], nullptr);
    for (int* fd : {&wakeRead, &wakeWrite}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool interrupted() {
    return requested.load(std::memory_order_relaxed);
}

int interruptionDescriptor() {
    return wakeRead;
}

int reportInterruption(std::uint64_t designs) {
    std::cerr << "varnesk-cli: interrupted after " << designs << (designs == 1 ? " design" : " designs")
              << '\n';
    return 130;
}

} // namespace varnesk::cli
