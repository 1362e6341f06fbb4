// Undoing a pass on POSIX: modes and, as the superuser, owners and groups come back, and names
// holding TAB, LF or bytes that are no UTF-8 are read back from the index as they were.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/undo/undo_fixture.h"

namespace undo_test {

namespace {

struct UndoPosix : UndoFixture, ::testing::Test {
    // lstat looks at the entry itself, so a link in place of the file would show as a link. The
    // zeroed struct keeps the result defined when the call fails, since EXPECT lets the test go
    // on.
    struct stat statOf(const std::string& relative) const {
        struct stat info {};
        EXPECT_EQ(lstat((data / relative).c_str(), &info), 0) << relative;
        return info;
    }
};

constexpr uid_t Nobody = 65534;

// The owner number serves as the group too: the test hands it to chown for both and expects it
// back in st_uid and st_gid.
struct OwnedFile {
    const char* name;
    mode_t mode;
    uid_t owner;
    bool deletedAfterThePass;
};

TEST_F(UndoPosix, OwnersGroupsAndModesComeBackAsTheSuperuser) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser gives files to others";
    const std::vector<OwnedFile> owned = {
        {"root-kept.txt", 0640, 0, false},
        {"root-gone.txt", 0604, 0, true},
        {"user-kept.txt", 0600, Nobody, false},
        {"user-gone.txt", 0660, Nobody, true},
    };
    std::vector<std::string> names;
    for (const auto& file : owned) {
        writeFiles({{file.name, std::string("needle of ") + file.name + "\n"}});
        ASSERT_EQ(chmod((data / file.name).c_str(), file.mode), 0);
        ASSERT_EQ(chown((data / file.name).c_str(), file.owner, file.owner), 0);
        names.emplace_back(file.name);
    }
    pass(names, "pin");
    // Half of the files are deleted so that both ways back are tried: over a file still there, and
    // as a new file, which would otherwise belong to the superuser running the test.
    for (const auto& file : owned) {
        if (file.deletedAfterThePass) fs::remove(data / file.name);
    }

    const auto undone = undo({"--last"});

    EXPECT_EQ(undone.status, undo::ExitDone) << undone.out << undone.err;
    const auto keptFiles = keptPasses().at(0) / "files";
    for (const auto& file : owned) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(data.read(file.name), std::string("needle of ") + file.name + "\n");
        const auto info = statOf(file.name);
        EXPECT_EQ(info.st_mode & 07777, file.mode);
        EXPECT_EQ(info.st_uid, file.owner);
        EXPECT_EQ(info.st_gid, file.owner);
        struct stat kept {};
        // relative_path takes off the root, since appending an absolute path with / would replace
        // keptFiles: /d/user-kept.txt is looked for as files/d/user-kept.txt.
        ASSERT_EQ(stat((keptFiles / (data / file.name).relative_path()).c_str(), &kept), 0);
        EXPECT_EQ(kept.st_uid, file.owner) << "the kept copy is the original's owner's";
        // A plain copy of the mode would fail here: 0640 & 077 is 040, not 0.
        EXPECT_EQ(kept.st_mode & 077, 0u) << "and readable by its owner alone";
    }
}

TEST_F(UndoPosix, ARecreatedFileGetsItsModeAndTime) {
    writeFiles({{"f.txt", "needle\n"}});
    // 0751 has execute bits, which a file newly made by a stream doesn't get, so the mode can't be
    // right by chance.
    ASSERT_EQ(chmod((data / "f.txt").c_str(), 0751), 0);
    const auto before = modified("f.txt");
    pass({"f.txt"}, "pin");
    fs::remove(data / "f.txt");

    const auto undone = undo({"--last"});

    EXPECT_EQ(undone.status, undo::ExitDone) << undone.out << undone.err;
    EXPECT_EQ(data.read("f.txt"), "needle\n");
    EXPECT_EQ(statOf("f.txt").st_mode & 07777, 0751u);
    EXPECT_EQ(modified("f.txt"), before);
}

// Leaves the process room for only `room` more open files while it lives.
class FewFilesLeft {
public:
    explicit FewFilesLeft(int room) {
        getrlimit(RLIMIT_NOFILE, &before_);
        for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY)) {
            fillers_.push_back(fd);
            if (fd > 4096) break;
        }
        // The last one lies past every descriptor in use: the lower ones fill the holes.
        const int highest = fillers_.back();
        ::close(highest);
        // The closed number leaves the list, or the destructor would close it again, perhaps while
        // something else holds it.
        fillers_.pop_back();
        rlimit few = before_;
        // rlim_cur is one past the highest number allowed. Had the loop stopped at 4097, a room of
        // 3 would give 4100 and leave 4097, 4098 and 4099.
        few.rlim_cur = static_cast<rlim_t>(highest) + static_cast<rlim_t>(room);
        setrlimit(RLIMIT_NOFILE, &few);
    }
    ~FewFilesLeft() {
        setrlimit(RLIMIT_NOFILE, &before_);
        for (const int fd : fillers_) ::close(fd);
    }

private:
    rlimit before_{};
    std::vector<int> fillers_;
};

// The dry run opens what the run opens: short of descriptors, both fail the same files.
TEST_F(UndoPosix, ADryRunShortOfOpenFilesForetellsTheRun) {
    writeFiles({{"f.txt", "needle\n"}, {"g.txt", "needle\n"}});
    pass({"f.txt", "g.txt"}, "pin");
    Undone foretold;
    Undone undone;
    {
        const FewFilesLeft few(3);  // the lock and the kept copy found, and no room left to reach the file
        // Both runs share one limit, so the dry run must give back its descriptors before the run
        // starts. The block ends before the checks, which open files themselves.
        foretold = undo({"--last", "--dry-run"});
        undone = undo({"--last"});
    }

    EXPECT_EQ(undone.status, undo::ExitIncomplete) << undone.out << undone.err;
    EXPECT_EQ(foretold.status, undone.status) << foretold.out << foretold.err;
    EXPECT_NE(foretold.out.find("would fail: " + shownPath("f.txt")), std::string::npos) << foretold.out;
    EXPECT_EQ(data.read("f.txt"), "pin\n");
    // --last must pick the same pass again, so a run that failed to reach files may not mark it as
    // undone.
    EXPECT_EQ(undo({"--last"}).status, undo::ExitDone) << "a failed undo may be tried again";
    EXPECT_EQ(data.read("f.txt"), "needle\n");
}

TEST_F(UndoPosix, NamesWithTabLineFeedOrNoUtf8AreShownEscapedAndPutBack) {
    const std::vector<std::string> names = {"tab\there.txt", "line\nfeed.txt", "bytes\xff\xfe.txt"};
    for (const auto& name : names) writeFiles({{name, "needle in " + name + "\n"}});
    pass(names, "pin");

    const auto dryRun = undo({"--last", "--dry-run"});
    const auto undone = undo({"--last"});

    // The byte 9 shows as %09 and the byte 10 as %0A, so each file keeps to one output line; the
    // line end in the searched text pins the end of the name.
    EXPECT_NE(dryRun.out.find("would restore " + shownPath("tab") + "%09here.txt\n"), std::string::npos) << dryRun.out;
    EXPECT_NE(dryRun.out.find("would restore " + shownPath("line") + "%0Afeed.txt\n"), std::string::npos) << dryRun.out;
    EXPECT_EQ(undone.status, undo::ExitDone) << undone.out << undone.err;
    for (const auto& name : names) EXPECT_EQ(data.read(name), "needle in " + name + "\n");
}

}  // namespace

}  // namespace undo_test
