/*
 * Runs the path splitter, the file chooser and the three folder-picker buttons without a real
 * screen, and checks what each leaves in the text boxes, the last folder and the toolkit's event
 * journal. Every pick follows one order: set the box, queue the dialog's answer, click or call,
 * then compare. The answer has to be queued first because the dialog opens and closes inside that
 * call. Ultima_Cartella is shared between a test and the code it runs, and starts as "unchanged"
 * so that a pick that fails to write it shows up. The last test repeats the clicks through the
 * started program.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "common/controls.h"
#include "common/dividi_percorso.h"
#include "pickers/folder_pickers.h"
#include "pickers/scegli_file.h"
#include "tests/support/headless_window.h"
#include "tests/support/started_program.h"

namespace {

using platform::HeadlessToolkit;
using testing_support::HeadlessWindow;

constexpr const char* InputTitle = "Ricerca cartelle/directory contenenti Foto/Film/Suoni";
constexpr const char* LogTitle = "Indicare cartella/directory dove salvare Elenco_Files_Variati.txt";

// The whole journal of one pick: a beep, then one dialog. Comparing against the full text also
// proves that no message box or second dialog appeared.
std::string journalOfOnePick(const std::string& title, const std::string& initialFolder) {
    return "beep\ndialog [" + title + "] in " + initialFolder + "\n";
}

struct SplitCase {
    std::string name;
    std::string path;
    std::string folder;
    std::string fileName;
};

// Found by GoogleTest through the argument's namespace; a failure then prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

struct Split : ::testing::TestWithParam<SplitCase> {};

// The cut falls just after the last backslash, which stays with the folder, so folder and name
// joined give back the path. "C:\a\b\c.txt" gives "C:\a\b\" and "c.txt"; without a backslash the
// folder is empty and the whole text is the name.
TEST_P(Split, AtTheLastBackslash) {
    const auto& c = GetParam();
    const auto parts = common::Dividi_Percorso(c.path);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.name, c.fileName);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pickers, Split,
                         ::testing::Values(SplitCase{"FolderAndName", "C:\\a\\b\\c.txt", "C:\\a\\b\\", "c.txt"},
                                           SplitCase{"NoBackslash", "photos", "", "photos"},
                                           SplitCase{"TrailingBackslash", "C:\\logs\\", "C:\\logs\\", ""},
                                           SplitCase{"RootOnly", "\\", "\\", ""},
                                           SplitCase{"Empty", "", "", ""},
                                           SplitCase{"SlashIsNoSeparator", "C:\\a/b", "C:\\", "a/b"}),
                         [](const auto& info) { return info.param.name; });
// clang-format on

struct Choose : ::testing::Test {
    HeadlessWindow w;
    // Bound to a member of w, so it has to stay declared after w.
    HeadlessToolkit& t = w.toolkit;
    std::string Ultima_Cartella = "unchanged";
};

TEST_F(Choose, AsksForAnyFileInTheFolderPartOfTheUntrimmedText) {
    t.chooseInNextDialog("  D:\\foto\\a.jpg ");
    const auto chosen = pickers::Scegli_File(t, Ultima_Cartella, " C:\\dati\\ x ", "Titolo");

    EXPECT_EQ(chosen, "D:\\foto\\a.jpg");
    EXPECT_EQ(Ultima_Cartella, " C:\\dati\\");
    // An assertion that stops the test, because front() on an empty event list would be undefined
    // behaviour.
    ASSERT_EQ(t.events().size(), 1u) << t.journal();
    const auto& request = t.events().front().dialog;
    EXPECT_EQ(request.title, "Titolo");
    EXPECT_EQ(request.initialFolder, " C:\\dati\\");
    EXPECT_EQ(request.filter, "*.*");
    EXPECT_EQ(request.defaultExtension, "*.*");
}

TEST_F(Choose, SetsTheLastFolderBeforeTheDialogAndPumpsOnceAfterIt) {
    std::string atPump;
    // Copies the journal at the moment of the pump; finding the dialog line in it shows that the
    // dialog came first.
    t.atPump([&] { atPump = t.journal(); });
    t.chooseInNextDialog("");
    EXPECT_EQ(pickers::Scegli_File(t, Ultima_Cartella, "photos", "Titolo"), "");
    // "photos" has no backslash, so its folder part is empty and replaces the earlier value rather
    // than leaving it.
    EXPECT_EQ(Ultima_Cartella, "");
    EXPECT_EQ(t.pumps(), 1);
    EXPECT_EQ(atPump, "dialog [Titolo] in \n");
}

// Input-folder picker: the box's text, the choice, and what the box and the last folder become.
struct InputCase {
    std::string name;
    std::string boxBefore;
    std::string choice;
    std::string boxAfter;
    // The folder part of boxAfter in each case, even after a cancel: the box stays
    // "C:\data\photos" while the last folder becomes "C:\data\".
    std::string lastFolder;
    // The folder part of boxBefore, empty when the box holds no backslash.
    std::string initialFolder;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

enum class InputButton { Command3, Command7 };

// Combine pairs each of the 8 cases with both buttons, giving 16 tests, so the two buttons are
// held to the same results.
struct InputPicker : ::testing::TestWithParam<std::tuple<InputCase, InputButton>> {};

// The choice is trimmed, cut before its first slash, then cut after its last backslash. "
// D:\foto\a.jpg " gives "D:\foto\", and "C:\a\b/c\d.txt" is first reduced to "C:\a\b" and then to
// "C:\a\". When nothing is left of a choice that was not blank, as with "/x\y.txt", the box gets
// the folder part of its own old text.
TEST_P(InputPicker, KeepsTheFolderOfTheChosenFile) {
    const auto& [c, button] = GetParam();
    HeadlessWindow w;
    auto& t = w.toolkit;
    std::string Ultima_Cartella = "unchanged";
    // The pickers write to this local string, so it must outlive them.
    pickers::FolderPickers pickers{t, Ultima_Cartella};
    t.setText(controls::txtPATH_RICERCA, c.boxBefore);
    const auto logBefore = t.text(controls::txtNOME_FILE_LOG);
    t.chooseInNextDialog(c.choice);

    button == InputButton::Command3 ? pickers.Command3_Click() : pickers.Command7_Click();

    EXPECT_EQ(t.text(controls::txtPATH_RICERCA), c.boxAfter);
    EXPECT_EQ(Ultima_Cartella, c.lastFolder);
    EXPECT_EQ(t.journal(), journalOfOnePick(InputTitle, c.initialFolder));
    EXPECT_EQ(t.text(controls::txtNOME_FILE_LOG), logBefore);
    // Still empty, so picking a folder has not started a scan.
    EXPECT_EQ(t.text(controls::txtNUM_FILE), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pickers, InputPicker,
    ::testing::Combine(
        ::testing::Values(
            InputCase{"DefaultFolderThenDeepFile", "C:\\TOVERIN\\", "D:\\foto\\mare\\a.jpg", "D:\\foto\\mare\\",
                      "D:\\foto\\mare\\", "C:\\TOVERIN\\"},
            InputCase{"CancelKeepsTheBox", "C:\\data\\photos", "", "C:\\data\\photos", "C:\\data\\", "C:\\data\\"},
            InputCase{"BlanksOnlyCountAsCancel", "C:\\data\\photos", "   ", "C:\\data\\photos", "C:\\data\\",
                      "C:\\data\\"},
            InputCase{"BoxWithoutBackslash", "photos", "E:\\x\\y.txt", "E:\\x\\", "E:\\x\\", ""},
            InputCase{"CutBeforeTheFirstSlash", "C:\\TOVERIN\\", "C:\\a\\b/c\\d.txt", "C:\\a\\", "C:\\a\\",
                      "C:\\TOVERIN\\"},
            InputCase{"CutWithoutBackslashFallsBackToTheBox", "C:\\data\\photos", "/x\\y.txt", "C:\\data\\",
                      "C:\\data\\", "C:\\data\\"},
            InputCase{"CutWithoutBackslashEmptiesABoxWithout", "photos", "/y.txt", "", "", ""},
            InputCase{"ChoiceTrimmedFirst", "C:\\TOVERIN\\", " D:\\foto\\a.jpg ", "D:\\foto\\", "D:\\foto\\",
                      "C:\\TOVERIN\\"}),
        ::testing::Values(InputButton::Command3, InputButton::Command7)),
    [](const auto& info) {
        // Test names within a suite must be unique, so the button is added to the case name that
        // both buttons share.
        return std::get<0>(info.param).name +
               (std::get<1>(info.param) == InputButton::Command3 ? "_Command3" : "_Command7");
    });
// clang-format on

// Log-folder picker: the log path, the choice, and what the log path and the last folder become.
struct LogCase {
    std::string name;
    std::string logBefore;
    std::string choice;
    std::string logAfter;
    std::string lastFolder;
    // The folder part of logBefore, where the dialog opens.
    std::string initialFolder;
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

struct LogPicker : ::testing::TestWithParam<LogCase> {};

// The new path joins the folder of the choice to the file name of the old log path:
// "C:\logs\elenco.txt" with the choice "E:\out\x.htm" gives "E:\out\elenco.txt", and x.htm is
// dropped. An old path without a name gives the bare folder. A cancel, or a choice with no folder
// left after the slash cut, keeps the old path.
TEST_P(LogPicker, MovesTheLogKeepingItsName) {
    const auto& c = GetParam();
    HeadlessWindow w;
    auto& t = w.toolkit;
    std::string Ultima_Cartella = "unchanged";
    pickers::FolderPickers pickers{t, Ultima_Cartella};
    t.setText(controls::txtNOME_FILE_LOG, c.logBefore);
    t.chooseInNextDialog(c.choice);

    pickers.Command6_Click();

    EXPECT_EQ(t.text(controls::txtNOME_FILE_LOG), c.logAfter);
    EXPECT_EQ(Ultima_Cartella, c.lastFolder);
    EXPECT_EQ(t.journal(), journalOfOnePick(LogTitle, c.initialFolder));
    // The input box keeps its startup text; this picker touches the log path only.
    EXPECT_EQ(t.text(controls::txtPATH_RICERCA), "C:\\TOVERIN\\");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pickers, LogPicker,
    ::testing::Values(
        LogCase{"FolderAndName", "C:\\logs\\elenco.txt", "E:\\out\\x.htm", "E:\\out\\elenco.txt", "E:\\out\\",
                "C:\\logs\\"},
        LogCase{"NameOnly", "elenco.txt", "E:\\out\\x.htm", "E:\\out\\elenco.txt", "E:\\out\\", ""},
        LogCase{"FolderOnly", "C:\\logs\\", "E:\\out\\x.htm", "E:\\out\\", "E:\\out\\", "C:\\logs\\"},
        LogCase{"CutBeforeTheFirstSlash", "C:\\logs\\elenco.txt", "C:\\a\\b/c\\d.txt", "C:\\a\\elenco.txt",
                "C:\\a\\", "C:\\logs\\"},
        LogCase{"CutWithoutBackslashKeepsThePath", "C:\\logs\\elenco.txt", "/x.htm", "C:\\logs\\elenco.txt",
                "C:\\logs\\", "C:\\logs\\"},
        LogCase{"CancelKeepsThePath", "C:\\logs\\elenco.txt", "", "C:\\logs\\elenco.txt", "C:\\logs\\",
                "C:\\logs\\"}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// The real window routes the three picker buttons.
TEST(PickersOnTheWindow, ClicksReachThePickers) {
    testing_support::StartedProgram program;
    auto& t = program.toolkit;

    t.chooseInNextDialog("D:\\foto\\a.jpg");
    t.click(controls::Command3);
    EXPECT_EQ(t.text(controls::txtPATH_RICERCA), "D:\\foto\\");
    t.chooseInNextDialog("E:\\x\\y.txt");
    t.click(controls::Command7);
    EXPECT_EQ(t.text(controls::txtPATH_RICERCA), "E:\\x\\");
    t.chooseInNextDialog("F:\\out\\z.htm");
    t.click(controls::Command6);
    // The file name comes from the log path the program starts with; only the folder was picked.
    EXPECT_EQ(t.text(controls::txtNOME_FILE_LOG), "F:\\out\\Elenco_Files_Modificati.txt");
    // The picks only fill boxes: no files are listed and Command1 stays disabled.
    EXPECT_EQ(t.listCount(controls::List1), 0);
    EXPECT_FALSE(t.enabled(controls::Command1));
}

}  // namespace
