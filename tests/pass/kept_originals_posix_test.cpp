// The per-pass folder of originals: each under its full path, an index, five passes kept.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "edit/kept_originals.h"
#include "platform/file_keeping.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

std::vector<std::string> subfolders(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.is_directory()) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Kept : ::testing::Test {
    // The folder of this pass: the newest one.
    fs::path passFolder() const {
        auto names = subfolders(program.path());
        std::erase_if(names, [](const std::string& name) { return !name.starts_with("originals-"); });
        return names.empty() ? fs::path() : program / names.back();
    }

    TempDir program;
    TempDir data;
    platform::FileSystem files;
};

TEST_F(Kept, TheOriginalLiesUnderItsFullPathAndIsIndexed) {
    data.write("site/a/index.html", "result a");
    data.write("site/b/index.html", "result b");
    program.write("index.htm_", "original a");
    edit::KeptOriginals kept(files, program.system());

    ASSERT_FALSE(kept.keep(data.system("site\\a\\index.html"), program.system() + "\\index.htm_").failed());
    fs::remove(program / "index.htm_");  // as the pass makes a backup: anew
    program.write("index.htm_", "original b");
    ASSERT_FALSE(kept.keep(data.system("site\\b\\index.html"), program.system() + "\\index.htm_").failed());

    const auto folder = passFolder();
    EXPECT_TRUE(folder.filename().string().starts_with("originals-")) << folder;
    const auto below = [&](const char* relative) { return folder / "files" / (data / relative).relative_path(); };
    EXPECT_EQ(testing_support::readFile(below("site/a/index.html")), "original a");
    EXPECT_EQ(testing_support::readFile(below("site/b/index.html")), "original b");
    EXPECT_EQ(testing_support::readFile(folder / "index.txt"),
              (data / "site/a/index.html").string() + "\t" + below("site/a/index.html").string() + "\r\n" +
                  (data / "site/b/index.html").string() + "\t" + below("site/b/index.html").string() + "\r\n");
}

TEST_F(Kept, AFileKeptTwiceKeepsItsFirstOriginal) {
    data.write("x.txt", "second result");
    program.write("x.tx_", "first original");
    edit::KeptOriginals kept(files, program.system());
    ASSERT_FALSE(kept.keep(data.system("x.txt"), program.system() + "\\x.tx_").failed());
    fs::remove(program / "x.tx_");
    program.write("x.tx_", "first result");
    ASSERT_FALSE(kept.keep(data.system("x.txt"), program.system() + "\\x.tx_").failed());

    const auto folder = passFolder();
    EXPECT_EQ(testing_support::readFile(folder / "files" / (data / "x.txt").relative_path()), "first original");
    const auto index = testing_support::readFile(folder / "index.txt");
    EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), 1) << index;
}

TEST_F(Kept, FivePassesStayAndOlderOnesGoWhenAPassKeepsItsFirstFile) {
    const std::vector<std::string> older = {"originals-2020-01-01_00-00-01",   "originals-2020-01-01_00-00-02",
                                            "originals-2020-01-01_00-00-02-2", "originals-2021-06-30_23-59-59",
                                            "originals-2022-01-01_10-00-00",   "originals-2023-01-01_10-00-00"};
    for (const auto& name : older) program.write(name + "/files/f", "old");
    program.makeFolder("other");
    data.write("f.txt", "result");
    program.write("f.tx_", "original");
    {
        edit::KeptOriginals kept(files, program.system());
        EXPECT_EQ(subfolders(program.path()).size(), older.size() + 1) << "nothing is removed before a file is kept";

        ASSERT_FALSE(kept.keep(data.system("f.txt"), program.system() + "\\f.tx_").failed());
        platform::awaitRemovalsAside();
        EXPECT_TRUE(program.exists("pruned-" + older.front() + "/files/f")) << "set aside, removed after the pass";
    }
    platform::awaitRemovalsAside();

    auto expected = std::vector<std::string>(older.end() - 4, older.end());
    expected.push_back(passFolder().filename().string());
    expected.push_back("other");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(subfolders(program.path()), expected);
}

// A program ended while it removed an old pass leaves it renamed, never under its pass's name.
TEST_F(Kept, AFolderLeftHalfRemovedGoesWithTheNextPassThatRemovesOne) {
    for (const auto* name :
         {"originals-2020-01-01_00-00-01", "originals-2021-01-01_00-00-01", "originals-2022-01-01_00-00-01",
          "originals-2023-01-01_00-00-01", "originals-2024-01-01_00-00-01"}) {
        program.write(std::string(name) + "/files/f", "old");
    }
    program.write("pruned-originals-2019-01-01_00-00-01/files/deep/er/f", "half removed");
    data.write("f.txt", "result");
    program.write("f.tx_", "original");
    ASSERT_FALSE(
        edit::KeptOriginals(files, program.system()).keep(data.system("f.txt"), program.system() + "\\f.tx_").failed());
    platform::awaitRemovalsAside();

    const auto left = subfolders(program.path());
    EXPECT_EQ(left.size(), 5u) << testing::PrintToString(left);
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const auto& n) { return n.starts_with("pruned-"); }), 0);
    EXPECT_EQ(left.front(), "originals-2021-01-01_00-00-01") << "the oldest pass went";
}

TEST_F(Kept, TheKeptCopyIsASecondNameOfTheBackup) {
    data.write("f.txt", "result");
    program.write("f.tx_", "original");
    edit::KeptOriginals kept(files, program.system());
    ASSERT_FALSE(kept.keep(data.system("f.txt"), program.system() + "\\f.tx_").failed());
    struct stat backup {
    }, copy{};
    ASSERT_EQ(stat((program / "f.tx_").c_str(), &backup), 0);
    ASSERT_EQ(stat((passFolder() / "files" / (data / "f.txt").relative_path()).c_str(), &copy), 0);
    EXPECT_EQ(backup.st_ino, copy.st_ino) << "costs no space";
}

}  // namespace
