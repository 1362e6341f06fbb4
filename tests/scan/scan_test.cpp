/*
 * Runs the load button of the started program on a temporary folder tree and checks the list, the
 * count box, the button states and the journal. The click runs the whole scan before it returns,
 * so a test reaches into a running scan only through hooks set beforehand with atPump, which fire
 * when the scan lets events through. Expected orders come either from trees with a single path
 * down or from the host's own enumeration; elsewhere the entries are sorted before comparing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "common/controls.h"
#include "tests/support/host_entries.h"
#include "tests/support/started_program.h"

namespace {

using Strings = std::vector<std::string>;
using testing_support::TempDir;

// The main window on the headless toolkit with its input folder set to a temporary tree.
class Scan : public ::testing::Test {
protected:
    // The members below are already built when this body runs, so the tree exists before its path
    // goes into the box.
    Scan() { toolkit.setText(controls::txtPATH_RICERCA, tree.system()); }

    // Loads with the given extension and returns the list. Events are cleared after the text is
    // set, so the journal afterwards covers this click alone. The click must be accepted, which
    // also fails a test where an earlier load left the button disabled.
    Strings load(const std::string& extension) {
        toolkit.setText(controls::txtESTENSIONE, extension);
        toolkit.clearEvents();
        EXPECT_TRUE(toolkit.click(controls::cmdCONFERMA));
        return toolkit.listEntries(controls::List1);
    }

    std::string file(std::string_view relative) const { return tree.system(relative); }
    // Folder entries stand in angle brackets in the list, file entries as the bare path.
    std::string folder(std::string_view relative) const { return "<" + tree.system(relative) + ">"; }

    // A chain of folders L1\L2\...\Ln, the path of level n.
    static std::string chain(int levels) {
        // chain(3) gives "L1/L2/L3".
        std::string path;
        for (int level = 1; level <= levels; ++level) path += (level > 1 ? "/L" : "L") + std::to_string(level);
        return path;
    }

    // The subfolders of a tree folder in the host's enumeration order.
    Strings subfolders(std::string_view relative = {}) const {
        Strings names;
        // The standard leaves this order unspecified, so tests read it from the host instead of
        // assuming the alphabet.
        for (const auto& e : std::filesystem::directory_iterator(relative.empty() ? tree.path() : tree / relative)) {
            if (e.is_directory()) names.push_back(e.path().filename().string());
        }
        return names;
    }

    // Must stay declared before toolkit, which is a reference into it.
    testing_support::StartedProgram program;
    TempDir tree;
    platform::HeadlessToolkit& toolkit = program.toolkit;
};

Strings sorted(Strings entries) {
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST_F(Scan, ExtensionTable) {
    for (const auto* name : {"note.txt", "NOTE2.TXT", "Note3.Txt", "blank. txt", "a.doc", "b.BAS", "c.rtf", "d.Ini",
                             "report.log", "no dot", "letter.old.txt"}) {
        tree.write(name, "x");
    }
    // Already in the byte order that sorted() produces, capitals before small letters: NOTE2,
    // Note3, blank, note.
    const Strings txt{file("NOTE2.TXT"), file("Note3.Txt"), file("blank. txt"), file("note.txt")};
    auto all = txt;
    for (const auto* name : {"a.doc", "b.BAS", "c.rtf", "d.Ini"}) all.push_back(file(name));
    struct Case {
        const char* extension;
        Strings entries;
    };
    // "*" takes the four txt files and the four of the other known kinds, 8 in all. "report.log"
    // appears only when log is typed, and "no dot" and "letter.old.txt" never do.
    for (const auto& c : {Case{"txt", txt}, Case{"  TxT ", txt}, Case{"*", sorted(all)}, Case{" * ", sorted(all)},
                          Case{"log", {file("report.log")}}, Case{"tx", {}}}) {
        const auto entries = load(c.extension);
        EXPECT_EQ(sorted(entries), c.entries) << '"' << c.extension << '"';
        EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), std::to_string(c.entries.size())) << c.extension;
    }
}

TEST_F(Scan, ExtensionWithADotIsRefusedAndNothingChanges) {
    tree.write("a.txt", "x");
    for (const auto* extension : {".txt", "t.xt", "."}) {
        // Known contents are put in the list and the count box, so that a refused load that
        // cleared either would show.
        toolkit.listClear(controls::List1);
        toolkit.listAppend(controls::List1, "kept");
        toolkit.setText(controls::txtNUM_FILE, "7");
        const auto entries = load(extension);
        EXPECT_EQ(entries, Strings{"kept"}) << extension;
        EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), "7");
        // No "busy" in the journal: the extension is refused before the scan begins, with one
        // message answered by Ok.
        EXPECT_EQ(toolkit.journal(), "beep\nbox Ok [" + toolkit.applicationName() +
                                         "] Indicare solo l'estensione dei files da cercare !!! -> 1\n");
        EXPECT_TRUE(toolkit.enabled(controls::cmdCONFERMA));
        EXPECT_FALSE(toolkit.enabled(controls::Command1));
        EXPECT_FALSE(toolkit.enabled(controls::Command8));
    }
}

TEST_F(Scan, LoadRunsBusyWithTheButtonDisabledAndEndsWithOneBeep) {
    tree.write("a.txt", "x");
    bool busy = false;
    bool loadEnabled = true;
    // Samples the state at the first pump, the only moment when the window can be seen in
    // mid-scan.
    toolkit.atPump([&] {
        busy = toolkit.busy();
        loadEnabled = toolkit.enabled(controls::cmdCONFERMA);
    });
    EXPECT_EQ(load("txt"), Strings{file("a.txt")});
    EXPECT_TRUE(busy);
    EXPECT_FALSE(loadEnabled);
    // The beep comes while the pointer is still busy, and the normal pointer returns last.
    EXPECT_EQ(toolkit.journal(), "busy\nbeep\ndefault pointer\n");
    EXPECT_TRUE(toolkit.enabled(controls::cmdCONFERMA));
    EXPECT_TRUE(toolkit.enabled(controls::Command1));
    EXPECT_TRUE(toolkit.enabled(controls::Command8));
    EXPECT_EQ(toolkit.listHorizontalExtent(controls::List1), 800);
}

TEST_F(Scan, EmptyOrUnreadableStartFolderGivesAnEmptyListAndKeepsTheRunButtons) {
    tree.makeFolder("empty");
    tree.write("file.txt", "x");
    // An empty folder, a missing one and a path that names a file all end as a normal load with no
    // entries, without a message.
    for (const auto& start : {tree.system("empty"), tree.system("missing"), tree.system("file.txt")}) {
        toolkit.setText(controls::txtPATH_RICERCA, start);
        // A leftover entry, to show that the list is cleared even when nothing is found.
        toolkit.listAppend(controls::List1, "old");
        EXPECT_EQ(load("*"), Strings{}) << start;
        EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), "0");
        EXPECT_EQ(toolkit.journal(), "busy\nbeep\ndefault pointer\n");
        EXPECT_FALSE(toolkit.enabled(controls::Command1));
        EXPECT_FALSE(toolkit.enabled(controls::Command8));
    }
    // Enabled by hand, since the loads above found nothing and left it disabled.
    toolkit.setEnabled(controls::Command1, true);
    toolkit.setText(controls::txtPATH_RICERCA, tree.system("empty"));
    load("txt");
    EXPECT_TRUE(toolkit.enabled(controls::Command1)) << "the load never disables the run buttons";
}

TEST_F(Scan, ThreeSpellingsOfTheInputFolderGiveOneList) {
    tree.write("docs/a.txt", "x");
    tree.write("docs/sub/b.txt", "x");
    Strings first;
    for (const auto& typed : {tree.system("docs"), tree.system("docs") + "\\", tree.system("docs") + "\\*.*",
                              "  " + tree.system("docs") + "*  "}) {
        toolkit.setText(controls::txtPATH_RICERCA, typed);
        const auto entries = load("txt");
        // The first spelling sets the reference for the others; the check after the loop ties that
        // reference to the real files.
        if (first.empty()) first = entries;
        EXPECT_EQ(entries, first) << typed;
        EXPECT_EQ(toolkit.text(controls::txtPATH_RICERCA), typed) << "the box itself is not changed";
    }
    EXPECT_EQ(sorted(first), (Strings{file("docs/a.txt"), file("docs/sub/b.txt")}));
}

TEST_F(Scan, FolderOwnFilesFirstThenEachSubfolderTreeInEnumerationOrder) {
    tree.write("top.txt", "x");
    tree.write("A/A.txt", "x");
    tree.write("A/A1/A1.txt", "x");
    tree.write("A/A2/A2.txt", "x");
    tree.write("B/B.txt", "x");
    // The expected order is built by the same walk as the scan: a folder's own files, then each
    // subfolder with everything below it.
    Strings expected{file("top.txt")};
    Strings folders;
    for (const auto& sub : subfolders()) {
        expected.push_back(file(sub + "/" + sub + ".txt"));
        folders.push_back(folder(sub));
        for (const auto& inner : sub == "A" ? subfolders("A") : Strings{}) {
            expected.push_back(file("A/" + inner + "/" + inner + ".txt"));
            folders.push_back(folder("A/" + inner));
        }
    }
    EXPECT_EQ(load("txt"), expected);
    // Five files, but four folders in the next load, because the start folder has no entry of its
    // own.
    EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), "5");
    EXPECT_EQ(load(" "), folders) << "a blank extension lists the folders, each before its own subfolders";
    EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), "4");
}

TEST_F(Scan, DepthLimitStopsBelowLevel51) {
    tree.write("f.txt", "x");
    for (int level = 1; level <= 55; ++level) tree.write(chain(level) + "/f.txt", "x");
    const auto entries = load("txt");
    // The start folder counts as level 0, so levels 0 to 51 give 52 files, while the folder list
    // has 51 entries. The size is asserted before front() and back() are used.
    ASSERT_EQ(entries.size(), 52u);
    EXPECT_EQ(entries.front(), file("f.txt"));
    EXPECT_EQ(entries.back(), file(chain(51) + "/f.txt"));
    const auto folders = load("");
    ASSERT_EQ(folders.size(), 51u);
    EXPECT_EQ(folders.front(), folder("L1"));
    EXPECT_EQ(folders.back(), folder(chain(51)));
    EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), "51");
}

TEST_F(Scan, VtiCnfFoldersAreEnteredButTheirFilesListedOnlyWithoutCheck3) {
    for (const auto* name :
         {"web/_vti_cnf/a.txt", "web/My_VTI_CNFolder/b.txt", "web/plain/_Vti_Cnf/deeper/c.txt", "web/plain/d.txt"}) {
        tree.write(name, "x");
    }
    // Check3 starts ticked. The mark is looked for anywhere in the folder path and in any case, so
    // "My_VTI_CNFolder" counts, and so does "deeper" below "_Vti_Cnf". Only d.txt is left.
    EXPECT_EQ(load("txt"), Strings{file("web/plain/d.txt")});
    const auto foldersTicked = sorted(load(""));
    // web, its three subfolders, and _Vti_Cnf and deeper below plain: Check3 has no effect on
    // folder entries.
    EXPECT_EQ(foldersTicked.size(), 6u);
    toolkit.setValue(controls::Check3, 0);
    EXPECT_EQ(sorted(load("txt")), (Strings{file("web/My_VTI_CNFolder/b.txt"), file("web/_vti_cnf/a.txt"),
                                            file("web/plain/_Vti_Cnf/deeper/c.txt"), file("web/plain/d.txt")}));
    EXPECT_EQ(sorted(load("")), foldersTicked);
}

// Guards against listing, entering or blocking on entries the host hides or that are not plain
// files and folders, and against a link back up the tree sending the scan round a loop.
TEST_F(Scan, HiddenAndSystemEntriesAreNeitherListedNorEntered) {
    tree.write("a.txt", "x");
    tree.write("sub/b.txt", "x");
    // None of the entries added here may appear in the file list or in the folder list below.
    testing_support::makeSystemEntries(tree);
    EXPECT_EQ(sorted(load("txt")), (Strings{file("a.txt"), file("sub/b.txt")}));
    EXPECT_EQ(load(""), Strings{folder("sub")});
}

// A name such as ".ini" has the extension part INI; only a host that hides such names by their
// first character keeps them from the scan (on Windows the attributes alone hide an entry).
TEST_F(Scan, NamesBeginningWithADotAreHiddenOnlyWhereTheHostHidesThem) {
    tree.write(".ini", "x");
    tree.write("d.ini", "x");
    tree.write(".dot/e.ini", "x");
    // The expected lists follow the host: where dot names are visible, both ".ini" and the file
    // inside ".dot" are found.
    const bool shown = !testing_support::hidesDotNames();
    const auto ini = shown ? sorted({file(".ini"), file("d.ini"), file(".dot/e.ini")}) : Strings{file("d.ini")};
    for (const auto* extension : {"ini", "*"}) EXPECT_EQ(sorted(load(extension)), ini) << extension;
    EXPECT_EQ(load(""), shown ? Strings{folder(".dot")} : Strings{});
}

// Pumps come after each matching file, listed or not, after each folder entry, and when a
// folder's subfolders are done; a file that does not match and a folder without subfolders pump
// nothing.
TEST_F(Scan, EventsArePumpedAtTheirThreePlaces) {
    tree.write("a.txt", "x");
    tree.write("b.log", "x");
    tree.write("_vti_cnf/c.txt", "x");
    tree.makeFolder("_vti_cnf/inner");
    struct Case {
        const char* extension;
        Strings entries;
        int pumps;
    };
    // Each sum is entries plus finished folders. For txt, a.txt and the unlisted c.txt pump once
    // each; the start folder and _vti_cnf, the two with subfolders, add 2. The zip load matches
    // nothing and still pumps those 2.
    for (const auto& c : {Case{"txt", {file("a.txt")}, 2 + 2},
                          Case{"", {folder("_vti_cnf"), folder("_vti_cnf/inner")}, 2 + 2}, Case{"zip", {}, 0 + 2}}) {
        // The toolkit counts pumps over its whole life, so each case compares the difference.
        const int before = toolkit.pumps();
        EXPECT_EQ(load(c.extension), c.entries) << '"' << c.extension << '"';
        EXPECT_EQ(toolkit.pumps() - before, c.pumps) << '"' << c.extension << '"';
    }
}

TEST_F(Scan, SecondLoadReplacesTheList) {
    tree.write("a.txt", "x");
    tree.write("sub/b.txt", "x");
    const auto first = load("txt");
    // This entry must be gone after the next load, which shows that the list is replaced and not
    // added to.
    toolkit.listAppend(controls::List1, "added by hand");
    EXPECT_EQ(load("txt"), first);
    EXPECT_EQ(first.size(), 2u);
}

TEST_F(Scan, ClicksPumpedDuringTheScanReachTheirHandlers) {
    tree.write("a.txt", "x");
    tree.write("sub/b.txt", "x");
    const auto italian = toolkit.windowCaption();
    std::string captionAtSecondPump;
    // Runs at the first pump; the caption read at the second shows that the click took effect
    // while the scan was still going.
    toolkit.atPump([&] { toolkit.click(controls::Image1(1)); });
    toolkit.atPump([&] { captionAtSecondPump = toolkit.windowCaption(); }, 2);
    toolkit.atPump([&] { toolkit.click(controls::cmdCONFERMA); }, 2);  // disabled: no second scan inside the first
    EXPECT_EQ(load("txt").size(), 2u);
    EXPECT_NE(captionAtSecondPump, italian);
    EXPECT_EQ(toolkit.windowCaption(), captionAtSecondPump);
    // A load ends with one beep, so a second scan started from inside would have added another.
    EXPECT_EQ(toolkit.beeps(), 1);
}

// Each level holds one file, so the order of examination is known: L0 f.txt, L1 g.doc, L2 h.txt,
// L3 i.doc.
// Guards against a failure inside a scan leaving the load button disabled and the pointer busy.
TEST_F(Scan, AFailureInsideTheScanIsShownAndTheWindowIsReadyToLoadAgain) {
    tree.write("a.txt", "x");
    tree.write("b.txt", "x");
    // Thrown at the first pump, after the first matching file was listed; that one entry stays in
    // the list.
    toolkit.atPump([] { throw std::runtime_error("failure inside the scan"); });
    EXPECT_EQ(load("txt").size(), 1u);
    // Unlike a normal load, the pointer is restored before the beep, so the message does not
    // appear under a busy pointer.
    EXPECT_EQ(toolkit.journal(),
              "busy\ndefault pointer\nbeep\nbox Ok [" + toolkit.applicationName() + "] failure inside the scan -> 1\n");
    EXPECT_TRUE(toolkit.enabled(controls::cmdCONFERMA));
    EXPECT_FALSE(toolkit.busy());
    EXPECT_EQ(sorted(load("txt")), sorted({file("a.txt"), file("b.txt")}));
}

TEST_F(Scan, ExtensionChangedDuringTheScanAppliesFromTheNextEntryOn) {
    tree.write("f.txt", "x");
    tree.write("L1/g.doc", "x");
    tree.write("L1/L2/h.txt", "x");
    tree.write("L1/L2/L3/i.doc", "x");
    // The first pump follows f.txt, listed under txt. From then on doc applies: g.doc and i.doc
    // are listed and h.txt is passed over, so the box is read again during the scan.
    toolkit.atPump([&] { toolkit.setText(controls::txtESTENSIONE, "doc"); });
    EXPECT_EQ(load("txt"), (Strings{file("f.txt"), file("L1/g.doc"), file("L1/L2/L3/i.doc")}));
}

TEST_F(Scan, Check3ClickedDuringTheScanAppliesFromTheNextEntryOn) {
    tree.write("a.txt", "x");
    tree.write("_vti_cnf/b.txt", "x");
    tree.write("_vti_cnf/sub/c.txt", "x");
    // The start folder's own file comes first, so the box is unticked before _vti_cnf is entered
    // and both files below it are listed.
    toolkit.atPump([&] { toolkit.click(controls::Check3); });
    EXPECT_EQ(load("txt"), (Strings{file("a.txt"), file("_vti_cnf/b.txt"), file("_vti_cnf/sub/c.txt")}));
    EXPECT_EQ(toolkit.value(controls::Check3), 0);
}

// Each level holds one file, so the pumps come in a known order: after f.txt, g.txt, h.txt.
TEST_F(Scan, EscapeStopsTheScanAtThePumpThatSeesItAndKeepsWhatItFound) {
    tree.write("f.txt", "x");
    tree.write("L1/g.txt", "x");
    tree.write("L1/L2/h.txt", "x");
    tree.write("L1/L2/L3/i.txt", "x");
    // The second pump follows g.txt, which is already in the list; h.txt and i.txt are never
    // reached.
    toolkit.atPump([&] { toolkit.pressEscape(); }, 2);
    EXPECT_EQ(load("txt"), (Strings{file("f.txt"), file("L1/g.txt")}));
    EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), "2");
    // The same journal as a load that ran to its end: stopping gives no message.
    EXPECT_EQ(toolkit.journal(), "busy\nbeep\ndefault pointer\n");
    EXPECT_TRUE(toolkit.enabled(controls::cmdCONFERMA));
    EXPECT_TRUE(toolkit.enabled(controls::Command8));
    // The request to stop ends with the scan it stopped, so all four files are found this time.
    EXPECT_EQ(load("txt").size(), 4u) << "the next load is whole";
}

// Escape with no scan running, or in another click before the load, stops nothing later.
TEST_F(Scan, EscapeWhileNothingRunsAsksNothing) {
    tree.write("f.txt", "x");
    tree.write("L1/g.txt", "x");
    toolkit.pressEscape();
    // Presses Escape inside another button's handler, where code is running but no scan is.
    toolkit.onClick(controls::Command2, [&](int) { toolkit.pressEscape(); });
    toolkit.click(controls::Command2);
    EXPECT_EQ(load("txt").size(), 2u);
}

TEST_F(Scan, LargeFoldersAreScannedWhole) {
    for (int i = 0; i < 700; ++i) tree.write("many/f" + std::to_string(i) + ".txt", "x");
    for (int i = 0; i < 600; ++i) tree.makeFolder("wide/d" + std::to_string(i));
    // Placed in the last numbered folder, so stopping short in a wide folder could lose this file.
    tree.write("wide/d599/last.txt", "x");
    // The 700 files in many and the one in d599.
    EXPECT_EQ(load("txt").size(), 701u);
    EXPECT_EQ(load("").size(), 602u) << "many, wide and wide's 600 subfolders";
}

}  // namespace
