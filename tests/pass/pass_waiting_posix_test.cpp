// A request to end the program while the pass waits for a reader ahead: the pass stops waiting,
// and the program ends by that request with the log written out. A process of its own, as the
// program ends.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "common/controls.h"
#include "tests/pass/pass_fixture.h"
#include "tests/support/ahead_pace_seam.h"

namespace pass_test {
namespace {

using testing_support::AheadStep;

struct PassWaiting : PassFixture, ::testing::Test {};

// Guards against a request to end being held back for as long as a reader takes: the reader of
// the third file is held until the pass stops its readers.
TEST_F(PassWaiting, ARequestToEndWhileThePassWaitsForAReaderEndsTheProgram) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "a single core has no readers ahead";
#if defined(__SANITIZE_THREAD__)
    // Its runtime's own thread is forked along once any test started a thread, and readers
    // started in the child, which it does not support, can then hang.
    GTEST_SKIP() << "ThreadSanitizer: threads started after a fork of a program with threads";
#endif
    constexpr std::size_t Held = 2;
    std::vector<std::string> entries;
    for (int i = 0; i < 5; ++i) {
        const auto name = "f" + std::to_string(i) + ".txt";
        data.write(name, "a needle " + name + "\r\n" + std::string(4096, 'y'));
        data.dateBack(name);
        entries.push_back(listFile(name));
    }
    t.setText(controls::txtNUM_FILE, "5");
    const pid_t child = fork();
    if (child == 0) {
        std::mutex mutex;
        std::condition_variable changed;
        bool takenUp = false;
        bool stopping = false;
        const auto set = [&](bool& flag) {
            const std::lock_guard lock(mutex);
            flag = true;
            changed.notify_all();
        };
        const auto wait = [&](const bool& flag) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return flag; });
        };
        const testing_support::PaceOfReaders pace({std::size_t{64} << 20, [&](AheadStep step, std::size_t index) {
                                                       if (step == AheadStep::TakingUp && index == Held) set(takenUp);
                                                       if (step == AheadStep::Stopping) set(stopping);
                                                       if (step == AheadStep::CallerGoesOn && index == 0) wait(takenUp);
                                                       if (step == AheadStep::Reading && index == Held) wait(stopping);
                                                       if (step == AheadStep::CallerWaits && index == Held)
                                                           raise(SIGTERM);
                                                   }});
        try {
            search();
        } catch (...) {
            std::_Exit(2);
        }
        std::_Exit(0);
    }
    // The child is watched from here, without a thread forked into it: it is ended when it hangs.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + testing_support::HangLimit;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the pass did not end within " << testing_support::HangLimit.count() << " s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(log(), section(shown(entries[0])) + record("a needle f0.txt") + section(shown(entries[1])) +
                         record("a needle f1.txt"));
}

}  // namespace
}  // namespace pass_test
