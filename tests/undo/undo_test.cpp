// Undoing a replace pass with tessitore-undo over real files: the originals back with their time,
// never over a later edit, and nothing changed on bad input.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <optional>

#include "keeping/pass_lock.h"
#include "tests/support/host_entries.h"
#include "tests/undo/undo_fixture.h"

namespace undo_test {

namespace {

const std::vector<std::string> SameNamed = {"a/note.txt", "b/note.txt", "c/note.txt"};

// The text names its file, so a copy put back in the wrong place shows. It holds one needle, and
// for b/note.txt it is 24 bytes long, against 21 once the pass has put pin there.
std::string original(const std::string& relative) { return "a needle in " + relative + "\r\n"; }

struct Undo : UndoFixture, ::testing::Test {
    // Three files of one name in three folders, changed by one pass.
    void passOverSameNamed() {
        for (const auto& relative : SameNamed) writeFiles({{relative, original(relative)}});
        // Read after writeFiles has dated the files back and before the pass writes them.
        for (const auto& relative : SameNamed) before[relative] = modified(relative);
        pass(SameNamed, "pin");
        // A failed ASSERT leaves this method only; the calling test goes on.
        ASSERT_EQ(data.read("b/note.txt"), "a pin in b/note.txt\r\n");
    }
    // The same on empty folders, for one case of a table.
    void passAnewOverSameNamed() {
        // The kept passes go too, so --last and keptPasses().at(0) find the pass of this case and
        // not one of an earlier case.
        for (const auto* folder : {&w.programFolder, &data}) {
            fs::remove_all(folder->path());
            fs::create_directories(folder->path());
        }
        passOverSameNamed();
    }
    void expectOriginal(const std::string& relative) {
        EXPECT_EQ(data.read(relative), original(relative)) << relative;
        EXPECT_EQ(modified(relative), before[relative]) << relative << ": its time back";
    }

    // Filled by passOverSameNamed alone, so expectOriginal serves only the files of SameNamed.
    std::map<std::string, fs::file_time_type> before;
    fs::path elsewhere = logs / "elsewhere";  // a folder no pass lists
};

struct UndoCase {
    const char* name;
    std::function<void(Undo&)> afterPass;  // what befalls the files after the pass
    std::vector<std::string> options;
    int status;
    // A file not named here must be back with its content and time; nullopt asks that the file be
    // absent.
    std::map<std::string, std::optional<std::string>> left;  // files not back as originals
    std::string said;                                        // a line of the output, with %b for b's path
};

// The status follows from what became of the files: skipping a changed file or finding its folder
// gone gives ExitIncomplete, while a deleted file in a folder still there is made anew and counts
// as done. The edit of the same size has PIN for pin, so the length can't give it away. A dry run
// ends with the status the run would have, but leaves the texts of the pass.
const std::vector<UndoCase> SinglePassCases = {
    {"every file back", [](Undo&) {}, {}, undo::ExitDone, {}, "3 restored, 0 skipped as changed, 0 missing, 0 failed"},
    {"an edited file left alone",
     [](Undo& u) { u.data.write("b/note.txt", "edited by hand\n"); },
     {},
     undo::ExitIncomplete,
     {{"b/note.txt", "edited by hand\n"}},
     "skipped, changed since the pass: %b"},
    {"an edit of the same size left alone",
     [](Undo& u) { u.data.write("b/note.txt", "a PIN in b/note.txt\r\n"); },
     {},
     undo::ExitIncomplete,
     {{"b/note.txt", "a PIN in b/note.txt\r\n"}},
     "2 restored, 1 skipped as changed"},
    {"an edited file put back by force",
     [](Undo& u) { u.data.write("b/note.txt", "edited by hand\n"); },
     {"--force"},
     undo::ExitDone,
     {},
     "3 restored"},
    {"a deleted file recreated",
     [](Undo& u) { fs::remove(u.data / "b/note.txt"); },
     {},
     undo::ExitDone,
     {},
     "3 restored (1 of them recreated)"},
    {"a file whose folder is gone",
     [](Undo& u) { fs::remove_all(u.data / "b"); },
     {},
     undo::ExitIncomplete,
     {{"b/note.txt", std::nullopt}},
     "missing, its folder is gone: %b"},
    {"a dry run",
     [](Undo&) {},
     {"--dry-run"},
     undo::ExitDone,
     {{"a/note.txt", "a pin in a/note.txt\r\n"},
      {"b/note.txt", "a pin in b/note.txt\r\n"},
      {"c/note.txt", "a pin in c/note.txt\r\n"}},
     "would restore %b"},
    {"a dry run of an edited file",
     [](Undo& u) { u.data.write("b/note.txt", "edited\n"); },
     {"--dry-run"},
     undo::ExitIncomplete,
     {{"a/note.txt", "a pin in a/note.txt\r\n"}, {"b/note.txt", "edited\n"}, {"c/note.txt", "a pin in c/note.txt\r\n"}},
     "would skip (changed since the pass) %b"},
};

TEST_F(Undo, PutsBackOnePassAsEachCaseAllows) {
    for (const auto& c : SinglePassCases) {
        SCOPED_TRACE(c.name);
        passAnewOverSameNamed();
        c.afterPass(*this);
        auto arguments = c.options;
        arguments.push_back("--last");

        const auto undone = undo(arguments);

        EXPECT_EQ(undone.status, c.status) << undone.out << undone.err;
        for (const auto& relative : SameNamed) {
            const auto left = c.left.find(relative);
            if (left == c.left.end()) {
                expectOriginal(relative);
            } else if (left->second) {
                EXPECT_EQ(data.read(relative), *left->second) << relative;
            } else {
                EXPECT_FALSE(data.exists(relative)) << relative;
            }
        }
        auto said = std::string(c.said);
        // The path is known only once the test folder exists, so the table holds %b and the copy
        // is filled in here.
        if (const auto at = said.find("%b"); at != std::string::npos) said.replace(at, 2, shownPath("b/note.txt"));
        EXPECT_NE(undone.out.find(said), std::string::npos) << undone.out;
    }
}

TEST_F(Undo, TwoPassesUndoneNewestFirstBringBackTheFilesOfBefore) {
    writeFiles({{"x.txt", "needle one\r\n"}, {"y.txt", "needle two\r\n"}});
    const auto xBefore = modified("x.txt");
    pass({"x.txt", "y.txt"}, "pin needle");
    // x.txt goes from "needle one" to "pin needle one" to "pin pot one". The first undo must bring
    // back the middle text exactly, or the second would take x.txt for edited and skip it.
    pass({"x.txt"}, "pot");
    ASSERT_EQ(data.read("x.txt"), "pin pot one\r\n");

    const auto first = undo({"--last"});
    const auto second = undo({"--last"});
    const auto third = undo({"--last"});

    EXPECT_EQ(first.status, undo::ExitDone) << first.out << first.err;
    EXPECT_EQ(second.status, undo::ExitDone) << second.out << second.err;
    EXPECT_EQ(data.read("x.txt"), "needle one\r\n");
    EXPECT_EQ(data.read("y.txt"), "needle two\r\n");
    EXPECT_EQ(modified("x.txt"), xBefore);
    EXPECT_EQ(third.status, undo::ExitRefused) << "no pass is left";
    EXPECT_NE(third.err.find("no pass left to undo"), std::string::npos) << third.err;
}

// The second pass lists b.txt and changes nothing in it: that must not make the first pass's
// undo take b.txt for a file edited since.
TEST_F(Undo, AFileALaterPassListedAndLeftAloneStillComesBack) {
    writeFiles({{"a.txt", "alpha beta"}, {"b.txt", "alpha"}});
    const auto bBefore = modified("b.txt");
    // Text1 holds the text to search for, in place of the needle of the other tests. a.txt goes
    // from "alpha beta" to "X beta" to "X Y", while b.txt becomes "X" in the first pass and stays
    // so.
    t.setText(controls::Text1, "alpha");
    pass({"a.txt", "b.txt"}, "X");
    t.setText(controls::Text1, "beta");
    pass({"a.txt", "b.txt"}, "Y");
    ASSERT_EQ(data.read("b.txt"), "X");

    const auto second = undo({"--last"});
    const auto first = undo({"--last"});

    EXPECT_EQ(second.status, undo::ExitDone) << second.out << second.err;
    EXPECT_EQ(first.status, undo::ExitDone) << first.out << first.err;
    EXPECT_EQ(data.read("a.txt"), "alpha beta");
    EXPECT_EQ(data.read("b.txt"), "alpha");
    EXPECT_EQ(modified("b.txt"), bBefore);
}

// The pass writes such a file twice: the undo compares it with what the pass wrote last.
TEST_F(Undo, AFileListedTwiceComesBackToItsOriginal) {
    writeFiles({{"x.txt", "needle\r\n"}});
    // The first writing leaves "pin needle" and the second "pin pin needle". The original to keep
    // is the text before the first, though the second finds "pin needle" on the disk.
    pass({"x.txt", "x.txt"}, "pin needle");
    ASSERT_EQ(data.read("x.txt"), "pin pin needle\r\n");

    const auto undone = undo({"--last"});

    EXPECT_EQ(undone.status, undo::ExitDone) << undone.out << undone.err;
    EXPECT_EQ(data.read("x.txt"), "needle\r\n");
}

TEST_F(Undo, AnOlderPassIsRefusedBeforeTheNewerOneOfItsFilesUnlessForced) {
    writeFiles({{"x.txt", "needle one\r\n"}});
    pass({"x.txt"}, "pin needle");
    pass({"x.txt"}, "pot");
    const auto passes = undo::findKeptPasses(w.programFolder.system());
    ASSERT_EQ(passes.size(), 2u);
    const auto older = passes[1].name.name;

    const auto refused = undo({older});
    EXPECT_EQ(refused.status, undo::ExitRefused);
    EXPECT_NE(refused.err.find(passes[0].name.name + " changed files of " + older), std::string::npos) << refused.err;
    EXPECT_EQ(data.read("x.txt"), "pin pot one\r\n") << "nothing changed";

    // By force the file goes back two steps at once, though "pin pot one" is neither what the
    // older pass wrote, "pin needle one", nor its original.
    const auto forced = undo({"--force", older});
    EXPECT_EQ(forced.status, undo::ExitDone) << forced.out << forced.err;
    EXPECT_EQ(data.read("x.txt"), "needle one\r\n");
}

// spoil gets the folder of the only pass and returns the name to give the undo, which for an
// unknown pass is one that no folder bears.
struct BadInput {
    const char* name;
    std::function<std::string(Undo&, const fs::path& passFolder)> spoil;  // gives the pass to name
    std::string said;
};

const std::vector<BadInput> BadInputs = {
    {"an unknown pass", [](Undo&, const fs::path&) { return std::string("originals-000099-2020-01-01_00-00-00"); },
     "no kept pass named originals-000099-2020-01-01_00-00-00"},
    {"a damaged index line",
     [](Undo&, const fs::path& folder) {
         // Appending leaves the good lines as they are. The expected line number, 7, rests on six
         // lines standing before this one for a pass over three files, so a change to the index
         // layout moves it.
         std::ofstream(folder / "index.txt", std::ios::app | std::ios::binary) << "644\tnot a line\r\n";
         return folder.filename().string();
     },
     "index.txt is damaged at line 7"},
    {"a missing kept copy",
     [](Undo& u, const fs::path& folder) {
         fs::remove(u.keptCopyOf("b/note.txt"));
         return folder.filename().string();
     },
     "the kept copy of %b is missing"},
    {"a kept copy cut short",
     [](Undo& u, const fs::path& folder) {
         // The original of b/note.txt is 24 bytes, so the message must give 3 against 24. The size
         // is compared before anything is written, since a and c have to stay as the pass left
         // them too.
         fs::resize_file(u.keptCopyOf("b/note.txt"), 3);
         return folder.filename().string();
     },
     "the kept copy of %b holds 3 bytes, not the " + std::to_string(original("b/note.txt").size()) +
         " of the original"},
};

TEST_F(Undo, BadInputChangesNothing) {
    for (const auto& bad : BadInputs) {
        SCOPED_TRACE(bad.name);
        passAnewOverSameNamed();
        const auto folder = keptPasses().at(0);
        const auto undone = undo({bad.spoil(*this, folder)});
        EXPECT_EQ(undone.status, undo::ExitRefused);
        auto said = bad.said;
        if (const auto at = said.find("%b"); at != std::string::npos) said.replace(at, 2, shownPath("b/note.txt"));
        EXPECT_NE(undone.err.find(said), std::string::npos) << undone.err;
        // One bad copy or line holds back all three files, also the two whose copies are whole.
        for (const auto& relative : SameNamed) EXPECT_NE(data.read(relative), original(relative)) << relative;
    }
}

// Links swapped in after the pass, each where the undo would otherwise write through it or read
// another file's bytes. make gives false where the host makes no such link.
struct Swap {
    const char* name;
    std::function<bool(Undo&)> make;
    std::vector<std::string> options;
    int status;
    std::string said;  // on the output or the errors, with %b for b's path
};

// Elsewhere holds a file of the very bytes and time the pass left in b/note.txt: a check by
// content and time alone would take it for b.
const std::vector<Swap> Swaps = {
    {"the listed file swapped for a link",
     [](Undo& u) {
         fs::remove(u.data / "b/note.txt");
         return testing_support::makeFileLink(u.data / "b/note.txt", u.elsewhere / "victim.txt");
     },
     {},
     undo::ExitIncomplete,
     "skipped, a link in its path: %b"},
    {"the listed file swapped for a link, forced",
     [](Undo& u) {
         // --force puts back a changed file but must not get past the check for links.
         fs::remove(u.data / "b/note.txt");
         return testing_support::makeFileLink(u.data / "b/note.txt", u.elsewhere / "victim.txt");
     },
     {"--force"},
     undo::ExitIncomplete,
     "skipped, a link in its path: %b"},
    {"a folder above the files swapped for a link",
     [](Undo& u) {
         // The folder is moved aside, not deleted, and the link takes its name. Elsewhere has no
         // note.txt, so an undo that followed the link would take the file for deleted and make it
         // there, which the test checks.
         fs::rename(u.data / "b", u.data / "b-moved");
         return testing_support::makeFolderLink(u.data / "b", u.elsewhere);
     },
     {},
     undo::ExitIncomplete,
     "skipped, a link in its path: %b"},
    {"the kept copy swapped for a link to a file of its size",
     [](Undo& u) {
         const auto kept = u.keptCopyOf("b/note.txt");
         fs::remove(kept);
         // 24 bytes of z: the size matches, so only the check for links can turn this copy down,
         // and --force must not help it through.
         std::ofstream(u.elsewhere / "same size.txt", std::ios::binary)
             << std::string(original("b/note.txt").size(), 'z');
         return testing_support::makeFileLink(kept, u.elsewhere / "same size.txt");
     },
     {"--force"},
     undo::ExitRefused,
     "the kept copy of %b cannot be taken"},
    {"a folder of the kept copies swapped for a link",
     [](Undo& u) {
         // The copies move along and can still be read through the link with the right bytes; the
         // link alone is reason to refuse.
         const auto folder = u.keptCopyOf("b/note.txt").parent_path();
         fs::rename(folder, u.elsewhere / "copies");
         return testing_support::makeFolderLink(folder, u.elsewhere / "copies");
     },
     {},
     undo::ExitRefused,
     "the kept copy of %b cannot be taken"},
    {"the pass's folder of copies swapped for a link",
     [](Undo& u) {
         const auto folder = u.keptPasses().at(0) / "files";
         fs::rename(folder, u.elsewhere / "files");
         return testing_support::makeFolderLink(folder, u.elsewhere / "files");
     },
     {},
     undo::ExitRefused,
     "(A link in the path)); nothing was changed."},
    {"an index naming a kept copy outside its pass",
     [](Undo& u) {
         const auto index = u.keptPasses().at(0) / "index.txt";
         auto text = testing_support::readFile(index);
         const auto kept = u.keptCopyOf("b/note.txt").string();
         // kept must stand in the index just as keptCopyOf gives it: were it not found, replace
         // would throw std::out_of_range. victim.txt holds the 21 bytes the pass left, not the 24
         // of the original, yet the message expected is about the place, so that is judged first.
         text.replace(text.find(kept), kept.size(), (u.elsewhere / "victim.txt").string());
         std::ofstream(index, std::ios::binary | std::ios::trunc) << text;
         return true;
     },
     {"--force"},
     undo::ExitRefused,
     "the kept copy of %b is not in the pass's own folder of copies"},
};

TEST_F(Undo, GoesThroughNoLinkSwappedInAfterThePass) {
    for (const auto& swap : Swaps) {
        SCOPED_TRACE(swap.name);
        passAnewOverSameNamed();
        // elsewhere is under logs, which passAnewOverSameNamed doesn't empty, so what one case
        // moved there is cleared here.
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        const auto left = data.read("b/note.txt");
        std::ofstream(elsewhere / "victim.txt", std::ios::binary) << left;
        fs::last_write_time(elsewhere / "victim.txt", modified("b/note.txt"));
        if (!swap.make(*this)) {
            // GTEST_SKIP would leave the whole test, so a link the host can't make is reported and
            // only its case passed over.
            std::cout << "[  SKIPPED ] " << swap.name << ": the host makes no such link\n";
            continue;
        }
        auto arguments = swap.options;
        arguments.push_back("--last");

        const auto undone = undo(arguments);

        EXPECT_EQ(undone.status, swap.status) << undone.out << undone.err;
        auto said = swap.said;
        if (const auto at = said.find("%b"); at != std::string::npos) said.replace(at, 2, shownPath("b/note.txt"));
        // A skipped file is told on the output and a refusal on the errors, so both are searched.
        EXPECT_NE((undone.out + undone.err).find(said), std::string::npos) << undone.out << undone.err;
        EXPECT_EQ(testing_support::readFile(elsewhere / "victim.txt"), left) << "nothing written through a link";
        EXPECT_FALSE(fs::exists(elsewhere / "note.txt")) << "nothing made through a link";
        for (const auto* relative : {"a/note.txt", "c/note.txt"}) {
            // A refusal comes before the first write and leaves a and c as well; a link found at b
            // costs only b, and the others go back.
            if (swap.status == undo::ExitRefused) {
                EXPECT_NE(data.read(relative), original(relative)) << relative << ": nothing changed";
            } else {
                expectOriginal(relative);
            }
        }
        fs::remove_all(elsewhere);
    }
}

// Another program may write the file between the check and the write: it is then left alone.
TEST_F(Undo, AFileChangedAfterTheCheckIsLeftAlone) {
    writeFiles({{"f.txt", "needle\n"}});
    pass({"f.txt"}, "pin");
    const auto passes = undo::findKeptPasses(w.programFolder.system());
    const auto plan = undo::planUndo(passes, 0, false);
    ASSERT_TRUE(plan.refusal.empty()) << plan.refusal;
    // The edit must come between planUndo and carryOut: the plan still has f.txt down as
    // unchanged, so only a second check at the time of writing can notice it.
    data.write("f.txt", "pin by hand\n");

    const auto summary = undo::carryOut(plan, false, platform::PutBackRun::Write,
                                        [](const undo::PlannedFile&, const platform::PutBackResult&) {});

    EXPECT_EQ(summary.changed, 1);
    EXPECT_EQ(data.read("f.txt"), "pin by hand\n");
}

TEST_F(Undo, WaitsForAPassAtWork) {
    passOverSameNamed();
    platform::FileLock pass;
    // The lock is held until pass goes out of scope, through the whole undo, which then ends with
    // a refusal. It must also turn away a second taker in the same process, as the undo runs in
    // this one.
    ASSERT_EQ(pass.take(keeping::passLockPath(w.programFolder.system())), platform::FileLock::Outcome::Taken);

    const auto undone = undo({"--last"});

    EXPECT_EQ(undone.status, undo::ExitRefused);
    EXPECT_NE(undone.err.find("a pass is at work in"), std::string::npos) << undone.err;
    for (const auto& relative : SameNamed) EXPECT_NE(data.read(relative), original(relative)) << relative;
}

TEST_F(Undo, ListsThePassesNewestFirstWithTheirTexts) {
    writeFiles({{"x.txt", "needle\r\n"}, {"y.txt", "needle\r\n"}});
    pass({"x.txt", "y.txt"}, "pin\tneedle");
    pass({"x.txt"}, "pot");

    const auto listed = undo({});

    EXPECT_EQ(listed.status, undo::ExitDone);
    const auto passes = undo::findKeptPasses(w.programFolder.system());
    ASSERT_EQ(passes.size(), 2u);
    const auto newer = listed.out.find(passes[0].name.name + "  ");
    const auto older = listed.out.find(passes[1].name.name + "  ");
    ASSERT_NE(newer, std::string::npos) << listed.out;
    ASSERT_NE(older, std::string::npos) << listed.out;
    EXPECT_LT(newer, older);
    // The TAB in the replacement shows as %09, and the count reads 1 file but 2 files.
    EXPECT_NE(listed.out.find("1 file  search \"needle\"  replacement \"pot\""), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("2 files  search \"needle\"  replacement \"pin%09needle\""), std::string::npos)
        << listed.out;
}

TEST_F(Undo, AnOlderIndexIsReadAndItsFilesGoBackOnlyByForce) {
    writeFiles({{"x.txt", "the original\r\n"}});
    const auto kept = w.programFolder / "originals-2020-01-01_00-00-00" / "kept-x.txt";
    fs::create_directories(kept.parent_path());
    std::ofstream(kept, std::ios::binary) << "older original\r\n";
    // This index has only the path and the kept copy on its line, parted by a TAB, so the undo has
    // nothing to compare x.txt with. The two texts differ, "the original" and "older original",
    // which shows whether the copy was put back.
    std::ofstream(kept.parent_path() / "index.txt", std::ios::binary)
        << shownPath("x.txt") << "\t" << kept.string() << "\r\n";

    const auto unforced = undo({"--last"});
    EXPECT_EQ(unforced.status, undo::ExitRefused);
    EXPECT_NE(unforced.err.find("records nothing of what the pass wrote"), std::string::npos) << unforced.err;
    EXPECT_EQ(data.read("x.txt"), "the original\r\n") << "what the pass wrote is unknown";
    const auto forced = undo({"--last", "--force"});
    EXPECT_EQ(forced.status, undo::ExitDone) << forced.out << forced.err;
    EXPECT_EQ(data.read("x.txt"), "older original\r\n");
}

// An empty argument is what an unset shell variable gives: it must stand for nothing.
TEST_F(Undo, WrongUsageIsToldAndChangesNothing) {
    passOverSameNamed();
    // The fixture puts a valid --folder in front of each list, so an empty or absent second value
    // must be refused and not fall back on the first. {""} taken as no argument would list the
    // passes and end with ExitDone.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--last", "other"}, {""}, {"--dry-run", ""}, {"--folder", "", "--last"}, {"--folder"}}) {
        const auto undone = undo(arguments);
        EXPECT_EQ(undone.status, undo::ExitRefused) << arguments.front();
        EXPECT_NE(undone.err.find("tessitore-undo: "), std::string::npos) << undone.err;
        for (const auto& relative : SameNamed) EXPECT_NE(data.read(relative), original(relative)) << relative;
    }
    // The refused calls, --last among them, must not have marked the pass as undone.
    EXPECT_TRUE(undo::findKeptPasses(w.programFolder.system()).at(0).undone == false);
    EXPECT_EQ(undo({"--help"}).status, undo::ExitDone);
}

}  // namespace

}  // namespace undo_test
