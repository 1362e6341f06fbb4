// Whole files read ahead on threads of their own: handed out as they are at their turn, or left to
// the caller to read itself.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/files_content_ahead.h"
#include "platform/text/text.h"
#include "tests/support/ahead_pace_seam.h"
#include "tests/support/encoded_text.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::ContentReadAhead;
using platform::TextEncoding;
using testing_support::AheadPace;
using testing_support::AheadStep;
using testing_support::TempDir;

bool readersToBeHad() { return std::thread::hardware_concurrency() > 1; }

// The files the readers have handed over, told by their pace; then act, on the reader's thread,
// at every step.
class Handed {
public:
    explicit Handed(std::function<void(AheadStep, std::size_t)> act = {})
        : act_(std::move(act)), pace_(AheadPace{std::size_t{64} << 20, [this](AheadStep step, std::size_t index) {
                                                    if (step == AheadStep::HandedOver) {
                                                        const std::lock_guard lock(mutex_);
                                                        handed_.insert(index);
                                                        changed_.notify_all();
                                                    }
                                                    if (act_) act_(step, index);
                                                }}) {}

    // Waits until the readers have handed over the file at index, read or left to its turn.
    void await(std::size_t index) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return handed_.count(index) > 0; });
    }

private:
    std::function<void(AheadStep, std::size_t)> act_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::size_t> handed_;
    testing_support::PaceOfReaders pace_;  // last: its steps use the members above
};

struct Written {
    Written(const char* n, std::string b, TextEncoding e = TextEncoding::Utf8, std::optional<std::string> l = {})
        : name(n), bytes(std::move(b)), encoding(e), lines(std::move(l)) {}

    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::optional<std::string> lines;  // as handed out, when not the bytes themselves
};

// Files of every kind and encoding a reader meets, each read ahead and handed out as lines with
// what it found in them.
TEST(ContentReadAhead, HandsOutEachFileWholeWithItsEncodingAndFirstOccurrence) {
    if (!readersToBeHad()) GTEST_SKIP() << "a single core has no readers ahead";
    TempDir dir;
    using testing_support::utf16Be;
    using testing_support::utf16Le;
    const std::vector<Written> files{
        {"empty.txt", ""},
        {"plain.txt", "hay\r\nstraw\r\n"},
        {"found.txt", "hay\r\nNeedle and needle\nstraw"},
        {"binary.dat", std::string("needle\0x", 8), TextEncoding::NotText},
        {"big.txt", std::string(300000, 'y') + "\rnEEDLE"},
        {"accents.txt", "città NEEDLE"},
        {"marked.txt", "\xEF\xBB\xBFhay needle", TextEncoding::Utf8WithMark, "hay needle"},
        {"latin.txt", testing_support::windows1252("città NEEDLE"), TextEncoding::CodePage},
        {"wide.txt", utf16Le("città\r\n𝄞 NEEDLE"), TextEncoding::Utf16Le, "città\r\n𝄞 NEEDLE"},
        {"wide-be.txt", utf16Be("hay\nneedle"), TextEncoding::Utf16Be, "hay\nneedle"}};
    std::vector<std::string> paths;
    for (const auto& file : files) {
        dir.write(file.name, file.bytes);
        dir.dateBack(file.name);
        paths.push_back(dir.system(file.name));
    }
    Handed handed;
    ContentReadAhead ahead(paths, "needle");

    for (std::size_t i = 0; i < files.size(); ++i) {
        handed.await(i);
        auto read = ahead.take(i, paths[i]);
        ASSERT_TRUE(read) << files[i].name;
        const auto& lines = files[i].lines.value_or(files[i].bytes);
        EXPECT_EQ(std::string(read->bytes.begin(), read->bytes.end()), lines) << files[i].name;
        EXPECT_EQ(read->encoding, files[i].encoding) << files[i].name;
        const auto found =
            files[i].encoding == TextEncoding::NotText
                ? std::nullopt
                : platform::CaseBlindMatcher("needle", platform::charactersOf(files[i].encoding)).find(lines);
        EXPECT_EQ(read->firstOccurrence, found ? std::optional(found->start) : std::nullopt) << files[i].name;
        platform::FileSystem layer;
        EXPECT_EQ(read->identity, layer.identity(paths[i])) << files[i].name;
    }
}

struct ChangeAfterReading {
    const char* name;
    std::function<void(const TempDir&)> change;
};

void PrintTo(const ChangeAfterReading& change, std::ostream* out) { *out << change.name; }

class ChangedAfterReading : public testing::TestWithParam<ChangeAfterReading> {};

// Guards against serving what a file held before another program wrote it: whatever happened to
// it after it was read, the caller reads it itself at its turn.
TEST_P(ChangedAfterReading, IsLeftToItsTurn) {
    if (!readersToBeHad()) GTEST_SKIP() << "a single core has no readers ahead";
    TempDir dir;
    dir.write("first.txt", "first");
    dir.write("file.txt", "old needle");
    for (const auto* name : {"first.txt", "file.txt"}) dir.dateBack(name);
    Handed handed;
    ContentReadAhead ahead({dir.system("first.txt"), dir.system("file.txt")}, "needle");
    handed.await(1);

    GetParam().change(dir);

    EXPECT_TRUE(ahead.take(0, dir.system("first.txt")));
    EXPECT_FALSE(ahead.take(1, dir.system("file.txt")));
}

// Another file of the same size and time put in the file's place, as an editor saves.
void replaceKeepingSizeAndTime(const TempDir& dir) {
    const auto time = std::filesystem::last_write_time(dir / "file.txt");
    dir.write("saved.txt", "new needle");
    std::filesystem::last_write_time(dir / "saved.txt", time);
    std::filesystem::rename(dir / "saved.txt", dir / "file.txt");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ContentReadAhead, ChangedAfterReading,
    testing::Values(
        ChangeAfterReading{"RewrittenInPlaceToTheSameSize", [](const TempDir& d) { d.write("file.txt", "new needle"); }},
        ChangeAfterReading{"Grown", [](const TempDir& d) { d.write("file.txt", "old needle and more"); }},
        ChangeAfterReading{"ReplacedByAnotherOfTheSameSizeAndTime", replaceKeepingSizeAndTime},
        ChangeAfterReading{"Removed", [](const TempDir& d) { std::filesystem::remove(d / "file.txt"); }}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// A file just written may be written again unseen within a step of the clock; a file that is not
// one to read, a path other than the one read, and an index gone past are all the caller's.
TEST(ContentReadAhead, LeavesToTheCallerWhatItCannotVouchFor) {
    if (!readersToBeHad()) GTEST_SKIP() << "a single core has no readers ahead";
    TempDir dir;
    dir.write("old.txt", "old");
    dir.dateBack("old.txt");
    dir.write("new.txt", "new");
    dir.makeFolder("folder");
    const std::vector<std::string> paths{dir.system("new.txt"), dir.system("folder"), dir.system("missing.txt"),
                                         dir.system("old.txt"), dir.system("old.txt")};
    Handed handed;
    ContentReadAhead ahead(paths, "needle");
    for (std::size_t i = 0; i < paths.size(); ++i) handed.await(i);

    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(ahead.take(i, paths[i])) << paths[i];
    EXPECT_FALSE(ahead.take(3, dir.system("other.txt")));
    EXPECT_FALSE(ahead.take(3, paths[3])) << "taken already";
    EXPECT_TRUE(ahead.take(4, paths[4]));
}

// Readers stopped with most of a long list unread end at once.
TEST(ContentReadAhead, StopsWithFilesStillToRead) {
    if (!readersToBeHad()) GTEST_SKIP() << "a single core has no readers ahead";
    const testing_support::Watchdog watchdog("ContentReadAhead.StopsWithFilesStillToRead", testing_support::HangLimit);
    TempDir dir;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < 2 * ContentReadAhead::MostFilesAhead; ++i) {
        const auto name = "f" + std::to_string(i) + ".txt";
        dir.write(name, "needle " + name);
        dir.dateBack(name);
        paths.push_back(dir.system(name));
    }
    Handed handed;
    const ContentReadAhead ahead(paths, "needle");
    handed.await(ContentReadAhead::MostFilesAhead - 1);
}

// Guards against a caller that waits on a reader losing its window: while it waits it is called
// back, and it may stop waiting; the readers still stop.
TEST(ContentReadAhead, ACallerThatStopsWaitingGetsNothingAndTheReadersStop) {
    if (!readersToBeHad()) GTEST_SKIP() << "a single core has no readers ahead";
    const testing_support::Watchdog watchdog("ContentReadAhead.ACallerThatStopsWaiting", testing_support::HangLimit);
    TempDir dir;
    dir.write("held.txt", std::string(4096, 'y') + "needle");
    dir.dateBack("held.txt");
    std::mutex mutex;
    std::condition_variable changed;
    bool reading = false;
    bool stopping = false;
    Handed handed([&](AheadStep step, std::size_t) {
        std::unique_lock lock(mutex);
        if (step == AheadStep::Stopping) {
            stopping = true;
            changed.notify_all();
        } else if (step == AheadStep::Reading) {
            reading = true;
            changed.notify_all();
            changed.wait(lock, [&] { return stopping; });
        }
    });
    int calls = 0;
    {
        ContentReadAhead ahead({dir.system("held.txt")}, "needle");
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return reading; });
        }
        EXPECT_FALSE(ahead.take(0, dir.system("held.txt"), [&] { return ++calls < 3; }));
    }
    EXPECT_EQ(calls, 3);
}

}  // namespace
