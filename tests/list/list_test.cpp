/*
 * Exercises the commands that add, remove, select and clear entries of the file list, mostly by
 * calling them directly on a headless toolkit. The command object shares the toolkit and the
 * last-folder string with the fixture, so a test fills the list, queues a dialog choice or an
 * answer, calls a command and then compares the list, the count box, the buttons and the journal.
 * Choices and answers must be queued before the command that asks for them. Removal runs from a
 * table of cases, and the closing test goes through real clicks in a started program to prove the
 * wiring.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/controls.h"
#include "filelist/list_commands.h"
#include "tests/support/headless_window.h"
#include "tests/support/started_program.h"

namespace {

using platform::HeadlessToolkit;
using testing_support::HeadlessWindow;
using testing_support::TestProductName;

// Compared with the dialog title recorded in the journal, so a changed caption in the program
// shows up as a failure here.
constexpr const char* Title = "Ricerca cartelle/directory contenenti Foto/Film/Suoni";

// Position 3 gives C:\dati\f3.txt; with the original position in the name, the expected lists show
// which entries went and that the rest kept their order.
std::string entryName(int position) { return "C:\\dati\\f" + std::to_string(position) + ".txt"; }

// The list as text, one entry a line, selected ones marked.
std::string render(const HeadlessToolkit& t) {
    std::string out;
    for (int p = 0; p < t.listCount(controls::List1); ++p) {
        out += (t.listSelected(controls::List1, p) ? "[x] " : "[ ] ") + t.listText(controls::List1, p) + "\n";
    }
    return out;
}

// Base of the tests below, with a fresh window and command object for each one.
struct ListCommands : ::testing::Test {
    void fill(int entries) {
        for (int p = 0; p < entries; ++p) t.listAppend(controls::List1, entryName(p));
    }
    // Count box and run buttons in a state that no list command of these should reach.
    void setCountAndButtons(const std::string& count) {
        t.setText(controls::txtNUM_FILE, count);
        // The two buttons get opposite states on purpose: a command that enabled both, as adding a
        // file does, or disabled both would change one of them.
        t.setEnabled(controls::Command1, true);
        t.setEnabled(controls::Command8, false);
    }
    void expectCountAndButtons(const std::string& count) {
        EXPECT_EQ(t.text(controls::txtNUM_FILE), count);
        EXPECT_TRUE(t.enabled(controls::Command1));
        EXPECT_FALSE(t.enabled(controls::Command8));
    }

    HeadlessWindow w;
    // The order of these members matters: t refers into w, and commands is built from t and
    // Ultima_Cartella, so each must exist before the next one uses it.
    HeadlessToolkit& t = w.toolkit;
    // The add command writes the dialog's start folder here; the odd start value makes any write
    // visible.
    std::string Ultima_Cartella = "unchanged";
    filelist::ListCommands commands{t, Ultima_Cartella};
};

// Removal: which entries are selected, where the focus is, the answer to the question.
struct RemoveCase {
    std::string name;
    int entries = 0;
    std::vector<int> selected;               // clicked in order, each extending the selection
    std::optional<int> focus;                // then the focus moved here (-1: none)
    std::optional<platform::Answer> answer;  // scripted answer to the question
    std::string listAfter;
    std::string journal;
};

// Makes googletest name a failing case; a type it cannot print is otherwise dumped as raw bytes.
void PrintTo(const RemoveCase& c, std::ostream* out) { *out << c.name; }

// Takes the parameter through WithParamInterface because ListCommands already brings in
// testing::Test; TestWithParam would add a second copy of that base.
struct Remove : ListCommands, ::testing::WithParamInterface<RemoveCase> {};

TEST_P(Remove, KeepsTheRightEntriesAndLeavesCountAndButtons) {
    const auto& c = GetParam();
    fill(c.entries);
    // A click also moves the focus, so after {1, 3} both entries are selected and the focus is on
    // 3.
    for (const int p : c.selected) t.clickListEntry(controls::List1, p, true);
    // Has to follow the clicks, which would move the focus again. An unset focus keeps the one the
    // clicks left.
    if (c.focus) t.setListFocus(controls::List1, *c.focus);
    // Cases that expect no question queue no answer, so an unexpected yes/no box throws instead of
    // passing unnoticed.
    if (c.answer) t.answerNextQuestion(*c.answer);
    setCountAndButtons(std::to_string(c.entries));

    // The number of selected entries picks the path. None changes nothing, even with a focused
    // entry; two or more go at once without a question. With exactly one, the focused entry is
    // what counts: with 0 selected and 2 focused, the question names f2.txt, and Yes removes
    // f2.txt while f0.txt stays selected. If that single selection comes without a focus, a box
    // asks the user to select a file and the list stays as it is.
    commands.cmdCANC_FILE_Click();

    EXPECT_EQ(render(t), c.listAfter);
    EXPECT_EQ(t.journal(), c.journal);
    // The count box keeps its old number: five entries less two still show 5.
    expectCountAndButtons(std::to_string(c.entries));
}

// Builds the journal line of one box; the answer is written as its number, so Ok ends the line
// with 1 and Yes with 6.
std::string box(const std::string& buttons, const std::string& prompt, platform::Answer answer) {
    return "box " + buttons + " [" + TestProductName + "] " + prompt + " -> " +
           std::to_string(static_cast<int>(answer)) + "\n";
}

const std::string Question0 = "Confermi la cancellazione di C:\\dati\\f0.txt dal solo elenco (S/N) ";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ListCommands, Remove,
    ::testing::Values(
        RemoveCase{"FiveWithTwoSelectedKeepsTheOthersInOrder", 5, {1, 3}, {}, {},
                   "[ ] C:\\dati\\f0.txt\n[ ] C:\\dati\\f2.txt\n[ ] C:\\dati\\f4.txt\n", ""},
        RemoveCase{"NoneSelectedKeepsEverything", 3, {}, {}, {},
                   "[ ] C:\\dati\\f0.txt\n[ ] C:\\dati\\f1.txt\n[ ] C:\\dati\\f2.txt\n", ""},
        RemoveCase{"NoneSelectedButFocusedAsksNothing", 2, {}, 1, {},
                   "[ ] C:\\dati\\f0.txt\n[ ] C:\\dati\\f1.txt\n", ""},
        RemoveCase{"AllSelectedEmptiesTheList", 4, {0, 1, 2, 3}, {}, {}, "", ""},
        RemoveCase{"EmptyListDoesNothing", 0, {}, {}, {}, "", ""},
        RemoveCase{"OneFocusedYesRemovesIt", 1, {0}, {}, platform::Answer::Yes, "",
                   box("YesNo", Question0, platform::Answer::Yes)},
        RemoveCase{"OneFocusedNoKeepsIt", 1, {0}, {}, platform::Answer::No, "[x] C:\\dati\\f0.txt\n",
                   box("YesNo", Question0, platform::Answer::No)},
        RemoveCase{"OneSelectedAnotherFocusedRemovesTheFocusedOne", 3, {0}, 2, platform::Answer::Yes,
                   "[x] C:\\dati\\f0.txt\n[ ] C:\\dati\\f1.txt\n",
                   box("YesNo", "Confermi la cancellazione di C:\\dati\\f2.txt dal solo elenco (S/N) ", platform::Answer::Yes)},
        RemoveCase{"OneSelectedWithoutFocusAsksToSelect", 7, {4}, -1, {},
                   "[ ] C:\\dati\\f0.txt\n[ ] C:\\dati\\f1.txt\n[ ] C:\\dati\\f2.txt\n[ ] C:\\dati\\f3.txt\n"
                   "[x] C:\\dati\\f4.txt\n[ ] C:\\dati\\f5.txt\n[ ] C:\\dati\\f6.txt\n",
                   "beep\n" + box("Ok", "SELEZIONARE UN FILE IN ELENCO tra i possibili  7 files !!!", platform::Answer::Ok)}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Guards against a fixed-size table of kept entries dropping or overrunning past 1000.
TEST_F(ListCommands, RemovalFromALongListKeepsEveryUnselectedEntry) {
    constexpr int Entries = 2500;
    fill(Entries);
    // Without the extend flag this click starts the selection and the next one adds to it, so
    // exactly two of the 2500 entries go and 2498 stay, with one removal on either side of
    // position 1000.
    t.clickListEntry(controls::List1, 10);
    t.clickListEntry(controls::List1, 2400, true);

    commands.cmdCANC_FILE_Click();

    std::vector<std::string> expected;
    for (int p = 0; p < Entries; ++p) {
        if (p != 10 && p != 2400) expected.push_back(entryName(p));
    }
    EXPECT_EQ(t.listEntries(controls::List1), expected);
    EXPECT_TRUE(t.events().empty()) << t.journal();
}

TEST_F(ListCommands, SelectAllThenDeselectAll) {
    fill(3);
    // Index 0 selects every entry and index 1 deselects them.
    commands.Option3_Click(0);
    EXPECT_EQ(render(t), "[x] C:\\dati\\f0.txt\n[x] C:\\dati\\f1.txt\n[x] C:\\dati\\f2.txt\n");
    commands.Option3_Click(1);
    EXPECT_EQ(render(t), "[ ] C:\\dati\\f0.txt\n[ ] C:\\dati\\f1.txt\n[ ] C:\\dati\\f2.txt\n");
    // The command is called directly, so no click has set a button, and the sum is 0 only while
    // both buttons are off.
    EXPECT_EQ(t.value(controls::Option3(0)) + t.value(controls::Option3(1)), 0)
        << "the command chooses no option button";
}

TEST_F(ListCommands, SelectAndDeselectOnAnEmptyListDoNothing) {
    commands.Option3_Click(0);
    commands.Option3_Click(1);
    EXPECT_EQ(t.listCount(controls::List1), 0);
    EXPECT_TRUE(t.events().empty()) << t.journal();
}

TEST_F(ListCommands, SelectAllThenRemoveEmptiesTheListWithoutAQuestion) {
    fill(4);
    setCountAndButtons("4");
    // Four selected entries take the removal path without a question; a list of one would take the
    // single-selection path and bring up a box.
    commands.Option3_Click(0);
    commands.cmdCANC_FILE_Click();
    EXPECT_EQ(t.listCount(controls::List1), 0);
    EXPECT_TRUE(t.events().empty()) << t.journal();
    expectCountAndButtons("4");
}

TEST_F(ListCommands, NewListEmptiesTheListOnly) {
    fill(12);
    setCountAndButtons("12");
    commands.Command2_Click();
    EXPECT_EQ(t.listCount(controls::List1), 0);
    EXPECT_TRUE(t.events().empty()) << t.journal();
    // The box still says 12 although the list is now empty.
    expectCountAndButtons("12");
}

TEST_F(ListCommands, AddAppendsTheChosenFileAndShowsTheCount) {
    t.chooseInNextDialog("E:\\altrove\\nota.htm");
    commands.cmdIns_File_Click();

    EXPECT_EQ(t.listEntries(controls::List1), std::vector<std::string>{"E:\\altrove\\nota.htm"});
    EXPECT_EQ(t.text(controls::txtNUM_FILE), "1");
    EXPECT_TRUE(t.enabled(controls::Command1));
    EXPECT_TRUE(t.enabled(controls::Command8));
    EXPECT_EQ(t.journal(), std::string("beep\ndialog [") + Title + "] in C:\\TOVERIN\\\n");
    // The dialog is the last thing in the journal, and its filter and default extension do not
    // appear in the journal text, so they are read from the event.
    const auto& dialog = t.events().back().dialog;
    EXPECT_EQ(dialog.filter, "*.*");
    EXPECT_EQ(dialog.defaultExtension, "*.*");
    // The folder kept is the one the dialog started in, not E:\altrove\, where the chosen file
    // lies.
    EXPECT_EQ(Ultima_Cartella, "C:\\TOVERIN\\");
}

TEST_F(ListCommands, AddingTheSameFileTwiceListsItTwice) {
    for (int i = 0; i < 2; ++i) {
        // Queued anew in each round, one choice for each dialog.
        t.chooseInNextDialog("C:\\TOVERIN\\a.txt");
        commands.cmdIns_File_Click();
    }
    EXPECT_EQ(t.listEntries(controls::List1), (std::vector<std::string>{"C:\\TOVERIN\\a.txt", "C:\\TOVERIN\\a.txt"}));
    EXPECT_EQ(t.text(controls::txtNUM_FILE), "2");
}

TEST_F(ListCommands, AddCountsTheEntriesHeldNotTheNumberShown) {
    fill(3);
    // Counting on from the number shown would give 10; the three entries held plus the new one
    // give 4.
    t.setText(controls::txtNUM_FILE, "9");
    t.chooseInNextDialog("C:\\b.txt");
    commands.cmdIns_File_Click();
    EXPECT_EQ(t.text(controls::txtNUM_FILE), "4");
}

TEST_F(ListCommands, AddAppendsTheChoiceTrimmed) {
    // Blanks go from both ends only; those inside the folder and file name stay.
    t.chooseInNextDialog("  C:\\con spazi\\a b.txt  ");
    commands.cmdIns_File_Click();
    EXPECT_EQ(t.listEntries(controls::List1), std::vector<std::string>{"C:\\con spazi\\a b.txt"});
}

// A cancel and a name of blanks only both mean that nothing was chosen.
TEST_F(ListCommands, AddWithNothingChosenChangesOnlyTheLastFolder) {
    for (const std::string choice : {"", "   "}) {
        // The start folder is this path up to and including its last backslash, so C:\data\photos
        // gives C:\data\.
        t.setText(controls::txtPATH_RICERCA, "C:\\data\\photos");
        // Set back in each round, so the second one proves the folder is written again.
        Ultima_Cartella = "unchanged";
        t.clearEvents();
        t.chooseInNextDialog(choice);

        commands.cmdIns_File_Click();

        EXPECT_EQ(t.listCount(controls::List1), 0) << '"' << choice << '"';
        EXPECT_EQ(t.text(controls::txtNUM_FILE), "");
        EXPECT_FALSE(t.enabled(controls::Command1));
        EXPECT_FALSE(t.enabled(controls::Command8));
        // Written although nothing was chosen: the last folder does not depend on the dialog's
        // outcome, while the count and the buttons do.
        EXPECT_EQ(Ultima_Cartella, "C:\\data\\");
        EXPECT_EQ(t.journal(), std::string("beep\ndialog [") + Title + "] in C:\\data\\\n");
    }
}

// Pending events run once, after the dialog closed and before the entry is appended.
TEST_F(ListCommands, AddPumpsEventsOnceBetweenDialogAndAppend) {
    std::string seenAtPump;
    // Captures the state in the middle of the command: the journal already holds the dialog while
    // the list still has 0 entries, and after the command it has 1.
    t.atPump([&] { seenAtPump = t.journal() + "entries " + std::to_string(t.listCount(controls::List1)); });
    t.chooseInNextDialog("C:\\a.txt");
    commands.cmdIns_File_Click();
    EXPECT_EQ(t.pumps(), 1);
    EXPECT_EQ(seenAtPump, std::string("beep\ndialog [") + Title + "] in C:\\TOVERIN\\\nentries 0");
    EXPECT_EQ(t.listCount(controls::List1), 1);
}

// The real window routes the clicks, with the index of Option3, to these commands.
TEST(ListCommandsOnTheWindow, ClicksReachTheCommands) {
    testing_support::StartedProgram program;
    auto& t = program.toolkit;

    t.chooseInNextDialog("C:\\a.txt");
    t.click(controls::cmdIns_File);
    t.chooseInNextDialog("C:\\b.txt");
    t.click(controls::cmdIns_File);
    EXPECT_TRUE(t.enabled(controls::Command8));
    t.click(controls::Option3(0));
    EXPECT_EQ(render(t), "[x] C:\\a.txt\n[x] C:\\b.txt\n");
    t.click(controls::Option3(1));
    EXPECT_EQ(render(t), "[ ] C:\\a.txt\n[ ] C:\\b.txt\n");
    // After the deselection this click leaves entry 1 alone both selected and focused, so one
    // question is asked and b.txt goes.
    t.clickListEntry(controls::List1, 1);
    t.answerNextQuestion(platform::Answer::Yes);
    t.click(controls::cmdCANC_FILE);
    EXPECT_EQ(t.listEntries(controls::List1), std::vector<std::string>{"C:\\a.txt"});
    t.click(controls::Command2);
    EXPECT_EQ(t.listCount(controls::List1), 0);
    // Still the number from the second add; neither the removal nor the emptied list has updated
    // it.
    EXPECT_EQ(t.text(controls::txtNUM_FILE), "2");
}

}  // namespace
