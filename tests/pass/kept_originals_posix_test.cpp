// The per-pass folder of originals: each under its full path, an index, five passes kept.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <tuple>

#include "keeping/kept_index.h"
#include "keeping/kept_originals.h"
#include "platform/files/file_keeping.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// Sorted because a directory iterator promises no order; the tests compare whole lists. Plain
// files are left out.
std::vector<std::string> subfolders(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.is_directory()) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Two folders for each test: program holds the backups and the kept passes, data the files a pass
// has rewritten. The tests play the pass themselves: they write the result and the backup, then
// call keep.
struct Kept : ::testing::Test {
    // The folder of this pass: the one of the highest sequence.
    fs::path passFolder() const {
        std::optional<keeping::KeptFolderName> newest;
        for (const auto& name : subfolders(program.path())) {
            const auto kept = keeping::parseKeptFolderName(name);
            // Names that don't parse as a pass folder, such as "other" or a "pruned-" one, are
            // passed over. The choice rests on keptBefore, the order of the code under test.
            if (kept && (!newest || keeping::keptBefore(*newest, *kept))) newest = kept;
        }
        // With no pass yet the path is empty.
        return newest ? program / newest->name : fs::path();
    }
    keeping::KeptIndex index() const {
        const auto parsed = keeping::parseKeptIndex(testing_support::readFile(passFolder() / "index.txt"), {});
        EXPECT_TRUE(parsed.index) << "bad line " << parsed.badLine;
        // An index that can't be read fails the test at the line above, but the test goes on with
        // an empty one; hence the callers check the size or use at() before they touch an entry.
        return parsed.index.value_or(keeping::KeptIndex{});
    }

    TempDir program;
    TempDir data;
    platform::FileSystem files;
};

// Both files are called index.html and so share one backup name, index.htm_. The second backup
// takes the place of the first, and the two originals stay apart only because each lies under its
// file's full path.
TEST_F(Kept, TheOriginalLiesUnderItsFullPathAndIsIndexed) {
    data.write("site/a/index.html", "result a");
    data.write("site/b/index.html", "result b");
    program.write("index.htm_", "original a");
    keeping::KeptOriginals kept(files, program.system());

    ASSERT_FALSE(kept.keep(data.system("site\\a\\index.html"), program.system() + "\\index.htm_").failed());
    // The kept copy may be a second name of the same file, so writing into the backup in place
    // would change the kept original as well. Removing it first makes the next write a new file.
    fs::remove(program / "index.htm_");  // as the pass makes a backup: anew
    program.write("index.htm_", "original b");
    ASSERT_FALSE(kept.keep(data.system("site\\b\\index.html"), program.system() + "\\index.htm_").failed());

    const auto folder = passFolder();
    EXPECT_TRUE(folder.filename().string().starts_with("originals-")) << folder;
    // relative_path() takes off the root, so "/x/a" can go below "files" as "x/a". Joined with its
    // root, the full path would replace everything before it.
    const auto below = [&](const char* relative) { return folder / "files" / (data / relative).relative_path(); };
    EXPECT_EQ(testing_support::readFile(below("site/a/index.html")), "original a");
    EXPECT_EQ(testing_support::readFile(below("site/b/index.html")), "original b");
    const auto indexed = index();
    EXPECT_FALSE(indexed.olderForm);
    ASSERT_EQ(indexed.entries.size(), 2u);
    // The entries are expected in the order in which the files were kept.
    for (const auto& [entry, relative, original] :
         {std::tuple(indexed.entries[0], "site/a/index.html", "original a"),
          std::tuple(indexed.entries[1], "site/b/index.html", "original b")}) {
        EXPECT_EQ(entry.path, (data / relative).string());
        EXPECT_EQ(entry.kept, below(relative).string());
        EXPECT_EQ(entry.original->size, std::string_view(original).size());
        const auto result = data.read(relative);
        // The mark is worked out anew from the file as it now stands: its size, its time and the
        // hash of its bytes. The entry must describe the result, not the original.
        const auto written = platform::ContentMark{result.size(), platform::factsOf(data.system(relative))->modified,
                                                   platform::continueHash(platform::HashStart, result)};
        EXPECT_EQ(entry.written, written) << "what the pass left";
    }
}

TEST_F(Kept, TheIndexAndTheKeptCopiesAreTheOwnersAloneAndCarryTheOriginalsFacts) {
    data.write("x.txt", "result");
    // The file and its backup get different modes, so the mode in the index tells which of the two
    // it was taken from.
    ASSERT_EQ(chmod((data / "x.txt").c_str(), 0664), 0);
    program.write("x.tx_", "original");
    ASSERT_EQ(chmod((program / "x.tx_").c_str(), 0644), 0);
    // A fixed time long past, which no file written during the test could have by chance. The
    // index holds nanoseconds, so 1,600,000,000 seconds are expected there with nine more zeros.
    fs::last_write_time(program / "x.tx_", std::chrono::file_clock::from_sys(
                                               std::chrono::sys_seconds(std::chrono::seconds(1'600'000'000))));
    // With no umask the system takes no rights away, so the index's 0600 must come from the code
    // that writes it. The old value is put back before the first ASSERT, which would leave the
    // function.
    const auto umaskBefore = umask(0);
    // The search text has a tab in it, to show that such a character comes back whole when the
    // index is parsed.
    keeping::KeptOriginals kept(files, program.system(), "ne\tedle", "pin");
    const auto failure = kept.keep(data.system("x.txt"), program.system() + "\\x.tx_");
    umask(umaskBefore);
    ASSERT_FALSE(failure.failed()) << failure.description;

    const auto entry = index().entries.at(0);
    EXPECT_EQ(entry.original->mode, 0664u) << "the listed file's mode";
    EXPECT_EQ(entry.original->owner, static_cast<std::int64_t>(geteuid()));
    EXPECT_EQ(entry.original->modified, 1'600'000'000'000'000'000) << "the backup's time: the original's";
    EXPECT_EQ(index().search, "ne\tedle");
    EXPECT_EQ(index().replacement, "pin");
    // 36 is the length of the heading with its CR LF: 34 characters and the two of the line end.
    EXPECT_EQ(testing_support::readFile(passFolder() / "index.txt").substr(0, 36),
              "tessitore kept originals, format 2\r\n");
    // Masked with all, so just the nine rights of owner, group and others are compared.
    EXPECT_EQ(fs::status(passFolder() / "index.txt").permissions() & fs::perms::all, fs::perms(0600));
}

// A clock put back (the end of summer time) must not make the newest pass look the oldest.
TEST_F(Kept, TheSequenceNotTheClockTellsWhichPassesArePruned) {
    // Five passes are already there, the fifth dated long after the others. The new one makes six,
    // so exactly one has to go, and that must be the first by sequence.
    for (int sequence = 1; sequence <= 5; ++sequence) {
        program.write(keeping::keptFolderName(static_cast<std::uint64_t>(sequence),
                                              sequence == 5 ? "2099-01-01_00-00-00" : "2020-01-01_00-00-00") +
                          "/files/f",
                      "old");
    }
    data.write("f.txt", "result");
    program.write("f.tx_", "original");
    ASSERT_FALSE(keeping::KeptOriginals(files, program.system())
                     .keep(data.system("f.txt"), program.system() + "\\f.tx_")
                     .failed());
    // Old passes are removed aside from the calling thread's work, so the test waits before it
    // looks for what is gone.
    platform::awaitRemovalsAside();

    EXPECT_FALSE(program.exists(keeping::keptFolderName(1, "2020-01-01_00-00-00")));
    EXPECT_TRUE(program.exists(keeping::keptFolderName(5, "2099-01-01_00-00-00"))) << "dated later, yet kept";
    // One above the highest sequence there, whatever the dates say.
    EXPECT_EQ(keeping::parseKeptFolderName(passFolder().filename().string())->sequence, 6u);
}

TEST_F(Kept, AFileKeptTwiceKeepsItsFirstOriginal) {
    data.write("x.txt", "first result");
    program.write("x.tx_", "first original");
    keeping::KeptOriginals kept(files, program.system());
    ASSERT_FALSE(kept.keep(data.system("x.txt"), program.system() + "\\x.tx_").failed());
    // The second backup is what a second write to the same file would make: it holds the first
    // result, no longer the original.
    fs::remove(program / "x.tx_");
    program.write("x.tx_", "first result");
    data.write("x.txt", "the second result");
    ASSERT_FALSE(kept.keep(data.system("x.txt"), program.system() + "\\x.tx_").failed());

    const auto folder = passFolder();
    EXPECT_EQ(testing_support::readFile(folder / "files" / (data / "x.txt").relative_path()), "first original");
    const auto entries = index().entries;
    ASSERT_EQ(entries.size(), 1u);
    // The three texts in play differ in length, so a size tells which one was recorded: 14 bytes
    // for the original, 12 for the first result and 17 for the second.
    EXPECT_EQ(entries[0].original->size, std::string_view("first original").size());
    EXPECT_EQ(entries[0].written->size, std::string_view("the second result").size()) << "the last write counts";
}

TEST_F(Kept, FivePassesStayAndOlderOnesGoWhenAPassKeepsItsFirstFile) {
    // Names without a sequence, two of them from the same second and told apart by a "-2" at the
    // end. Listed from oldest to newest, as the expected list below relies on.
    const std::vector<std::string> older = {"originals-2020-01-01_00-00-01",   "originals-2020-01-01_00-00-02",
                                            "originals-2020-01-01_00-00-02-2", "originals-2021-06-30_23-59-59",
                                            "originals-2022-01-01_10-00-00",   "originals-2023-01-01_10-00-00"};
    for (const auto& name : older) program.write(name + "/files/f", "old");
    program.makeFolder("other");
    data.write("f.txt", "result");
    program.write("f.tx_", "original");
    {
        keeping::KeptOriginals kept(files, program.system());
        // Six passes and the folder "other" make seven: constructing the object has neither made a
        // folder for the new pass nor removed an old one.
        EXPECT_EQ(subfolders(program.path()).size(), older.size() + 1) << "nothing is removed before a file is kept";

        ASSERT_FALSE(kept.keep(data.system("f.txt"), program.system() + "\\f.tx_").failed());
        platform::awaitRemovalsAside();
        // Even after the wait the renamed folder is whole, since kept is still alive; it goes once
        // the block has ended and the second wait is over.
        EXPECT_TRUE(program.exists("pruned-" + older.front() + "/files/f")) << "set aside, removed after the pass";
    }
    platform::awaitRemovalsAside();

    // Five passes stay, the new one among them, so the last four of the six older ones are left
    // and the first two go. The folder "other" is not a pass and is not counted.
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
    // Stands for what an earlier run left behind; the nested folders show that it is removed to
    // its full depth.
    program.write("pruned-originals-2019-01-01_00-00-01/files/deep/er/f", "half removed");
    data.write("f.txt", "result");
    program.write("f.tx_", "original");
    ASSERT_FALSE(keeping::KeptOriginals(files, program.system())
                     .keep(data.system("f.txt"), program.system() + "\\f.tx_")
                     .failed());
    platform::awaitRemovalsAside();

    const auto left = subfolders(program.path());
    // Five older passes and the new one make six, of which the oldest goes. The five left are
    // counted over all subfolders, so a leftover "pruned-" folder would show here as well.
    EXPECT_EQ(left.size(), 5u) << testing::PrintToString(left);
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const auto& n) { return n.starts_with("pruned-"); }), 0);
    EXPECT_FALSE(program.exists("originals-2020-01-01_00-00-01")) << "the oldest pass went";
    EXPECT_TRUE(program.exists("originals-2021-01-01_00-00-01"));
}

TEST_F(Kept, TheKeptCopyIsASecondNameOfTheBackup) {
    data.write("f.txt", "result");
    program.write("f.tx_", "original");
    keeping::KeptOriginals kept(files, program.system());
    ASSERT_FALSE(kept.keep(data.system("f.txt"), program.system() + "\\f.tx_").failed());
    struct stat backup {
    }, copy{};
    ASSERT_EQ(stat((program / "f.tx_").c_str(), &backup), 0);
    ASSERT_EQ(stat((passFolder() / "files" / (data / "f.txt").relative_path()).c_str(), &copy), 0);
    // Equal inode numbers mean one file with two names, as both lie below the same program folder.
    // This is why the other tests remove a backup before they write it anew.
    EXPECT_EQ(backup.st_ino, copy.st_ino) << "costs no space";
}

}  // namespace
