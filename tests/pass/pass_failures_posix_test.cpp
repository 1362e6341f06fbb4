// Failures that need a process of their own: a limit set on the process, or privileges dropped,
// so that a file fails the way a full disk or a read-only file does, for root too.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <string>

#include "tests/pass/pass_fixture.h"
#include "tests/support/child_process.h"

namespace {
// The largest block the allocator of this test program hands out: a child process lowers it to
// run short of memory for a large block, as it would when memory runs out, however much memory
// the tests before it freed and left to the allocator for reuse.
std::atomic<std::size_t> largestAllocation{std::numeric_limits<std::size_t>::max()};
}  // namespace

// A sanitizer brings its own allocator, which this one would stand in front of.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

void* operator new(std::size_t size) {
    if (size <= largestAllocation.load(std::memory_order_relaxed)) {
        if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    }
    throw std::bad_alloc();
}
// GCC takes the free of what this operator new gave for a mismatch.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

namespace pass_test {
namespace {

struct PassFailures : PassFixture, ::testing::Test {
    // Runs a replace pass in a child process after limit() has set the child up, and returns the
    // child's journal.
    std::string replaceInChild(const std::function<void()>& limit, const std::string& replacement) {
        return inChild(limit, [&] { replace(replacement); });
    }

    // Runs act in a child process after limit() has set the child up, and returns the child's
    // journal.
    std::string inChild(const std::function<void()>& limit, const std::function<void()>& act) {
        return testing_support::textFromChild([&] {
            limit();
            act();
            return t.journal();
        });
    }
};

using testing_support::dropFileAccessOverride;

TEST_F(PassFailures, ReadOnlyFileIsReportedAndLeftUnchangedWithItsBackupMade) {
    const std::string original = "needle\r\nsecond\n";
    data.write("ro.txt", original);
    ASSERT_EQ(chmod((data / "ro.txt").c_str(), 0444), 0);
    const auto entry = listFile("ro.txt");

    const auto journal = replaceInChild(dropFileAccessOverride, "pin");

    EXPECT_EQ(journal, passJournal(readError(shown(entry))));
    EXPECT_EQ(data.read("ro.txt"), original);
    EXPECT_EQ(backup("ro.tx_"), original);
    EXPECT_EQ(log(), "") << "a file the pass could not open has no section";
}

// The rewrite grows by three bytes on each of the first lines; under a file-size limit equal to
// the file's size (the backup just fits) the writing fails some way into the unchanged lines.
TEST_F(PassFailures, WriteFailureInTheMiddleRestoresTheFileFromItsBackup) {
    std::string original;
    for (int line = 0; line < 20000; ++line) original += "needle\r";
    for (int line = 0; line < 40000; ++line) original += "riga\r";
    data.write("big.txt", original);
    data.write("after.txt", "needle");
    const auto entry = listFile("big.txt");
    const auto after = listFile("after.txt");
    const auto limit = [size = original.size()] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit fileSize{};
        getrlimit(RLIMIT_FSIZE, &fileSize);
        fileSize.rlim_cur = size;
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) std::_Exit(3);
    };

    const auto journal = replaceInChild(limit, "pinpinpin");

    const auto copy = t.programFolder() + "\\big.tx_";
    const auto report = "Errore in scrittura file " + shown(entry) + "\r\r ERR= 61 - Disk full (File too large)\r\r" +
                        "File ripristinato dalla copia " + copy;
    EXPECT_EQ(journal, passJournal("beep\n" + box(report)));
    EXPECT_TRUE(data.read("big.txt") == original) << "restored byte for byte";
    EXPECT_TRUE(backup("big.tx_") == original);
    EXPECT_EQ(data.read("after.txt"), "pinpinpin") << "the pass goes on";
    std::string records;
    for (int line = 0; line < 20000; ++line) records += record("pinpinpin");
    // Written with the file after it, the file fails once both sections are in the log.
    EXPECT_TRUE(log() == section(shown(entry)) + records + section(shown(after)) + record("pinpinpin") +
                             section(shown(entry)) + record("FILE RIPRISTINATO DALLA COPIA - Copia: " + copy))
        << "a section of the file put back says so";
}

// Guards against a line too long for the memory left ending the program or leaving its file half
// rewritten: that file is put back and reported like a write failure, and the pass goes on.
TEST_F(PassFailures, NoMemoryForAHugeLineRestoresTheFileAndThePassGoesOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer brings its own allocator";
#endif
    const auto original = "needle\r\n" + std::string(16 << 20, 'x') + "\r\nneedle\r\n";
    data.write("huge.txt", original);
    data.write("after.txt", "needle");
    const auto entry = listFile("huge.txt");
    const auto after = listFile("after.txt");
    t.setText(controls::Text2, "pin");
    t.setEnabled(controls::Command8, true);
    t.onClick(controls::Command8, [this](int) { commands.Command8_Click(); });
    const auto limit = [] {
        // The memory left is 8 MiB in one piece, whatever the tests before left to the allocator.
        largestAllocation = 8 << 20;
    };

    const auto journal = inChild(limit, [this] {
        if (!t.click(controls::Command8)) std::_Exit(4);
    });

    const auto report = "Errore in scrittura file " + shown(entry) + "\r\r ERR= 7 - Out of memory\r\r" +
                        "File ripristinato dalla copia " + t.programFolder() + "\\huge.tx_";
    EXPECT_EQ(journal, passJournal("beep\n" + box(report)));
    EXPECT_TRUE(data.read("huge.txt") == original) << "restored byte for byte";
    EXPECT_TRUE(backup("huge.tx_") == original);
    EXPECT_EQ(data.read("after.txt"), "pin") << "the pass goes on";
    EXPECT_EQ(log(), section(shown(entry)) + record("pin") +
                         record("FILE RIPRISTINATO DALLA COPIA - Copia: " + t.programFolder() + "\\huge.tx_") +
                         section(shown(after)) + record("pin"))
        << "the log holds what was done before, and that the file was put back";
}

}  // namespace
}  // namespace pass_test
