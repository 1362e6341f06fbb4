#pragma once

// The pace of the readers ahead of a pass, for the test programs that link it in place of the
// program's own (platform/files/internal/ahead_pace.h): a smaller room, a step of each thread's
// seen by the test (to delay a reader, or to act when the caller waits), where each thread stands
// last, and a watchdog that fails a test with that instead of letting it hang.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/files/files_content_ahead.h"
#include "platform/files/internal/ahead_pace.h"

namespace testing_support {

using AheadStep = platform::ahead_pace::Step;

struct AheadPace {
    std::size_t room = std::size_t{64} << 20;
    // Called at each step, on the thread that takes it; none: nothing more.
    std::function<void(AheadStep, std::size_t index)> onStep;
    std::chrono::nanoseconds freshFor = platform::ContentReadAhead::FreshFor;
};

// While one lives, the readers and their callers go at its pace; the program's otherwise.
class PaceOfReaders {
public:
    explicit PaceOfReaders(AheadPace pace);
    ~PaceOfReaders();
    PaceOfReaders(const PaceOfReaders&) = delete;
    PaceOfReaders& operator=(const PaceOfReaders&) = delete;
};

// Each thread that took a step and has not ended, with its last step and index, one a line.
std::string whereabouts();

// While one lives, a test that has not ended within the limit fails: the watchdog prints what
// it watched and where the threads stand, and ends the test program.
class Watchdog {
public:
    Watchdog(std::string what, std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    struct Impl;
    Impl* impl_;
};

// A limit far above what a test of the readers takes, also under ThreadSanitizer on a busy
// machine.
inline constexpr std::chrono::seconds HangLimit{120};

}  // namespace testing_support
