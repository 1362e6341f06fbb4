#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>

#include "platform/program/stop_requests.h"

namespace platform {

namespace {

constexpr std::array Requests{SIGTERM, SIGINT, SIGHUP};

// The signal may land on any of the program's threads, the readers' too, while the pass reads the
// flag on its own: a lock-free atomic is both async-signal-safe and free of a data race.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::array<struct sigaction, Requests.size()> previous{};

// Async-signal-safe: it only stores the signal's number.
extern "C" void markRequest(int signal) { caught = signal; }

bool wasIgnored(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

}  // namespace

DeferredStop::DeferredStop() {
    caught = 0;
    struct sigaction marking {};
    marking.sa_handler = markRequest;
    sigemptyset(&marking.sa_mask);
    // Interrupted system calls go on: the pass notices the request between two lines.
    marking.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Requests.size(); ++i) {
        sigaction(Requests[i], nullptr, &previous[i]);
        if (!wasIgnored(previous[i])) sigaction(Requests[i], &marking, nullptr);
    }
}

DeferredStop::~DeferredStop() {
    for (std::size_t i = 0; i < Requests.size(); ++i) sigaction(Requests[i], &previous[i], nullptr);
    caught = 0;
}

bool DeferredStop::requested() const { return caught != 0; }

void DeferredStop::endIfRequested() {
    const int signal = caught;
    if (signal == 0) return;
    // The program ends by the signal itself, as it would have without the deferral, so whoever
    // started it sees why it ended.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    sigset_t just{};
    sigemptyset(&just);
    sigaddset(&just, signal);
    sigprocmask(SIG_UNBLOCK, &just, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}

}  // namespace platform
