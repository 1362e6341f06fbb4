/*
 * Runs search and replace passes over real files and compares the journal of window events, the
 * log, the backups and the bytes left on disk with what each file should give. A test writes
 * files, lists them as entries in List1, sets options through the window's controls, and only then
 * starts the pass, since the order of the list is the order of processing and of the log's
 * sections. A pass replaces when Text2 holds a replacement and only searches when it is empty or
 * blank. Tests that leave Text1 alone look for "needle". Tables of cases drive the variants for
 * line ends, refused files, files that are not text and both modes, while the naming of backups is
 * checked by direct calls.
 */
#include <functional>
#include <tuple>

#include "common/controls.h"
#include "tests/pass/pass_fixture.h"
#include "tests/support/host_entries.h"
#include "tests/support/host_text.h"

namespace pass_test {
namespace {

using std::string_literals::operator""s;

// PassFixture is no GoogleTest fixture by itself, so each suite joins it to Test or TestWithParam.
// That also lets the helpers and case tables below take a plain PassFixture& whatever suite is
// running.
struct Pass : PassFixture, ::testing::Test {};

TEST_F(Pass, ReplaceRewritesEveryFileFromItsBackupAndLogsTheChanges) {
    // Letter case is ignored in the match, and the second line holds two matches: both are
    // replaced, yet the log gets a single record, "pin two pin", for the line.
    const std::string changed = "one needle\r\nNEEDLE two Needle\r\nnothing\r\n";
    const std::string unchanged = "nothing here";
    data.write("a.txt", changed);
    data.write("b.txt", unchanged);
    data.write("empty.txt", "");
    // Set before the pass, so that finding the mark afterwards shows that rewriting the file kept
    // it.
    testing_support::setKeptMark(data / "a.txt");
    const auto a = listFile("a.txt");
    const auto b = listFile("b.txt");
    const auto empty = listFile("empty.txt");

    replace("pin");

    EXPECT_EQ(t.journal(), passJournal());
    EXPECT_EQ(data.read("a.txt"), "one pin\r\npin two pin\r\nnothing\r\n");
    EXPECT_EQ(data.read("b.txt"), "nothing here");
    EXPECT_EQ(data.read("empty.txt"), "");
    // Files without a match still get their section, with no record under it.
    EXPECT_EQ(log(), section(shown(a)) + record("one pin") + record("pin two pin") + section(shown(b)) +
                         section(shown(empty)));
    // Each file gets a backup, even one without a match or without content.
    EXPECT_EQ(backups(), (std::set<std::string>{"a.tx_", "b.tx_", "empty.tx_"}));
    EXPECT_EQ(backup("a.tx_"), changed);
    EXPECT_EQ(backup("b.tx_"), unchanged);
    EXPECT_EQ(backup("empty.tx_"), "");
    EXPECT_TRUE(testing_support::hasKeptMark(data / "a.txt")) << "the rewritten file keeps its permissions";
    EXPECT_EQ(t.workShown(), (std::vector<std::string>{shown(a), shown(b), shown(empty)}))
        << "the window shows each file";
    EXPECT_FALSE(t.busy());
}

TEST_F(Pass, HeaderCarriesTheClockReadWhenItIsWritten) {
    data.write("a.txt", "x");
    const auto a = listFile("a.txt");
    // The date is read on both sides of the pass because midnight may fall in between; the header
    // may then carry either date.
    const auto before = files.currentDate();
    replace("pin");
    const auto after = files.currentDate();
    // Searching from offset 3 passes over a line end that begins in the first three characters, so
    // the cut falls at the next one. Adding 2 keeps that CR LF in the header.
    const auto header = readLog().substr(0, readLog().find("\r\n", 3) + 2);
    // section() gives the header with its clock masked, so the header read from the log is masked
    // before the two are compared. The real date is checked separately below.
    ASSERT_EQ(testing_support::maskClock(header), section(shown(a)));
    // The marker "======= " is 8 characters long, so adding 8 to its last position lands on the
    // date, which takes the next 10 characters.
    const auto date = header.substr(header.rfind("======= ") + 8, 10);
    EXPECT_TRUE(date == before || date == after) << date;
}

// Each line comes back with the end it had, whatever the ends of the file.
struct LineEndCase {
    // Also becomes the end of the test's name, so it must be unique in the table and made of
    // letters and digits.
    std::string name;
    std::string original;
    std::string replaced;  // with every "needle" replaced by "pin"
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure;
// without it the message would show the raw bytes of the struct.
void PrintTo(const LineEndCase& c, std::ostream* out) { *out << c.name; }

struct LineEnds : PassFixture, ::testing::TestWithParam<LineEndCase> {};

// Its time too: nothing that goes by times (a build, a backup, the undo) may see a change.
TEST_P(LineEnds, WithoutAMatchTheFileComesBackByteForByteWithItsTime) {
    const auto& c = GetParam();
    data.write("f.txt", c.original);
    // An old time makes a rewrite visible: a file written a moment ago could get the same time
    // again on a disk with coarse times, and the comparison would prove nothing.
    data.dateBack("f.txt");
    const auto before = std::filesystem::last_write_time(data / "f.txt");
    listFile("f.txt");
    // No content in the table holds this word, so the cases that have matches for the other test
    // serve here as files without one.
    t.setText(controls::Text1, "absent");
    replace("pin");
    EXPECT_EQ(data.read("f.txt"), c.original);
    // The backup is made although nothing was replaced.
    EXPECT_EQ(backup("f.tx_"), c.original);
    EXPECT_EQ(std::filesystem::last_write_time(data / "f.txt"), before);
}

// A file whose every occurrence was replaced by itself holds its own bytes, and keeps its time.
TEST_F(Pass, AFileReplacedWithItsOwnTextKeepsItsTime) {
    data.write("same.txt", "a needle\n");
    data.write("other.txt", "a needle\n");
    data.dateBack("same.txt");
    data.dateBack("other.txt");
    const auto before = std::filesystem::last_write_time(data / "same.txt");
    const auto otherBefore = std::filesystem::last_write_time(data / "other.txt");
    listFile("same.txt");
    replace("needle");
    listFile("other.txt");
    // Takes same.txt, listed first, off the list so that the second pass handles other.txt alone.
    // Left there, its "a needle" would become "a pin" and the checks below would fail.
    t.listRemove(controls::List1, 0);
    replace("pin");
    EXPECT_EQ(data.read("same.txt"), "a needle\n");
    EXPECT_EQ(std::filesystem::last_write_time(data / "same.txt"), before);
    EXPECT_EQ(data.read("other.txt"), "a pin\n");
    EXPECT_NE(std::filesystem::last_write_time(data / "other.txt"), otherBefore)
        << "a changed file has the pass's time";
}

TEST_P(LineEnds, WithMatchesOnlyTheReplacedStretchesChange) {
    // The Mixed case shows the point: "needle\nb\r\nneedle\rd\n\r\n" has LF, CR LF and CR in one
    // file and must come back as "pin\nb\r\npin\rd\n\r\n". Writing one kind of end throughout
    // would fail it.
    const auto& c = GetParam();
    data.write("f.txt", c.original);
    listFile("f.txt");
    replace("pin");
    EXPECT_EQ(data.read("f.txt"), c.replaced);
    EXPECT_EQ(backup("f.tx_"), c.original);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pass, LineEnds,
                         ::testing::Values(LineEndCase{"LfOnly", "a needle\nb\nneedle\n", "a pin\nb\npin\n"},
                                           LineEndCase{"CrLfOnly", "needle\r\nb\r\n", "pin\r\nb\r\n"},
                                           LineEndCase{"CrOnly", "a\rneedle b\r", "a\rpin b\r"},
                                           LineEndCase{"Mixed", "needle\nb\r\nneedle\rd\n\r\n", "pin\nb\r\npin\rd\n\r\n"},
                                           LineEndCase{"NoEndOnTheLastLine", "a\r\nneedle", "a\r\npin"},
                                           LineEndCase{"Empty", "", ""},
                                           LineEndCase{"LoneLf", "\n", "\n"},
                                           LineEndCase{"LfCr", "needle\n\rneedle", "pin\n\rpin"},
                                           LineEndCase{"CrCrLf", "\r\r\nneedle\r\r\n", "\r\r\npin\r\r\n"}),
                         [](const auto& info) { return info.param.name; });
// clang-format on

// The line without its end is what the boxes show and the log records; the log's lines end with
// CR LF whatever the file's.
TEST_F(Pass, LinesOfAnLfFileAreConfirmedAndLoggedWithoutTheirEnds) {
    data.write("page.htm", "<p>needle</p>\n<p>none</p>\n<p>a needle</p>\n");
    const auto page = listFile("page.htm");
    // With this option on, the pass asks before changing a line. The answers are used in order, so
    // the first line gets Yes and the third gets No; the second has no match and raises no
    // question.
    t.setValue(controls::Check1, 1);
    t.answerNextQuestion(platform::Answer::Yes);
    t.answerNextQuestion(platform::Answer::No);

    replace("pin");

    const auto question = [&](const std::string& proposal) {
        return "box YesNo [File: " + shown(page) + "] Confermi la nuova stringa " + proposal + " -> ";
    };
    // 6 and 7 are the values of the answers Yes and No.
    EXPECT_EQ(t.journal(), "busy\n" + question("<p>pin</p>") + "6\n" + question("<p>a pin</p>") + "7\n" +
                               "default pointer\nbeep\nbeep\n" + box(Completed));
    // A refused change is recorded with the line as it stands in the file, not with the proposal
    // that the box showed.
    EXPECT_EQ(log(), section(shown(page)) + record("<p>pin</p>") +
                         record("ANNULLATA SOSTITUZIONE - Stringa: <p>a needle</p>"));
    EXPECT_EQ(data.read("page.htm"), "<p>pin</p>\n<p>none</p>\n<p>a needle</p>\n");
}

TEST_F(Pass, SearchOnlyReadsEveryFileAndWritesNothing) {
    const std::string a = "x needle\r\ny\r\n";
    const std::string b = "NEEDLE\nsame line\r\n";
    // The s suffix keeps the whole content. From a plain literal the string would stop at the NUL
    // and hold just "ab", which is ordinary text.
    const std::string binary = "ab\0needle\r\ncd"s;
    data.write("a.txt", a);
    data.write("b.txt", b);
    data.write("c.doc", binary);
    const auto pathA = listFile("a.txt");
    const auto pathB = listFile("b.txt");
    const auto pathC = listFile("c.doc");
    // A replacement left over from before: the search must empty the box and change nothing, where
    // a replace would have turned "x needle" into "x pin".
    t.setText(controls::Text2, "pin");

    search();

    EXPECT_EQ(t.text(controls::Text2), "");
    EXPECT_EQ(t.journal(), passJournal());
    EXPECT_EQ(log(), section(shown(pathA)) + record("x needle") + section(shown(pathB)) + record("NEEDLE") +
                         notTextSection(shown(pathC)));
    EXPECT_EQ(data.read("a.txt"), a);
    EXPECT_EQ(data.read("b.txt"), b);
    EXPECT_EQ(data.read("c.doc"), binary);
    EXPECT_TRUE(backups().empty()) << "no backup in search-only mode";
}

TEST_F(Pass, ReplacementMadeOfBlanksSearchesOnly) {
    data.write("a.txt", "needle");
    const auto a = listFile("a.txt");
    // Three blanks count as no replacement. Taken literally they would overwrite "needle" and
    // leave a backup behind.
    replace("   ");
    EXPECT_EQ(data.read("a.txt"), "needle");
    EXPECT_EQ(log(), section(shown(a)) + record("needle"));
    EXPECT_TRUE(backups().empty());
}

// Entries that name no file are reported and the pass goes on; a blank entry is skipped silently.
struct Mode {
    std::string name;
    // Empty makes Command8_Click search only, so one test body covers both modes.
    std::string replacement;
};
void PrintTo(const Mode& c, std::ostream* out) { *out << c.name; }

struct EntriesNamingNoFile : PassFixture, ::testing::TestWithParam<Mode> {};

TEST_P(EntriesNamingNoFile, AreReportedAndLeaveNoTrace) {
    data.makeFolder("sub");
    data.write("ok.txt", "needle\r\n");
    t.listAppend(controls::List1, "   ");
    const auto gone = listFile("gone.txt");
    // The folder is listed in two forms, in angle brackets here and as a path with a trailing
    // backslash below, and each must give its own report.
    const auto folderEntry = "<" + data.system("sub") + ">";
    t.listAppend(controls::List1, folderEntry);
    const auto backslash = listFile("sub\\");
    // Listed last, so that its section in the log proves the pass went on after the entries it
    // could not read.
    const auto ok = listFile("ok.txt");
    const bool replacing = !GetParam().replacement.empty();

    t.setText(controls::Text2, GetParam().replacement);
    commands.Command8_Click();

    EXPECT_EQ(t.journal(),
              passJournal(readError(shown(gone)) + readError(shown(folderEntry)) + readError(shown(backslash))));
    EXPECT_EQ(log(), section(shown(ok)) + record(replacing ? "pin" : "needle"));
    EXPECT_EQ(backups(), replacing ? std::set<std::string>{"ok.tx_"} : std::set<std::string>{});
    // Opening a missing file for writing would have created it, so its absence shows that the pass
    // stopped short of that.
    EXPECT_FALSE(data.exists("gone.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "sub"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pass, EntriesNamingNoFile,
                         ::testing::Values(Mode{"Replace", "pin"}, Mode{"SearchOnly", ""}),
                         [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(Pass, UpperCaseOptionShowsAndBacksUpInUpperCase) {
    data.write("dati/index.htm", "<b>needle</b>\r\n");
    t.setValue(controls::Option1, 1);
    const auto entry = testing_support::withDrive(data.system("dati\\index.htm"));
    t.listAppend(controls::List1, entry);
    const auto missing = testing_support::withDrive(data.system("dati\\Missing.htm"));
    t.listAppend(controls::List1, missing);

    replace("pin");

    const auto upper = platform::toUpper(entry);
    // Checks the expectation itself: if toUpper had left the path as it was, the comparisons below
    // would pass without showing any conversion.
    EXPECT_TRUE(upper.ends_with("\\DATI\\INDEX.HTM")) << upper;
    EXPECT_EQ(t.journal(), passJournal(readError(platform::toUpper(missing))));
    EXPECT_EQ(log(), section(upper) + record("<b>pin</b>"));
    EXPECT_EQ(backups(), std::set<std::string>{"INDEX.HT_"});
    EXPECT_EQ(backup("INDEX.HT_"), "<b>needle</b>\r\n");
    EXPECT_EQ(data.read("dati/index.htm"), "<b>pin</b>\r\n") << "the file keeps its own name";
    std::set<std::string> names;
    // The names are read from the folder as the disk stores them. Asking whether "DATI" exists
    // would find "dati" on a disk that ignores letter case.
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names.count("DATI"), 0u) << "no folder made under the upper-case name";
    EXPECT_EQ(names.count("dati"), 1u);
}

// Regression: on a file system that tells letter case apart, the converted path would name
// another file; the file listed is the one rewritten.
TEST_F(Pass, OpensTheFileTheEntryNamesExactly) {
    if (!testing_support::diskTellsCaseApart()) GTEST_SKIP() << "one name in two cases is one file on this disk";
    data.write("Note.txt", "needle listed\r\n");
    data.write("note.txt", "needle other\r\n");
    const auto entry = listFile("Note.txt");
    replace("pin");
    EXPECT_EQ(data.read("Note.txt"), "pin listed\r\n");
    EXPECT_EQ(data.read("note.txt"), "needle other\r\n");
    // The backup's name is in lower case although the entry has a capital N: the conversion
    // applies to the backup and not to the path that is opened.
    EXPECT_EQ(backup("note.tx_"), "needle listed\r\n");
    EXPECT_EQ(log(), section(shown(entry)) + record("pin listed"));
}

TEST_F(Pass, FilesOfOneNameShareOneBackupTheLaterWins) {
    data.write("d1/same.txt", "first needle");
    data.write("d2/same.txt", "second needle");
    listFile("d1\\same.txt");
    listFile("d2\\same.txt");
    replace("pin");
    // The backup's name comes from the file's name without its folder, so d1 and d2 both give
    // same.tx_, and the order of the list decides whose content stays.
    EXPECT_EQ(backups(), std::set<std::string>{"same.tx_"});
    EXPECT_EQ(backup("same.tx_"), "second needle");
    EXPECT_EQ(data.read("d1/same.txt"), "first pin");
    EXPECT_EQ(data.read("d2/same.txt"), "second pin");
}

TEST_F(Pass, FileListedTwiceIsProcessedTwice) {
    data.write("a.txt", "needle");
    const auto a = listFile("a.txt");
    listFile("a.txt");
    replace("pin");
    EXPECT_EQ(data.read("a.txt"), "pin");
    EXPECT_EQ(backup("a.tx_"), "pin") << "the backup holds what the first processing left";
    // The second section has no record, because by then the file reads "pin" and holds no match.
    EXPECT_EQ(log(), section(shown(a)) + record("pin") + section(shown(a)));
}

TEST_F(Pass, OneCharacterNameGivesBackupUnderscore) {
    data.write("x", "needle");
    listFile("x");
    replace("pin");
    // Without its last character "x" leaves nothing, so the underscore stands alone.
    EXPECT_EQ(backup("_"), "needle");
}

TEST(NomeCopia, DropsTheLastCharacterOfTheName) {
    EXPECT_EQ(edit::Nome_Copia("C:\\prog", "index.htm"), "C:\\prog\\index.ht_");
    EXPECT_EQ(edit::Nome_Copia("C:\\prog", "INDEX.HTM"), "C:\\prog\\INDEX.HT_");
    EXPECT_EQ(edit::Nome_Copia("C:\\prog", "a"), "C:\\prog\\_");
    EXPECT_EQ(edit::Nome_Copia("C:\\prog", ""), "C:\\prog\\_");
    // The last character is dropped whole: removing a single byte would leave the first half of
    // "à" before the underscore.
    EXPECT_EQ(edit::Nome_Copia("C:\\prog", testing_support::inHostText("città")), "C:\\prog\\citt_")
        << "two bytes in UTF-8";
    EXPECT_EQ(edit::Nome_Copia("C:\\prog", testing_support::inHostText("a€")), "C:\\prog\\a_")
        << "three bytes in UTF-8";
    EXPECT_EQ(edit::Nome_Copia("C:\\prog", "ab\xa0"), "C:\\prog\\ab_") << "a stray byte is a character";
}

// Files that the pass must not rewrite: reported, left byte for byte as they were, no section in
// the log, and no backup made for them.
struct RefusedCase {
    std::string name;
    // Use "pin" or an empty string: for a replacement that is not empty, the test expects the
    // record "pin" for after.txt.
    std::string replacement;
    // Prepares the file and lists it; returns the file's host path.
    std::function<std::filesystem::path(PassFixture&)> prepare;
    // The report, from the listed entry.
    std::function<std::string(const PassFixture&, const std::string& entry)> report;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

std::string readErrorFor(const PassFixture& f, const std::string& entry) { return readError(f.shown(entry)); }

struct RefusedFiles : PassFixture, ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFiles, AreReportedAndLeftUntouched) {
    const auto& c = GetParam();
    const auto file = c.prepare(*this);
    const auto original = testing_support::readFile(file);
    // Taken after prepare, which may itself put files in the program folder, where the backups go.
    // Only what the pass adds counts as a difference.
    const auto backupsBefore = backups();
    // Entry 0 is the refused file only if prepare lists it first and nothing else was listed
    // before. The entry is needed as listed, to build the expected report.
    const auto entry = t.listText(controls::List1, 0);
    data.write("after.txt", "needle");
    const auto after = listFile("after.txt");

    t.setText(controls::Text2, c.replacement);
    commands.Command8_Click();

    EXPECT_EQ(t.journal(), passJournal(c.report(*this, entry)));
    EXPECT_EQ(log(), section(shown(after)) + record(c.replacement.empty() ? "needle" : "pin"));
    EXPECT_EQ(testing_support::readFile(file), original);
    auto expectedBackups = backupsBefore;
    if (!c.replacement.empty()) expectedBackups.insert("after.tx_");
    EXPECT_EQ(backups(), expectedBackups);
}

// Puts a file where the backups go, with a name that is its own backup's: "keep_" without its last
// character is "keep", and the underscore makes it "keep_" again. "Keep_" gives "keep_", differing
// only in case, and is refused too. The content has a match, so a pass that did not refuse the
// file would change it.
std::filesystem::path inProgramFolder(PassFixture& f, const std::string& name, const std::string& listedAs) {
    f.w.programFolder.write(name, "needle kept\r");
    f.t.listAppend(controls::List1, f.w.programFolder.system(listedAs));
    return f.w.programFolder / name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pass, RefusedFiles,
    ::testing::Values(
        RefusedCase{"ItsOwnBackup", "pin", [](PassFixture& f) { return inProgramFolder(f, "keep_", "keep_"); },
                    readErrorFor},
        RefusedCase{"ItsOwnBackupInAnotherCase", "pin",
                    [](PassFixture& f) { return inProgramFolder(f, "Keep_", "Keep_"); }, readErrorFor},
        RefusedCase{"BackupWouldBeTheLog", "pin",
                    [](PassFixture& f) {
                        // The backup of notes.txt would be notes.tx_ in the program folder, which
                        // is the log here. Making it would overwrite the log the pass is writing.
                        f.useLog(f.w.programFolder / "notes.tx_");
                        f.data.write("notes.txt", "needle\r\n");
                        f.listFile("notes.txt");
                        return f.data / "notes.txt";
                    },
                    readErrorFor}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// A file holding a NUL byte anywhere is not text, in either mode: not searched, not changed, no
// backup, no box, and one record in the log naming it; the files around it go as always.
struct NotTextCase {
    std::string name;
    // Needs the s suffix in the table, since a string made from a plain literal ends at its first
    // NUL: "\0needle\r\n" would be an empty file.
    std::string content;
};
void PrintTo(const NotTextCase& c, std::ostream* out) { *out << c.name; }

struct NotTextFiles : PassFixture, ::testing::TestWithParam<std::tuple<std::string, NotTextCase>> {};

TEST_P(NotTextFiles, AreNamedOnceInTheLogAndLeftAlone) {
    // The order of the names follows Combine below, which pairs both replacements with the four
    // contents, eight tests in all.
    const auto& [replacement, c] = GetParam();
    data.write("before.txt", "needle");
    const auto before = listFile("before.txt");
    data.write("image.png", c.content);
    const auto image = listFile("image.png");
    data.write("after.txt", "needle");
    const auto after = listFile("after.txt");

    t.setText(controls::Text2, replacement);
    commands.Command8_Click();

    const auto found = record(replacement.empty() ? "needle" : replacement);
    EXPECT_EQ(t.journal(), passJournal());
    // Two of the contents have matches before their NUL, such as "needle\nneedle\n\0". No record
    // of them may appear, so the whole file has to be judged before any of its lines is logged.
    EXPECT_EQ(log(), section(shown(before)) + found + notTextSection(shown(image)) + section(shown(after)) + found);
    EXPECT_EQ(data.read("image.png"), c.content);
    // Only this name is checked, because in replace mode the two neighbours do get backups.
    EXPECT_EQ(backups().count("image.pn_"), 0U);
}

INSTANTIATE_TEST_SUITE_P(Pass, NotTextFiles,
                         ::testing::Combine(::testing::Values("", "pin"),
                                            ::testing::Values(NotTextCase{"NulFirst", "\0needle\r\n"s},
                                                              NotTextCase{"NulAfterAMatchingLine", "needle\r\0lone\r"s},
                                                              NotTextCase{"NulLast", "needle\nneedle\n\0"s},
                                                              NotTextCase{"NulOnly", "\0"s})),
                         [](const auto& info) {
                             // The mode goes in front because each content runs twice and
                             // GoogleTest needs unique names: NulFirst becomes SearchOnlyNulFirst
                             // and ReplaceNulFirst.
                             return (std::get<0>(info.param).empty() ? "SearchOnly" : "Replace") +
                                    std::get<1>(info.param).name;
                         });

// Guards against a pass reading the log it writes when an entry names the log by another way
// than it was typed: the entry is refused as unreadable in either mode, and the log holds no
// section of its own.
struct TheLogListedAnotherWay : PassFixture, ::testing::TestWithParam<std::string> {};

TEST_P(TheLogListedAnotherWay, IsRefusedAsUnreadable) {
    const auto& replacement = GetParam();
    // The folder must exist for "sub/../elenco.txt" to lead to the log on systems that look up
    // each part of a path.
    data.makeFolder("sub");
    useLog(data / "elenco.txt");
    // Spelled unlike the path given to useLog though it names the same file, so comparing the two
    // texts would not reveal the log.
    const auto theLog = listFile("sub/../elenco.txt");
    data.write("after.txt", "needle\r\n");
    const auto after = listFile("after.txt");

    t.setText(controls::Text2, replacement);
    commands.Command8_Click();

    EXPECT_EQ(t.journal(), passJournal(readError(shown(theLog))));
    EXPECT_EQ(log(), section(shown(after)) + record(replacement.empty() ? "needle" : replacement));
}

INSTANTIATE_TEST_SUITE_P(Pass, TheLogListedAnotherWay, ::testing::Values("", "pin"),
                         [](const auto& info) { return info.param.empty() ? "SearchOnly" : "Replace"; });

}  // namespace
}  // namespace pass_test
