/*
 * Starts passes with the Replace and Search commands and checks when a pass is refused, which
 * entries it covers, how Escape stops it and which message closes it. The start checks look at the
 * count shown in txtNUM_FILE and then at the search text, while the pass itself goes by the
 * entries in List1, and several tests set the two apart on purpose. Closing messages depend on the
 * captions in use, so those tests click the language flags before the pass. Both buttons are
 * expected to be enabled after a pass and left as they were after a refusal.
 */
#include <functional>
#include <string>
#include <vector>

#include "app/captions.h"
#include "common/controls.h"
#include "tests/pass/pass_fixture.h"

namespace pass_test {
namespace {

enum class Button { Replace, Search };

// Calls the handlers directly, so a test can run a command while its button is disabled.
void click(PassFixture& f, Button button) {
    if (button == Button::Replace) {
        f.commands.Command8_Click();
    } else {
        f.commands.Command1_Click();
    }
}

// A pass that does not start: beep and message only; the list, the buttons and the log untouched.
struct RefusedStart {
    std::string name;
    Button button = Button::Replace;
    // The text put in txtNUM_FILE, which may be empty; it need not agree with the list.
    std::string count;
    std::string searchText;
    std::string message;
};
void PrintTo(const RefusedStart& c, std::ostream* out) { *out << c.name; }

struct RunGuards : PassFixture, ::testing::TestWithParam<RefusedStart> {};

// One file is listed in every case, so a count of "" or "0" is refused for what the box says and
// not for an empty list.
TEST_P(RunGuards, RefuseToStart) {
    const auto& c = GetParam();
    data.write("a.txt", "needle");
    listFile("a.txt");
    t.setText(controls::txtNUM_FILE, c.count);
    t.setText(controls::Text1, c.searchText);
    t.setText(controls::Text2, "pin");
    // The buttons start in opposite states: a refusal that enabled both would change Command1, and
    // one that disabled both would change Command8.
    t.setEnabled(controls::Command1, false);
    t.setEnabled(controls::Command8, true);

    click(*this, c.button);

    EXPECT_EQ(t.journal(), "beep\n" + box(c.message));
    // Search empties the replacement even when it then refuses to start, while Replace leaves it
    // alone.
    EXPECT_EQ(t.text(controls::Text2), c.button == Button::Search ? "" : "pin");
    EXPECT_FALSE(t.enabled(controls::Command1));
    EXPECT_TRUE(t.enabled(controls::Command8));
    EXPECT_EQ(data.read("a.txt"), "needle");
    // The log must not be created either, so the checks have to come before it is opened.
    EXPECT_FALSE(std::filesystem::exists(logFile)) << "no pass ran";
    EXPECT_TRUE(backups().empty());
}

constexpr const char* NoFiles = "Nessun files da elaborare !!!";
constexpr const char* NoSearchText = "Indicare il testo da cercare !!!";

// CountCheckedBeforeSearchText fixes the order of the checks: both values are missing, and the
// single box expected is the one about the files.
INSTANTIATE_TEST_SUITE_P(
    Pass, RunGuards,
    ::testing::Values(RefusedStart{"ReplaceEmptyCount", Button::Replace, "", "needle", NoFiles},
                      RefusedStart{"ReplaceZeroCount", Button::Replace, "0", "needle", NoFiles},
                      RefusedStart{"SearchZeroCount", Button::Search, "0", "needle", NoFiles},
                      RefusedStart{"CountCheckedBeforeSearchText", Button::Replace, "0", "", NoFiles},
                      RefusedStart{"ReplaceWithoutSearchText", Button::Replace, "1", "", NoSearchText},
                      RefusedStart{"SearchWithoutSearchText", Button::Search, "1", "", NoSearchText}),
    [](const auto& info) { return info.param.name; });

struct RunCommands : PassFixture, ::testing::Test {};

TEST_F(RunCommands, ClearedListRunsAPassOverNoEntryAndStillCompletes) {
    // The count gets the pass past the start check although nothing is listed. It then has no
    // entry to go through, but still creates the log, completes and enables both buttons.
    t.setText(controls::txtNUM_FILE, "3");
    t.setEnabled(controls::Command1, false);
    t.setEnabled(controls::Command8, false);

    commands.Command8_Click();

    EXPECT_EQ(t.journal(), passJournal());
    EXPECT_TRUE(t.workShown().empty()) << "no file worked on";
    EXPECT_TRUE(std::filesystem::exists(logFile));
    EXPECT_EQ(readLog(), "");
    EXPECT_TRUE(t.enabled(controls::Command1));
    EXPECT_TRUE(t.enabled(controls::Command8));
}

TEST_F(RunCommands, PassCoversTheEntriesTheListHoldsNotTheCountShown) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) data.write(name, "needle");
    const auto a = listFile("a.txt");
    listFile("b.txt");
    const auto c = listFile("c.txt");
    t.setText(controls::txtNUM_FILE, "3");
    // Removes b.txt and leaves the count at 3. A pass that trusted the count would ask for a third
    // entry the list no longer has.
    t.listRemove(controls::List1, 1);

    commands.Command1_Click();

    EXPECT_EQ(t.workShown(), (std::vector<std::string>{shown(a), shown(c)}));
    EXPECT_EQ(log(), section(shown(a)) + record("needle") + section(shown(c)) + record("needle"));
}

// The completion message follows the caption set showing when the pass ends.
struct CompletionCase {
    std::string name;
    std::vector<int> flagClicks;  // 0: Italian, 1: English
    std::string message;
};
void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.name; }

struct Completion : PassFixture, ::testing::TestWithParam<CompletionCase> {};

// No file is listed, and neither the count nor the search text is set, so the fixture's starting
// values have to let the pass begin. The last flag clicked decides the language.
TEST_P(Completion, FollowsTheCaptionsShowing) {
    for (const int flag : GetParam().flagClicks) app::Image1_Click(t, flag);
    for (const auto button : {Button::Replace, Button::Search}) {
        // Both commands run on one fixture; without this the second round would also count the box
        // of the first.
        t.clearEvents();
        t.setEnabled(controls::Command1, false);
        t.setEnabled(controls::Command8, false);
        click(*this, button);
        const auto boxes = t.messageBoxes();
        // Has to stop the test on failure, as calling back() on an empty list is undefined.
        ASSERT_EQ(boxes.size(), 1u) << t.journal();
        EXPECT_EQ(boxes.back().prompt, GetParam().message);
        EXPECT_EQ(boxes.back().buttons, platform::Buttons::Ok);
        EXPECT_EQ(boxes.back().title, t.applicationName());
        EXPECT_TRUE(t.enabled(controls::Command1));
        EXPECT_TRUE(t.enabled(controls::Command8));
    }
}

INSTANTIATE_TEST_SUITE_P(Pass, Completion,
                         ::testing::Values(CompletionCase{"Italian", {}, Completed},
                                           CompletionCase{"English", {1}, "End Work !"},
                                           CompletionCase{"BackToItalian", {1, 0}, Completed}),
                         [](const auto& info) { return info.param.name; });

// Escape seen when the pass shows its third file stops it before that file, in either mode: the
// files before it are done, the log ends with the stop's record, and the closing box says so,
// both in the language the captions show.
struct StopCase {
    std::string name;
    std::vector<int> flagClicks;  // 0: Italian, 1: English
    std::string replacement;
    std::string record;
    std::string message;
};
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

struct StopByEscape : PassFixture, ::testing::TestWithParam<StopCase> {};

// The pass runs from a click on the window's button, and an empty replacement makes that same
// button search only, so one body covers both modes.
TEST_P(StopByEscape, EndsThePassBeforeTheNextFileWithARecordAndABox) {
    const auto& c = GetParam();
    for (const int flag : c.flagClicks) app::Image1_Click(t, flag);
    std::vector<std::string> entries;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        data.write(name, "needle\r\n");
        entries.push_back(listFile(name));
    }
    t.setText(controls::Text2, c.replacement);
    t.onClick(controls::Command8, [this](int) { commands.Command8_Click(); });
    t.setEnabled(controls::Command8, true);
    // Set before the click, because the click returns when the pass is over. Escape comes as c.txt
    // is shown, so a.txt and b.txt are finished and c.txt has no section in the log. The hook must
    // not fire again in the second pass below, which also shows a third file and is expected to
    // complete.
    t.atWorkShown([this] { t.pressEscape(); }, 3);

    ASSERT_TRUE(t.click(controls::Command8));

    const auto found = record(c.replacement.empty() ? "needle" : c.replacement);
    EXPECT_EQ(log(), section(shown(entries[0])) + found + section(shown(entries[1])) + found + record(c.record));
    // The journal closes as for a completed pass, with the pointer restored and two beeps; just
    // the box's text differs.
    EXPECT_EQ(t.journal(), "busy\ndefault pointer\nbeep\nbeep\n" + box(c.message));
    const auto changed = c.replacement.empty() ? "needle\r\n" : c.replacement + "\r\n";
    EXPECT_EQ(data.read("b.txt"), changed);
    EXPECT_EQ(data.read("c.txt"), "needle\r\n");
    EXPECT_TRUE(t.enabled(controls::Command1));
    EXPECT_TRUE(t.enabled(controls::Command8));

    // Escape while no pass runs stops nothing: the next pass goes over every file.
    t.clearEvents();
    // A key press kept from before the start would end the next pass early.
    t.pressEscape();
    ASSERT_TRUE(t.click(controls::Command8));
    // Without flag clicks the captions are Italian. That case is tested first, since back() needs
    // at least one element.
    EXPECT_EQ(t.messageBoxes().back().prompt,
              c.flagClicks.empty() || c.flagClicks.back() == 0 ? Completed : "End Work !");
    // d.txt is the last entry, so in replace mode its new content proves that the pass reached the
    // end. In search mode it stays the same, and the closing message is the proof.
    EXPECT_EQ(data.read("d.txt"), c.replacement.empty() ? "needle\r\n" : c.replacement + "\r\n");
}

// These are the log's records of the stop; the closing box words it differently, so each case
// gives both texts.
constexpr const char* StoppedItalian = "ELABORAZIONE INTERROTTA DALL'UTENTE (Esc)";
constexpr const char* StoppedEnglish = "WORK STOPPED BY THE USER (Esc)";

INSTANTIATE_TEST_SUITE_P(
    Pass, StopByEscape,
    ::testing::Values(StopCase{"ItalianReplace", {}, "pin", StoppedItalian, "Elaborazione interrotta dall'utente !"},
                      StopCase{"ItalianSearch", {}, "", StoppedItalian, "Elaborazione interrotta dall'utente !"},
                      StopCase{"EnglishReplace", {1}, "pin", StoppedEnglish, "Work stopped by the user !"},
                      StopCase{
                          "BackToItalianSearch", {1, 0}, "", StoppedItalian, "Elaborazione interrotta dall'utente !"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pass_test
