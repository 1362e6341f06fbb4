// A pass over files saved a while ago, which the readers ahead of it take up: what it reports is
// what the files hold at their turn, and it ends with its readers however it ends.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/controls.h"
#include "tests/pass/pass_fixture.h"

namespace pass_test {
namespace {

namespace fs = std::filesystem;

struct PassReadAhead : PassFixture, ::testing::Test {
    // Lists files saved an hour ago, each holding content.
    std::vector<std::string> listSaved(const std::vector<std::string>& names, const std::string& content) {
        std::vector<std::string> entries;
        for (const auto& name : names) {
            data.write(name, content);
            data.dateBack(name);
            entries.push_back(listFile(name));
        }
        t.setText(controls::txtNUM_FILE, std::to_string(t.listCount(controls::List1)));
        return entries;
    }
};

std::vector<std::string> numberedNames(const std::string& stem, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i) + ".txt");
    return names;
}

// Guards against a search reporting what a file held before another program wrote it: files
// written in place, and files replaced by others of the same size and time, while the first
// file's box waits, are searched as they are at their turn.
TEST_F(PassReadAhead, AFileWrittenAfterItWasReadAheadIsSearchedAsItIsAtItsTurn) {
    // Long enough that the readers are done with the files after it before its box shows.
    std::string first;
    for (int i = 0; i < 200000; ++i) first += "hay\r\n";
    first += "needle in the first\r\n";
    const auto firstEntry = listSaved({"first.txt"}, first)[0];
    const auto inPlace = listSaved(numberedNames("place", 4), "haystack\r\n");
    const auto replaced = listSaved(numberedNames("saved", 4), "haystack\r\n");
    t.setValue(controls::Check1, 1);
    for (std::size_t i = 0; i < 1 + inPlace.size() + replaced.size(); ++i) t.answerNextQuestion(platform::Answer::No);
    t.atNextBox([&] {
        for (const auto& name : numberedNames("place", 4)) data.write(name, "needle!!\r\n");
        for (const auto& name : numberedNames("saved", 4)) {
            const auto time = fs::last_write_time(data / name);
            data.write("new.tmp", "needle??\r\n");
            fs::last_write_time(data / "new.tmp", time);
            testing_support::renameOver(data / "new.tmp", data / name);
        }
    });

    search();

    auto expected = section(shown(firstEntry)) + record("needle in the first");
    for (const auto& entry : inPlace) expected += section(shown(entry)) + record("needle!!");
    for (const auto& entry : replaced) expected += section(shown(entry)) + record("needle??");
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(t.messageBoxes().size(), 1 + inPlace.size() + replaced.size() + 1) << "a box for each, and the end";
}

// A pass that a failure ends in its first file returns with its readers stopped, and the next
// pass reads every file as it should.
TEST_F(PassReadAhead, APassEndedByAFailureStopsItsReaders) {
    const auto entries = listSaved(numberedNames("f", 300), "a needle\r\n");
    t.setValue(controls::Check1, 1);
    t.atNextBox([] { throw std::runtime_error("the window failed"); });

    EXPECT_THROW(search(), std::runtime_error);

    EXPECT_FALSE(t.busy());
    EXPECT_EQ(log(), section(shown(entries[0])));
    t.setValue(controls::Check1, 0);
    search();
    std::string expected;
    for (const auto& entry : entries) expected += section(shown(entry)) + record("a needle");
    EXPECT_EQ(log(), expected);
}

}  // namespace
}  // namespace pass_test
