/*
 * Takes names with double-byte characters through the program at three depths: the functions that
 * split a path and name a backup, a load that scans a folder tree into the list, and a replace
 * pass that rewrites files and backs them up. The helpers write and read the files with direct
 * Windows calls, so the checks on disk do not lean on the program's own file layer. Each test
 * skips itself unless the process runs on code page 932.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/dividi_percorso.h"
#include "edit/elabora_files.h"
#include "tests/pass/pass_fixture.h"
#include "tests/support/started_program.h"

// Paths on a double-byte code page (932, Japanese), where the second byte of a character may be
// the byte of "\": "ソ" is 83 5C and "表" 95 5C. Splitting, scanning, backing up and rewriting must
// step over such characters. CTest runs these under Wine with code page 932; on a single-byte
// code page they do not apply.

namespace {

using Strings = std::vector<std::string>;

// Written as byte escapes so that the value does not depend on the encoding the compiler assumes
// for the source.
const std::string So = "\x83\x5C";   // ソ
const std::string Hyo = "\x95\x5C";  // 表

// GetACP gives the code page by which the ANSI file functions below read their names.
bool onCodePage932() { return GetACP() == 932; }

// Made through the ANSI functions, so the names are taken in the code page under test.
void makeFolder(const std::string& path) { ASSERT_NE(CreateDirectoryA(path.c_str(), nullptr), FALSE) << path; }

void writeFile(const std::string& path, const std::string& bytes) {
    // CREATE_NEW refuses an existing file, so two names that collapsed into one would fail here
    // instead of overwriting each other.
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

// Gives a marker text for a file that cannot be opened, because ASSERT cannot be used in a
// function that returns a value; the caller's comparison then fails and shows it.
std::string readFile(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(missing)";
    // One read of at most 4096 bytes, cut down afterwards to the number received; the files here
    // hold a few bytes.
    std::string bytes(4096, '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

Strings sorted(Strings entries) {
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(DoubleBytePaths, SplittingAndBackupNamesStepOverSecondBytesThatLookLikeABackslash) {
    if (!onCodePage932()) GTEST_SKIP() << "code page 932 only";
    struct Case {
        std::string path;
        std::string folder;
        std::string name;
    };
    for (const auto& c :
         {Case{"C:\\d\\" + So + ".txt", "C:\\d\\", So + ".txt"},
          Case{"C:\\" + Hyo + "\\f05.txt", "C:\\" + Hyo + "\\", "f05.txt"}, Case{"C:\\" + Hyo, "C:\\", Hyo},
          Case{So + So, "", So + So}, Case{"C:\\" + Hyo + "\\", "C:\\" + Hyo + "\\", ""}}) {
        // In "C:\" followed by 表 the last byte is 5C but belongs to the character, so the folder
        // is "C:\" and the name is the whole 表. With a real backslash after it, 表 becomes part of
        // the folder and the name is empty.
        const auto split = common::Dividi_Percorso(c.path);
        EXPECT_EQ(split.folder, c.folder) << c.path;
        EXPECT_EQ(split.name, c.name) << c.path;
    }
    // A backup name is the file name with its last character replaced by "_", so .txt turns into
    // .tx_.
    EXPECT_EQ(edit::Nome_Copia("C:\\p", So + ".txt"), "C:\\p\\" + So + ".tx_");
    EXPECT_EQ(edit::Nome_Copia("C:\\p", "a" + Hyo), "C:\\p\\a_") << "the whole last character goes";
}

TEST(DoubleBytePaths, ALoadListsSuchFilesAndEntersSuchFolders) {
    if (!onCodePage932()) GTEST_SKIP() << "code page 932 only";
    testing_support::StartedProgram program;
    testing_support::TempDir tree;
    const auto root = tree.system() + "\\";
    writeFile(root + So + ".txt", "x");
    makeFolder(root + Hyo);
    writeFile(root + Hyo + "\\f05.txt", "x");
    // Nested inside the first folder, so the scan has to join and enter two such names in a row.
    makeFolder(root + Hyo + "\\" + So);
    writeFile(root + Hyo + "\\" + So + "\\g.txt", "x");
    auto& toolkit = program.toolkit;
    toolkit.setText(controls::txtPATH_RICERCA, tree.system());

    toolkit.setText(controls::txtESTENSIONE, "txt");
    ASSERT_TRUE(toolkit.click(controls::cmdCONFERMA));
    // Sorted on both sides, since the order in which files are found is not part of this check.
    EXPECT_EQ(sorted(toolkit.listEntries(controls::List1)),
              sorted({root + So + ".txt", root + Hyo + "\\f05.txt", root + Hyo + "\\" + So + "\\g.txt"}));
    toolkit.setText(controls::txtESTENSIONE, "");
    ASSERT_TRUE(toolkit.click(controls::cmdCONFERMA));
    // This load lists the folders in angle brackets instead of the files, and here the order
    // counts: the parent comes before the folder inside it.
    EXPECT_EQ(toolkit.listEntries(controls::List1),
              (Strings{"<" + root + Hyo + ">", "<" + root + Hyo + "\\" + So + ">"}));
}

TEST(DoubleBytePaths, AReplacePassRewritesSuchFilesAddedByHandAndBacksThemUp) {
    if (!onCodePage932()) GTEST_SKIP() << "code page 932 only";
    pass_test::PassFixture pass;
    const auto root = pass.data.system() + "\\";
    makeFolder(root + Hyo);
    const auto inFolder = root + Hyo + "\\f05.txt";
    const auto named = root + So + ".txt";
    writeFile(inFolder, "a needle\r\n");
    // The text holds the character too, so the rewrite must change the word and leave the byte
    // pair after it whole.
    writeFile(named, "needle " + So + "\r\n");
    pass.t.listAppend(controls::List1, inFolder);
    pass.t.listAppend(controls::List1, named);
    // Appending straight to the list bypasses the add command that keeps the count, so the box is
    // set by hand to match the two entries.
    pass.t.setText(controls::txtNUM_FILE, "2");
    pass.replace("pin");

    EXPECT_EQ(readFile(inFolder), "a pin\r\n");
    EXPECT_EQ(readFile(named), "pin " + So + "\r\n");
    const auto programFolder = pass.w.programFolder.system() + "\\";
    // Backups go to the program folder under the bare file name, without the source folder, and
    // hold the bytes from before the pass.
    EXPECT_EQ(readFile(programFolder + "f05.tx_"), "a needle\r\n");
    EXPECT_EQ(readFile(programFolder + So + ".tx_"), "needle " + So + "\r\n");
    EXPECT_EQ(pass.t.journal(), pass_test::passJournal());
}

}  // namespace
