/*
 * Notes where each reader thread stands and lets a test set the pace. A call to at() stores the
 * step in the calling thread's own record and then runs the hook of the current AheadPace;
 * contentRoom() and freshFor() read the same pace, or fall back to defaults when none is set. The
 * records are shared through one mutex-guarded list, which whereabouts() turns into text. A
 * Watchdog that runs out of time prints that text and ends the process.
 */
#include "tests/support/ahead_pace_seam.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

// Linked into the test programs of the readers in place of the program's own pace. The record of
// where each thread stands is kept in relaxed atomics of the thread's own, so that noting a step
// adds no order between the threads that ThreadSanitizer would take for their own.

namespace testing_support {

namespace {

struct Whereabouts {
    // Stays -1 until the thread's first step is stored; whereabouts() leaves such a record out.
    std::atomic<int> step{-1};
    std::atomic<std::size_t> index{0};
    std::atomic<long long> since{0};  // steady clock, milliseconds
    std::string thread;
};

std::mutex& recordsMutex() {
    static std::mutex mutex;
    return mutex;
}
std::deque<Whereabouts>& records() {
    // A deque keeps its elements in place when it grows at the end, so the pointer each thread
    // holds stays valid. Records are not removed when a thread ends.
    static std::deque<Whereabouts> all;
    return all;
}

long long nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Whereabouts& ownRecord() {
    // The lock is taken only at a thread's first step, to add the record and write its id. Later
    // steps go straight through the pointer and touch no mutex.
    thread_local Whereabouts* own = [] {
        const std::lock_guard lock(recordsMutex());
        auto& record = records().emplace_back();
        std::ostringstream id;
        id << std::this_thread::get_id();
        record.thread = id.str();
        return &record;
    }();
    return *own;
}

const char* stepName(int step) {
    switch (static_cast<AheadStep>(step)) {
    case AheadStep::TakingUp: return "took up, opening";
    case AheadStep::WaitingToRead: return "waiting for room to read";
    case AheadStep::Reading: return "reading";
    case AheadStep::HandedOver: return "handed over";
    case AheadStep::Idle: return "waiting for a file to take up";
    case AheadStep::Done: return "ended";
    case AheadStep::CallerWaits: return "the caller, waiting for";
    case AheadStep::CallerGoesOn: return "the caller, working on";
    case AheadStep::Stopping: return "the caller, stopping the readers after";
    }
    return "?";
}

std::atomic<const AheadPace*> current{nullptr};

}  // namespace

PaceOfReaders::PaceOfReaders(AheadPace pace) { current = new AheadPace(std::move(pace)); }
// The pointer is cleared before the pace is deleted, so later steps find none. A thread already in
// a hook still uses the old pace, so the readers must have ended before this runs.
PaceOfReaders::~PaceOfReaders() { delete current.exchange(nullptr); }

std::string whereabouts() {
    const std::lock_guard lock(recordsMutex());
    std::string text;
    const auto now = nowMilliseconds();
    for (const auto& record : records()) {
        const auto step = record.step.load(std::memory_order_relaxed);
        if (step < 0 || step == static_cast<int>(AheadStep::Done)) continue;
        text += "  thread " + record.thread + ": " + stepName(step) + " file " +
                std::to_string(record.index.load(std::memory_order_relaxed)) + " for " +
                std::to_string(now - record.since.load(std::memory_order_relaxed)) + " ms\n";
    }
    return text.empty() ? "  no thread of the readers at work\n" : text;
}

struct Watchdog::Impl {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watcher;
};

Watchdog::Watchdog(std::string what, std::chrono::seconds limit) : impl_(new Impl) {
    impl_->watcher = std::thread([this, what = std::move(what), limit] {
        std::unique_lock lock(impl_->mutex);
        // The predicate is tested before waiting too, so a test that ends before this thread gets
        // here is not missed. False means the limit passed with done still unset.
        if (impl_->ended.wait_for(lock, limit, [this] { return impl_->done; })) return;
        const auto text = "[  FAILED  ] " + what + ": did not end within " + std::to_string(limit.count()) +
                          " s; where the threads stand:\n" + whereabouts();
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
        // Ends the process without running destructors or exit handlers, which could wait on the
        // very threads that hang.
        std::_Exit(1);
    });
}

Watchdog::~Watchdog() {
    {
        const std::lock_guard lock(impl_->mutex);
        impl_->done = true;
    }
    impl_->ended.notify_all();
    // Joined outside the lock, because the watcher must take the mutex again to wake, and before
    // the delete, because it still uses impl_.
    impl_->watcher.join();
    delete impl_;
}

}  // namespace testing_support

namespace platform::ahead_pace {

void at(Step step, std::size_t index) {
    auto& own = testing_support::ownRecord();
    own.step.store(static_cast<int>(step), std::memory_order_relaxed);
    own.index.store(index, std::memory_order_relaxed);
    own.since.store(testing_support::nowMilliseconds(), std::memory_order_relaxed);
    // The step is recorded before the hook runs, so a thread held up inside onStep already shows
    // the step it is held at.
    if (const auto* pace = testing_support::current.load(); pace != nullptr && pace->onStep) pace->onStep(step, index);
}

std::size_t contentRoom() {
    const auto* pace = testing_support::current.load();
    return pace != nullptr ? pace->room : std::size_t{64} << 20;
}

std::chrono::nanoseconds freshFor() {
    const auto* pace = testing_support::current.load();
    return pace != nullptr ? pace->freshFor : platform::ContentReadAhead::FreshFor;
}

}  // namespace platform::ahead_pace
