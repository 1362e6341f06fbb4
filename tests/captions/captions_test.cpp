/*
 * Clicks the two flag images of a headless started program and compares the captions it then shows
 * with a table of expected texts. Other checks take a snapshot of the window as a map from control
 * name to state, before and after a click, and list the names whose state differs, which shows
 * what a switch leaves alone. The last two tests look beyond the captions, at the completion
 * message and at a scan in progress.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/captions.h"
#include "common/controls.h"
#include "tests/support/started_program.h"

namespace {

using app::Language;

using Started = testing_support::StartedProgram;

struct Expected {
    const char* control;
    const char* italian;
    const char* english;
};

// The captions each flag must show, written out on their own so a slip in the table shows.
// clang-format off
const std::vector<Expected> expectedCaptions = {
    {"Label1", "Cartella di input immagini", "Folder input immagini"},
    {"Label2", "Ricerca files con estensione", "Search files with extension"},
    {"Label3", " ( * per tutti i files) o (gif / jpg / png / bmp)", " ( * for all files) or (gif / jpg / png / bmp)"},
    {"Label4", "N.files trovati", "N.files found"},
    {"Label5", "Cartella di output", "Folder of output"},
    {"Label8", "Nome files con", "Name files with"},
    {"Option1", "Maiuscole", "Uper case"},
    {"Option2", "Minuscole", "Lower"},
    {"Option3(0)", "Selez.tutti", "Select all"},
    {"Option3(1)", "Deselez.tutti", "Not select all"},
    {"Command1", "Cerca il testo", "Search Text"},
    {"Command8", "Sostituisci con il testo", "Replace with Text "},
    {"Command2", "Nuovo elenco files", "New dir files"},
    {"Command3", "Sfoglia / Ricerca   Cartella/Directory...", "Search Folder..."},
    {"cmdCANC_FILE", "Elimina files selez. da elenco", "Delete only select files"},
    {"cmdCONFERMA", "Carica i nomi dei files della estensione indicata", "Loads only files of the indicated extension"},
    {"cmdFINE", "F I N E", "E N D"},
    {"cmdIns_File", "Inserisce un solo file in elenco", "Insert only one file"},
    {"Check1", "Chiede conferma sostituzione", "Input confirm modify"},
    {"Check3", "Elimina files e cartelle inutili", "Delete files and empy folders"},
};
// clang-format on

void expectLanguage(const platform::HeadlessToolkit& t, Language language) {
    const bool italian = language == Language::Italian;
    for (const auto& e : expectedCaptions) {
        EXPECT_EQ(t.text(platform::Control(e.control)), italian ? e.italian : e.english) << e.control;
    }
    const auto name = app::productName(language);
    EXPECT_EQ(t.windowCaption(), name);
    EXPECT_EQ(t.text(controls::Label6(4)), name);
    EXPECT_EQ(t.text(controls::Label6(5)), name);
}

// Everything the window shows and holds, one control a line, for whole comparisons.
std::map<std::string, std::string> everything(const platform::HeadlessToolkit& t) {
    // The window caption gets a key of its own beside the control names, so a diff reports it like
    // one more control.
    std::map<std::string, std::string> state{{"caption", t.windowCaption()}};
    for (const auto& c : t.window().controls) {
        const platform::Control control(c.name);
        auto& s = state[c.name];
        s = t.text(control) + " | value " + std::to_string(t.value(control)) +
            (t.enabled(control) ? " enabled" : " disabled");
        // Entries and their selection are part of a list box's state, so an altered or reselected
        // entry counts as a change. The focused entry is not recorded.
        if (c.kind == platform::ControlKind::ListBox) {
            for (int i = 0; i < t.listCount(control); ++i) {
                s += " | " + t.listText(control, i) + (t.listSelected(control, i) ? " (selected)" : "");
            }
        }
    }
    return state;
}

// at() throws if the earlier snapshot lacks a name. The result comes in the map's key order, which
// compares bytes, so capitals precede small letters and "Label6(5)" stands before "caption".
// Expected lists must follow that order.
std::vector<std::string> changedBetween(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed;
    for (const auto& [name, state] : after) {
        if (before.at(name) != state) changed.push_back(name);
    }
    return changed;
}

TEST(Captions, TheTwoFlagsSetTheTwoSetsBothWays) {
    Started s;
    s.toolkit.click(controls::Image1(1));
    expectLanguage(s.toolkit, Language::English);
    s.toolkit.click(controls::Image1(0));
    expectLanguage(s.toolkit, Language::Italian);
    EXPECT_EQ(s.toolkit.text(controls::Label1), "Cartella di input immagini") << "not its start text";
    // Calls the handler directly with an index that is neither 0 nor 1 and expects English. The
    // window is Italian at this point, so a call that did nothing would fail.
    app::Image1_Click(s.toolkit, 7);
    expectLanguage(s.toolkit, Language::English);
}

// Of the twenty controls in the table, Label1, Label2, Label3 and Label5 start with other texts.
// The remaining sixteen already hold their Italian caption and must not appear in the diff.
TEST(Captions, TheItalianFlagRightAfterStartChangesExactlyTheFourStartLabelsAndTheNameLine) {
    Started s;
    const auto atStart = everything(s.toolkit);
    s.toolkit.click(controls::Image1(0));
    EXPECT_EQ(changedBetween(atStart, everything(s.toolkit)),
              (std::vector<std::string>{"Label1", "Label2", "Label3", "Label5", "Label6(4)", "Label6(5)", "caption"}));
    expectLanguage(s.toolkit, Language::Italian);
    EXPECT_EQ(s.toolkit.applicationName(), app::startupProductName());
}

TEST(Captions, TheSwitchChangesNoSettingOrEntryAndTwiceIsAsOnce) {
    Started s;
    auto& t = s.toolkit;
    t.setText(controls::txtPATH_RICERCA, "\\data\\");
    t.setText(controls::Text1, "abc");
    t.setValue(controls::Check1, 0);
    t.setValue(controls::Option1, 1);
    t.listAppend(controls::List1, "\\data\\a.txt");
    t.listAppend(controls::List1, "\\data\\b.txt");
    t.clickListEntry(controls::List1, 1);
    s.toolkit.click(controls::Image1(1));
    const auto afterOnce = everything(t);
    s.toolkit.click(controls::Image1(1));
    EXPECT_EQ(everything(t), afterOnce);

    s.toolkit.click(controls::Image1(0));
    // Each caption in the table differs between the languages, so the switch back must report all
    // of them, plus the three places that show the product name. Sorting puts them in the key
    // order of the diff. List1 and Text1 are not among them, so the comparison also shows that
    // they kept their state.
    std::vector<std::string> captioned;
    for (const auto& e : expectedCaptions) captioned.push_back(e.control);
    captioned.insert(captioned.end(), {"Label6(4)", "Label6(5)", "caption"});
    std::sort(captioned.begin(), captioned.end());
    EXPECT_EQ(changedBetween(afterOnce, everything(t)), captioned) << "only the captions of the table";
    EXPECT_EQ(t.text(controls::Text1), "abc");
    // Check1 and Option1 are in the diff for their captions, which would hide a changed value, so
    // the values are checked apart.
    EXPECT_EQ(t.value(controls::Check1), 0);
    EXPECT_EQ(t.value(controls::Option1), 1);
    EXPECT_TRUE(t.listSelected(controls::List1, 1));
    EXPECT_EQ(t.listFocused(controls::List1), 1);
}

// The language is told by cmdFINE's caption alone, and the completion message follows it.
TEST(Captions, TheCompletionMessageFollowsTheCaptionOfTheEndButton) {
    Started s;
    auto& t = s.toolkit;
    // As after an earlier load whose list has been cleared since: a pass over no entry.
    t.setText(controls::txtNUM_FILE, "1");
    t.setEnabled(controls::Command8, true);
    t.setText(controls::Text1, "abc");
    // Old events are cleared before the click, so a click that opens no box gives "(no box)" and
    // not the text of an earlier one.
    const auto completion = [&t] {
        t.clearEvents();
        t.click(controls::Command8);
        const auto boxes = t.messageBoxes();
        return boxes.empty() ? std::string("(no box)") : boxes.back().prompt + " [" + boxes.back().title + "]";
    };
    // The title stays the startup name in both languages; the prompt alone changes.
    const auto title = " [" + app::startupProductName() + "]";
    EXPECT_EQ(completion(), "Elaborazione terminata !" + title);
    t.click(controls::Image1(1));
    EXPECT_EQ(t.text(controls::cmdFINE), "E N D");
    EXPECT_EQ(completion(), "End Work !" + title);
    t.click(controls::Image1(0));
    EXPECT_EQ(completion(), "Elaborazione terminata !" + title);
}

TEST(Captions, AFlagClickedDuringAScanChangesTheCaptionsAtOnceAndLeavesTheScanWhole) {
    Started s;
    auto& t = s.toolkit;
    testing_support::TempDir tree;
    for (const char* file : {"a.txt", "b.txt", "sub/c.txt", "sub/deeper/d.txt"}) tree.write(file, "x");
    t.setText(controls::txtPATH_RICERCA, tree.system() + "\\");
    std::string duringScan;
    // The callback runs while the click on cmdCONFERMA below is still scanning. It reads the
    // captions itself, so duringScan holds what was shown before the scan ended, and stays empty
    // if the callback is not run.
    t.atPump([&] {
        t.click(controls::Image1(1));
        duringScan = t.text(controls::cmdFINE) + " / " + t.text(controls::Label1);
    });
    t.click(controls::cmdCONFERMA);
    EXPECT_EQ(duringScan, "E N D / Folder input immagini");
    EXPECT_EQ(t.listCount(controls::List1), 4);
    EXPECT_EQ(t.text(controls::txtNUM_FILE), "4");
    EXPECT_TRUE(t.enabled(controls::cmdCONFERMA));
    expectLanguage(t, Language::English);
}

}  // namespace
