// Passes over lists of every shape the readers ahead meet: files at a third, a half, once and
// twice their room, from one file to three hundred, files that grow, shrink, vanish or are
// replaced before their turn, a pass stopped by Escape halfway, and random sizes and delays. Each
// runs the real pass over real files under a watchdog: a pass that waits for ever fails with
// where the threads stand.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/controls.h"
#include "tests/pass/pass_fixture.h"
#include "tests/support/ahead_pace_seam.h"

namespace pass_test {
namespace {

namespace fs = std::filesystem;
using testing_support::AheadPace;
using testing_support::AheadStep;
using testing_support::PaceOfReaders;
using testing_support::Watchdog;

// The readers' room in these tests: a few files of some tens of kilobytes fill it.
constexpr std::size_t Room = 96 * 1024;

enum class Change { None, Grow, Shrink, Vanish, Replace, Escape };

constexpr const char* StoppedRecord = "ELABORAZIONE INTERROTTA DALL'UTENTE (Esc)";
constexpr const char* StoppedBox = "Elaborazione interrotta dall'utente !";

// A file's content of size bytes (at least its first line): a line with the search text naming
// it, then lines without.
std::string content(const std::string& mark, std::size_t size) {
    auto text = "needle " + mark + "\r\n";
    const std::string filler = std::string(62, 'y') + "\r\n";
    while (text.size() < size) text += filler;
    text.resize(std::max(size, mark.size() + 9));
    return text;
}

std::string replaced(std::string text) {
    for (auto at = text.find("needle"); at != std::string::npos; at = text.find("needle", at + 3)) {
        text.replace(at, 6, "pin");
    }
    return text;
}

// The lines of a text that hold the search text, each as the log records it.
std::string foundRecords(const std::string& text, bool replace) {
    std::string records;
    for (auto at = text.find("needle"); at != std::string::npos; at = text.find("needle", at + 1)) {
        const auto start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
        const auto end = text.find_first_of("\r\n", at);
        const auto line = text.substr(start, end - start);
        records += record(replace ? replaced(line) : line);
        at = end == std::string::npos ? text.size() : end;
        if (at >= text.size()) break;
    }
    return records;
}

struct ListShape : PassFixture {
    struct File {
        std::string name;
        std::string entry;
        std::string text;  // as it is at its turn; empty with gone
        bool gone = false;
    };

    // Lists count files saved a while ago, the i-th of sizes[i % sizes.size()] bytes.
    void listSaved(std::size_t count, const std::vector<std::size_t>& sizes) {
        for (std::size_t i = 0; i < count; ++i) {
            File file;
            file.name = "f" + std::to_string(i) + ".txt";
            file.text = content(std::to_string(i), sizes[i % sizes.size()]);
            data.write(file.name, file.text);
            data.dateBack(file.name);
            file.entry = listFile(file.name);
            files.push_back(std::move(file));
        }
        t.setText(controls::txtNUM_FILE, std::to_string(count));
    }

    void change(File& file, Change how) {
        switch (how) {
        case Change::Grow:
            file.text += "needle grown\r\n";
            data.write(file.name, file.text);
            return;
        case Change::Shrink:
            file.text = "needle shrunk\r\n";
            data.write(file.name, file.text);
            return;
        case Change::Vanish:
            fs::remove(data / file.name);
            file.gone = true;
            return;
        case Change::Replace: {
            // Another file of the same size and time, put in its place as an editor saves.
            const auto time = fs::last_write_time(data / file.name);
            file.text = content("new " + file.name, file.text.size());
            data.write("saved.tmp", file.text);
            fs::last_write_time(data / "saved.tmp", time);
            testing_support::renameOver(data / "saved.tmp", data / file.name);
            return;
        }
        case Change::None:
        case Change::Escape: return;
        }
    }

    // Runs the pass as a click does, so that Escape reaches it.
    void runPass(bool replace) {
        const auto button = replace ? controls::Command8 : controls::Command1;
        if (replace) t.setText(controls::Text2, "pin");
        t.setEnabled(button, true);
        t.onClick(button, [this, replace](int) {
            if (replace) {
                commands.Command8_Click();
            } else {
                commands.Command1_Click();
            }
        });
        ASSERT_TRUE(t.click(button));
    }

    // Checks the log, the boxes and the files against what each file held at its turn, the
    // first done of them.
    void expectEachFileAsAtItsTurn(std::size_t done, bool replace, bool stopped) {
        std::string log;
        std::string reports;
        for (std::size_t i = 0; i < done; ++i) {
            const auto& file = files[i];
            if (file.gone) {
                reports += readError(shown(file.entry));
                continue;
            }
            log += section(shown(file.entry)) + foundRecords(file.text, replace);
        }
        if (stopped) log += record(StoppedRecord);
        EXPECT_EQ(this->log(), log);
        EXPECT_EQ(t.journal(),
                  "busy\n" + reports + "default pointer\nbeep\nbeep\n" + box(stopped ? StoppedBox : Completed));
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto& file = files[i];
            if (file.gone) continue;
            EXPECT_TRUE(data.read(file.name) == (replace && i < done ? replaced(file.text) : file.text)) << file.name;
        }
    }

    std::vector<File> files;
};

struct Shape {
    const char* name;
    std::size_t count;
    std::vector<std::size_t> sizes;  // in bytes, taken in turn
    bool replace = false;
    Change change = Change::None;  // to every file after the middle one, as the pass reaches it
};
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

struct ListShapes : ListShape, ::testing::TestWithParam<Shape> {};

TEST_P(ListShapes, ThePassEndsWithEveryFileAsItIsAtItsTurn) {
    const auto& shape = GetParam();
    const PaceOfReaders pace(AheadPace{Room, {}});
    const Watchdog watchdog(std::string("ListShapes/") + shape.name, testing_support::HangLimit);
    listSaved(shape.count, shape.sizes);
    const auto middle = shape.count / 2;
    if (shape.change == Change::Escape) {
        t.atWorkShown([this] { t.pressEscape(); }, static_cast<int>(middle) + 1);
    } else if (shape.change != Change::None) {
        t.atWorkShown(
            [this, &shape, middle] {
                for (auto i = middle + 1; i < files.size(); ++i) change(files[i], shape.change);
            },
            static_cast<int>(middle) + 1);
    }

    runPass(shape.replace);

    const bool stopped = shape.change == Change::Escape;
    expectEachFileAsAtItsTurn(stopped ? middle : shape.count, shape.replace, stopped);
}

constexpr std::size_t Third = Room / 3;
constexpr std::size_t Half = Room / 2;
constexpr std::size_t Once = Room;
constexpr std::size_t Twice = 2 * Room;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pass, ListShapes,
    testing::Values(
        Shape{"OneFileOnceTheRoom", 1, {Once}},
        Shape{"OneFileTwiceTheRoom", 1, {Twice}, true},
        Shape{"TwelveAtAThird", 12, {Third}},
        Shape{"TwelveAtAThirdReplaced", 12, {Third}, true},
        Shape{"TwentyFourAtAThird", 24, {Third}},
        Shape{"FortyAtAHalf", 40, {Half}},
        Shape{"FortyAtAHalfReplaced", 40, {Half}, true},
        Shape{"SixOnceTheRoom", 6, {Once}},
        Shape{"SixOnceTheRoomReplaced", 6, {Once}, true},
        Shape{"ThreeTwiceTheRoom", 3, {Twice}},
        Shape{"ThreeHundredAtAThird", 300, {Third}},
        Shape{"ThreeHundredSmallReplaced", 300, {Room / 40}, true},
        Shape{"EverySizeInTurn", 24, {Third, Twice, Half, Once, 0, 100}},
        Shape{"EverySizeInTurnReplaced", 24, {Once, Third, Twice, Half}, true},
        Shape{"GrowingBeforeTheirTurn", 12, {Third}, false, Change::Grow},
        Shape{"ShrinkingBeforeTheirTurn", 12, {Half}, false, Change::Shrink},
        Shape{"VanishingBeforeTheirTurn", 12, {Third}, false, Change::Vanish},
        Shape{"ReplacedBeforeTheirTurn", 12, {Third}, false, Change::Replace},
        Shape{"GrowingBeforeTheirTurnReplaced", 12, {Once}, true, Change::Grow},
        Shape{"VanishingBeforeTheirTurnReplaced", 12, {Third}, true, Change::Vanish},
        Shape{"ReplacedBeforeTheirTurnReplaced", 12, {Half}, true, Change::Replace},
        Shape{"StoppedByEscapeHalfway", 12, {Third}, false, Change::Escape},
        Shape{"StoppedByEscapeHalfwayReplaced", 40, {Half}, true, Change::Escape}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Guards against a pass that waits on a reader freezing the window: the reader of the third file
// is held until the pass stops its readers, and Escape pressed while the pass waits for it still
// stops the pass, before that file.
TEST_F(ListShapes, EscapeWhileThePassWaitsForAReaderStopsIt) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "a single core has no readers ahead";
    constexpr std::size_t Held = 2;
    std::mutex mutex;
    std::condition_variable changed;
    bool takenUp = false;  // a reader took up the held file
    bool stopping = false;
    const auto wait = [&](const bool& flag) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return flag; });
    };
    const auto set = [&](bool& flag) {
        const std::lock_guard lock(mutex);
        flag = true;
        changed.notify_all();
    };
    const PaceOfReaders pace(AheadPace{Room, [&](AheadStep step, std::size_t index) {
                                           if (step == AheadStep::TakingUp && index == Held) set(takenUp);
                                           if (step == AheadStep::Stopping) set(stopping);
                                           // The pass reaches the held file only once a reader has it.
                                           if (step == AheadStep::CallerGoesOn && index == 0) wait(takenUp);
                                           if (step == AheadStep::Reading && index == Held) wait(stopping);
                                           if (step == AheadStep::CallerWaits && index == Held) t.pressEscape();
                                       }});
    const Watchdog watchdog("ListShapes.EscapeWhileThePassWaitsForAReaderStopsIt", testing_support::HangLimit);
    listSaved(6, {Third});

    runPass(false);

    expectEachFileAsAtItsTurn(Held, false, true);
}

// Random lists, sizes and changes, with the readers delayed at random at every step: every pass
// ends, with every file as it was at its turn.
TEST_F(ListShapes, RandomSizesAndDelaysInTheReaders) {
    std::mt19937 random(20270103);
    for (int round = 0; round < 12; ++round) {
        std::mutex mutex;
        std::mt19937 delays(random());
        const PaceOfReaders pace(AheadPace{Room, [&](AheadStep step, std::size_t) {
                                               if (step >= AheadStep::CallerWaits) return;
                                               std::unique_lock lock(mutex);
                                               const auto pause = std::chrono::microseconds(delays() % 2000);
                                               lock.unlock();
                                               std::this_thread::sleep_for(pause);
                                           }});
        const Watchdog watchdog("ListShapes.RandomSizesAndDelaysInTheReaders, round " + std::to_string(round),
                                testing_support::HangLimit);
        files.clear();
        t.listClear(controls::List1);
        t.clearEvents();
        for (const auto& entry : fs::directory_iterator(data.path())) fs::remove_all(entry.path());
        std::vector<std::size_t> sizes(1 + random() % 8);
        for (auto& size : sizes) size = random() % (Twice + 1);
        const auto count = 1 + random() % 60;
        listSaved(count, sizes);
        const bool replace = random() % 2 == 0;
        const auto middle = count / 2;
        const auto how = static_cast<Change>(random() % 5);
        t.atWorkShown(
            [this, how, middle] {
                for (auto i = middle + 1; i < files.size(); ++i) change(files[i], how);
            },
            static_cast<int>(middle) + 1);

        runPass(replace);

        SCOPED_TRACE("round " + std::to_string(round));
        expectEachFileAsAtItsTurn(count, replace, false);
    }
}

}  // namespace
}  // namespace pass_test
