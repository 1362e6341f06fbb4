// Whole files read ahead on threads of their own: handed out as they are at their turn, or as read
// for a search that was not held up, or left to the caller to read itself.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/files_content_ahead.h"
#include "platform/text/text.h"
#include "tests/support/ahead_pace_seam.h"
#include "tests/support/encoded_text.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::AheadUse;
using platform::ContentReadAhead;
using platform::TextEncoding;
using testing_support::AheadPace;
using testing_support::AheadStep;
using testing_support::TempDir;

bool readersToBeHad() { return std::thread::hardware_concurrency() > 1; }

const char* nameOf(AheadUse use) { return use == AheadUse::Search ? "Search" : "Rewrite"; }

// The files the readers have handed over, told by their pace; then act, on the reader's thread,
// at every step.
class Handed {
public:
    explicit Handed(std::function<void(AheadStep, std::size_t)> act = {},
                    std::chrono::nanoseconds freshFor = ContentReadAhead::FreshFor)
        : act_(std::move(act)),
          pace_(AheadPace{std::size_t{64} << 20,
                          [this](AheadStep step, std::size_t index) {
                              if (step == AheadStep::HandedOver) {
                                  const std::lock_guard lock(mutex_);
                                  handed_.insert(index);
                                  changed_.notify_all();
                              }
                              if (act_) act_(step, index);
                          },
                          freshFor}) {}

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

class EachUse : public testing::TestWithParam<AheadUse> {};

// Files of every kind and encoding a reader meets, each read ahead and handed out as lines with
// what it found in them.
TEST_P(EachUse, HandsOutEachFileWholeWithItsEncodingAndFirstOccurrence) {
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
    ContentReadAhead ahead(paths, "needle", GetParam());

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
        const auto identity = layer.identity(paths[i]);
        ASSERT_TRUE(identity) << files[i].name;
        EXPECT_EQ(read->identity.node, identity->node) << files[i].name;
        // A search's may leave the device untold, where the host tells it only at a cost.
        if (GetParam() == AheadUse::Rewrite || read->identity.device != 0) {
            EXPECT_EQ(read->identity.device, identity->device) << files[i].name;
        }
    }
}

// A file just written may be written again unseen within a step of the clock; a file that is not
// one to read, a path other than the one read, and an index gone past are all the caller's.
TEST_P(EachUse, LeavesToTheCallerWhatItCannotVouchFor) {
    if (!readersToBeHad()) GTEST_SKIP() << "a single core has no readers ahead";
    TempDir dir;
    dir.write("old.txt", "old");
    dir.dateBack("old.txt");
    dir.write("new.txt", "new");
    dir.makeFolder("folder");
    const std::vector<std::string> paths{dir.system("new.txt"), dir.system("folder"), dir.system("missing.txt"),
                                         dir.system("old.txt"), dir.system("old.txt")};
    Handed handed;
    ContentReadAhead ahead(paths, "needle", GetParam());
    for (std::size_t i = 0; i < paths.size(); ++i) handed.await(i);

    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(ahead.take(i, paths[i])) << paths[i];
    EXPECT_FALSE(ahead.take(3, dir.system("other.txt")));
    EXPECT_FALSE(ahead.take(3, paths[3])) << "taken already";
    EXPECT_TRUE(ahead.take(4, paths[4]));
}

INSTANTIATE_TEST_SUITE_P(ContentReadAhead, EachUse, testing::Values(AheadUse::Search, AheadUse::Rewrite),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

struct ChangeAfterReading {
    const char* name;
    std::function<void(const TempDir&)> change;
};

void PrintTo(const ChangeAfterReading& change, std::ostream* out) { *out << change.name; }

// How the caller stands when the file's turn comes.
enum class Caller {
    Rewriting,
    SearchingHeldUp,     // it waited for the user since the file was read
    SearchingLongAfter,  // longer than FreshFor after the file was taken up
    Searching,           // at once
};

void PrintTo(Caller caller, std::ostream* out) {
    constexpr const char* names[] = {"Rewriting", "SearchingHeldUp", "SearchingLongAfter", "Searching"};
    *out << names[static_cast<int>(caller)];
}

class ChangedAfterReading : public testing::TestWithParam<std::tuple<ChangeAfterReading, Caller>> {};

// Guards against serving what a file held before another program wrote it: whatever happened to
// it after it was read, a rewrite, and a search that waited for the user or came long after, read
// it themselves at its turn. A search at once takes it as read, as it would read it at one moment.
TEST_P(ChangedAfterReading, IsLeftToItsTurnUnlessASearchComesAtOnce) {
    if (!readersToBeHad()) GTEST_SKIP() << "a single core has no readers ahead";
    const auto& [change, caller] = GetParam();
    TempDir dir;
    dir.write("first.txt", "first");
    dir.write("file.txt", "old needle");
    for (const auto* name : {"first.txt", "file.txt"}) dir.dateBack(name);
    // The time a file read for a search stays fresh, set far from what the test takes.
    const auto freshFor = caller == Caller::SearchingLongAfter ? std::chrono::milliseconds(1) : std::chrono::hours(1);
    Handed handed({}, freshFor);
    ContentReadAhead ahead({dir.system("first.txt"), dir.system("file.txt")}, "needle",
                           caller == Caller::Rewriting ? AheadUse::Rewrite : AheadUse::Search);
    handed.await(1);

    change.change(dir);
    if (caller == Caller::SearchingHeldUp) ahead.lookAgainAtTheirTurns();
    if (caller == Caller::SearchingLongAfter) std::this_thread::sleep_for(std::chrono::milliseconds(2));

    EXPECT_TRUE(ahead.take(0, dir.system("first.txt")));
    const auto read = ahead.take(1, dir.system("file.txt"));
    if (caller == Caller::Searching) {
        ASSERT_TRUE(read);
        EXPECT_EQ(std::string(read->bytes.begin(), read->bytes.end()), "old needle");
    } else {
        EXPECT_FALSE(read);
    }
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
    testing::Combine(
        testing::Values(
            ChangeAfterReading{"RewrittenInPlaceToTheSameSize", [](const TempDir& d) { d.write("file.txt", "new needle"); }},
            ChangeAfterReading{"Grown", [](const TempDir& d) { d.write("file.txt", "old needle and more"); }},
            ChangeAfterReading{"ReplacedByAnotherOfTheSameSizeAndTime", replaceKeepingSizeAndTime},
            ChangeAfterReading{"Removed", [](const TempDir& d) { std::filesystem::remove(d / "file.txt"); }}),
        testing::Values(Caller::Rewriting, Caller::SearchingHeldUp, Caller::SearchingLongAfter, Caller::Searching)),
    [](const auto& info) {
        std::ostringstream name;
        PrintTo(std::get<1>(info.param), &name);
        return std::get<0>(info.param).name + std::string("_") + name.str();
    });
// clang-format on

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
    const ContentReadAhead ahead(paths, "needle", AheadUse::Search);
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
        ContentReadAhead ahead({dir.system("held.txt")}, "needle", AheadUse::Search);
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return reading; });
        }
        EXPECT_FALSE(ahead.take(0, dir.system("held.txt"), [&] { return ++calls < 3; }));
    }
    EXPECT_EQ(calls, 3);
}

}  // namespace
