// The operations that keep copies safe: backups made anew with no more access than their
// originals, second names for kept originals, the record rewritten in place, the lock and the
// deferred stop requests, over real files and real processes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/files/file_keeping.h"
#include "platform/files/file_lock.h"
#include "platform/program/stop_requests.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// Asks about the name itself, so a link is not followed, and masks with perms::all to compare the
// rwx bits alone, without the type or the set-id and sticky bits.
fs::perms permissionsOf(const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::all; }

// The inode tells a file that was rewritten in place from a new one put under the same name. A
// path that cannot be examined gives 0.
ino_t nodeOf(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Runs body in a child process and gives back its wait status.
template <class Body>
int inChild(Body body) {
    // The child leaves through _Exit, so it neither runs the parent's exit handlers nor goes on
    // with the remaining tests. The caller gets the raw wait status and must take it apart with
    // the W macros.
    const pid_t child = fork();
    if (child == 0) {
        body();
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// The source's 0750 must come out as 0700: the owner's bits are kept, those of the group and
// others dropped. The backup already there is both longer and open to everyone, so neither its
// tail nor its mode may survive.
TEST(CopyToNewFile, IsTheOwnersAloneWithTheOriginalsTime) {
    TempDir dir;
    dir.write("private.txt", "secret");
    ASSERT_EQ(chmod((dir / "private.txt").c_str(), 0750), 0);
    // Counted from the file clock's own epoch, which need not be the Unix one. The time is only
    // set and compared with itself, so any fixed value serves.
    const auto written = fs::file_time_type(std::chrono::seconds(1'600'000'000));
    fs::last_write_time(dir / "private.txt", written);
    dir.write("backup.tx_", "an older and longer backup");
    ASSERT_EQ(chmod((dir / "backup.tx_").c_str(), 0666), 0);
    // With an empty mask the system takes no bits away, so a mode of 0700 can only come from the
    // copy itself. The mask belongs to the whole process and is put back before the checks.
    const auto umaskBefore = umask(0);

    const auto failure = platform::copyToNewFile(dir.system("private.txt"), dir.system("backup.tx_"));

    umask(umaskBefore);
    EXPECT_FALSE(failure.failed()) << failure.description;
    EXPECT_EQ(dir.read("backup.tx_"), "secret");
    EXPECT_EQ(permissionsOf(dir / "backup.tx_"), fs::perms(0700)) << "an older, more open backup is not reused";
    EXPECT_EQ(fs::last_write_time(dir / "backup.tx_"), written);
}

// Guards against a backup made from bytes read before keeping the tail of an older, longer backup
// reused at its name, or the time of the cut that drops it.
TEST(WriteToNewFile, OverAnOlderLongerBackupHoldsTheBytesAloneWithTheGivenTime) {
    TempDir dir;
    dir.write("backup.tx_", "an older and much longer backup");
    ASSERT_EQ(chmod((dir / "backup.tx_").c_str(), 0600), 0);
    // Noted before the write: the same inode afterwards proves that the file was reused rather
    // than replaced.
    const auto node = nodeOf(dir / "backup.tx_");
    // Here the time has to match one given in Unix time, so it is converted to the file clock
    // instead of being counted from that clock's epoch.
    const auto written =
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1'600'000'000)));
    // Mode 0640 has to end as 0600 on the backup; 6 is the length of "secret", and the last number
    // is the 1,600,000,000 seconds above in nanoseconds.
    const platform::FileFacts facts{0640, -1, -1, 6, 1'600'000'000'000'000'000};

    const auto made = platform::writeToNewFile(dir.system("backup.tx_"), "secret", facts);

    ASSERT_FALSE(made.failed()) << made.error().description;
    EXPECT_EQ(nodeOf(dir / "backup.tx_"), node) << "the older backup of the program's own is reused";
    EXPECT_EQ(dir.read("backup.tx_"), "secret");
    EXPECT_EQ(made->size, 6U);
    EXPECT_EQ(permissionsOf(dir / "backup.tx_"), fs::perms(0600)) << "the owner's access alone";
    EXPECT_EQ(fs::last_write_time(dir / "backup.tx_"), written);
    EXPECT_EQ(made->modified, 1'600'000'000'000'000'000);
}

// A symbolic link planted at the backup's name must not carry the copy to the link's target.
TEST(CopyToNewFile, ReplacesAPlantedLinkInsteadOfWritingThroughIt) {
    TempDir dir;
    dir.write("original.txt", "mine");
    dir.write("victim.txt", "not yours");
    // Opening this name for writing in the ordinary way would follow the link and overwrite
    // victim.txt, so the link itself has to give way to a new file.
    fs::create_symlink(dir / "victim.txt", dir / "original.tx_");

    EXPECT_FALSE(platform::copyToNewFile(dir.system("original.txt"), dir.system("original.tx_")).failed());

    EXPECT_EQ(dir.read("victim.txt"), "not yours");
    EXPECT_FALSE(fs::is_symlink(dir / "original.tx_"));
    EXPECT_EQ(dir.read("original.tx_"), "mine");
}

// A hard link to an older backup (a kept original) keeps its content when the backup is made
// again under that name.
TEST(CopyToNewFile, LeavesOtherNamesOfTheOldFileAsTheyWere) {
    TempDir dir;
    dir.write("a.txt", "new content");
    dir.write("a.tx_", "old content");
    // Both names now share one inode, so cutting or writing a.tx_ in place would change "kept" as
    // well. The two can differ afterwards only if the backup became a file of its own.
    ASSERT_EQ(link((dir / "a.tx_").c_str(), (dir / "kept").c_str()), 0);

    EXPECT_FALSE(platform::copyToNewFile(dir.system("a.txt"), dir.system("a.tx_")).failed());

    EXPECT_EQ(dir.read("a.tx_"), "new content");
    EXPECT_EQ(dir.read("kept"), "old content");
}

// S.TXT is found as s.txt because letter case is ignored, so that copy would be onto its own
// source and must be refused before anything is cleared. A missing source must fail without
// leaving an empty t.txt behind.
TEST(CopyToNewFile, RefusesAFolderOrTheSourceItselfAndLeavesNoHalfFile) {
    TempDir dir;
    dir.write("s.txt", "s");
    dir.makeFolder("folder");
    EXPECT_EQ(platform::copyToNewFile(dir.system("s.txt"), dir.system("folder")).code, platform::ErrPathFileAccess);
    EXPECT_EQ(platform::copyToNewFile(dir.system("s.txt"), dir.system("S.TXT")).code, platform::ErrPathFileAccess);
    EXPECT_EQ(dir.read("s.txt"), "s");
    EXPECT_EQ(platform::copyToNewFile(dir.system("none.txt"), dir.system("t.txt")).code, platform::ErrFileNotFound);
    EXPECT_FALSE(dir.exists("t.txt"));
}

TEST(LinkOrCopy, GivesTheFileASecondNameInNewFolders) {
    TempDir dir;
    dir.write("backup.tx_", "original");
    // None of the folders below "pass" exist yet; linkOrCopy has to make them before it can link.
    const auto target = dir.system("pass\\files\\home\\ada\\backup.txt");

    EXPECT_FALSE(platform::linkOrCopy(dir.system("backup.tx_"), target).failed());

    EXPECT_EQ(nodeOf(dir / "pass/files/home/ada/backup.txt"), nodeOf(dir / "backup.tx_"));
    EXPECT_EQ(platform::linkOrCopy(dir.system("backup.tx_"), target).code, platform::ErrFileAlreadyExists)
        << "an existing target is kept";
}

// Across two file systems no hard link can be made; the copy stands in.
TEST(LinkOrCopy, CopiesWhereNoLinkCanBeMade) {
    TempDir dir;
    const fs::path other = "/dev/shm";
    struct stat here {
    }, there{};
    // A hard link cannot cross file systems, so the test means something only if the two device
    // numbers differ. It is skipped when they are equal or when either place cannot be examined.
    if (stat(dir.path().c_str(), &here) != 0 || stat(other.c_str(), &there) != 0 || here.st_dev == there.st_dev) {
        GTEST_SKIP() << "no second file system (/dev/shm) beside the temporary folder to link across";
    }
    dir.write("backup.tx_", "original");
    ASSERT_EQ(chmod((dir / "backup.tx_").c_str(), 0600), 0);
    // The process number keeps runs at the same time apart. This folder lies outside TempDir, so
    // the test removes it itself at the end.
    const auto target = other / ("tessitore-keeping-" + std::to_string(getpid())) / "copy";

    const auto failure = platform::linkOrCopy(dir.system("backup.tx_"), testing_support::systemPath(target));

    EXPECT_FALSE(failure.failed()) << failure.description;
    EXPECT_EQ(testing_support::readFile(target), "original");
    EXPECT_EQ(permissionsOf(target), fs::perms(0600));
    fs::remove_all(target.parent_path());
}

TEST(PathBelow, PutsTheResolvedFullPathBelowTheFolder) {
    TempDir dir;
    dir.write("Docs/Note.txt", "n");
    // The drive prefix is dropped and the letter case on the disk restored: "C:" plus the folder
    // plus "docs\NOTE.TXT" becomes "\kept" plus the folder plus "Docs\Note.txt". The "shown" form
    // is the host's own path, without the leading "\kept".
    const auto below = platform::placeBelow("\\kept", "C:" + dir.system("docs\\NOTE.TXT")).below;
    EXPECT_EQ(below, "\\kept" + dir.system("Docs\\Note.txt")) << "the file as it is named on the disk";
    EXPECT_EQ(platform::placeBelow("\\kept", dir.system("Docs\\Note.txt")).shown, (dir / "Docs/Note.txt").string());
}

// Other calls here find a file whatever its letter case; this one must tell twin.txt from
// TWIN.TXT.
TEST(ExistsAsWritten, TakesNoOtherLetterCase) {
    TempDir dir;
    dir.write("twin.txt", "t");
    EXPECT_TRUE(platform::existsAsWritten(dir.system("twin.txt")));
    EXPECT_FALSE(platform::existsAsWritten(dir.system("TWIN.TXT")));
}

TEST(RecordFile, IsWrittenOverInPlaceAndRemovedAtTheEnd) {
    TempDir dir;
    // The link dangles on purpose: an open that followed it would create "elsewhere", which the
    // check after the open would notice.
    fs::create_symlink(dir / "elsewhere", dir / "record");
    platform::RecordFile record;
    ASSERT_FALSE(record.open(dir.system("record")).failed());
    EXPECT_FALSE(dir.exists("elsewhere")) << "a link at the record's name is not followed";
    const auto node = nodeOf(dir / "record");
    ASSERT_FALSE(record.writeAtStart("a long first record").failed());
    // Six characters go over the first six, "a long", and the rest of the first record stays.
    // Whoever reads a record back must therefore expect an older tail behind a shorter one.
    ASSERT_FALSE(record.writeAtStart("second").failed());
    EXPECT_EQ(dir.read("record"), "second first record") << "nothing cut";
    EXPECT_EQ(nodeOf(dir / "record"), node) << "no file made on the way";
    EXPECT_EQ(platform::readWholeFile(dir.system("record")), "second first record");
    record.remove();
    EXPECT_FALSE(dir.exists("record"));
    EXPECT_EQ(platform::readWholeFile(dir.system("record")), std::nullopt);
}

// Since writeAtStart cuts nothing, open has to empty the file; otherwise "new" would be followed
// by the rest of the leftover record.
TEST(RecordFile, OpensEmptyOverALeftoverFile) {
    TempDir dir;
    dir.write("record", "a leftover record of a killed program");
    platform::RecordFile record;
    ASSERT_FALSE(record.open(dir.system("record")).failed());
    EXPECT_EQ(dir.read("record"), "");
    ASSERT_FALSE(record.writeAtStart("new").failed());
    EXPECT_EQ(dir.read("record"), "new");
}

TEST(Folders, AreMadeListedAndRemovedWhole) {
    TempDir dir;
    dir.write("outside.txt", "stays");
    ASSERT_FALSE(platform::makeFolders(dir.system("one\\deep\\er")).failed());
    dir.write("one/deep/f.txt", "f");
    dir.makeFolder("two");
    dir.write("file", "not a folder");
    // The link leads back up to the temporary folder itself, so a removal that followed it would
    // take outside.txt and folder "one" too.
    fs::create_symlink(dir.path(), dir / "two/link-up");
    auto names = platform::subfolderNames(dir.system());
    // Sorted so that the check does not depend on the order in which the folders are listed. The
    // plain files beside them must not appear.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));

    EXPECT_FALSE(platform::removeTree(dir.system("two")).failed());
    EXPECT_FALSE(platform::removeTree(dir.system("one")).failed());
    EXPECT_FALSE(dir.exists("one"));
    EXPECT_EQ(dir.read("outside.txt"), "stays") << "a link inside is removed, not followed";
    // Removing a file that is not there counts as success.
    EXPECT_FALSE(platform::removeFile(dir.system("none")).failed());
}

// The first call has to create the file, the second must keep what it holds.
TEST(AppendToFile, AddsAtTheEnd) {
    TempDir dir;
    ASSERT_FALSE(platform::appendToFile(dir.system("index.txt"), "one\r\n").failed());
    ASSERT_FALSE(platform::appendToFile(dir.system("index.txt"), "two\r\n").failed());
    EXPECT_EQ(dir.read("index.txt"), "one\r\ntwo\r\n");
}

// Both locks live in one process, so the exclusion must work between objects too, which POSIX
// record locks, owned by the process, would not give by themselves.
TEST(FileLock, HasOneHolderAtATime) {
    TempDir dir;
    const auto path = dir.system("lock");
    platform::FileLock first;
    platform::FileLock second;
    ASSERT_EQ(first.take(path), platform::FileLock::Outcome::Taken);
    EXPECT_EQ(second.take(path), platform::FileLock::Outcome::HeldElsewhere);
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_EQ(second.take(path), platform::FileLock::Outcome::Taken);
}

TEST(FileLock, IsHeldByAnotherProcessAndLetGoWhenItIsKilled) {
    TempDir dir;
    const auto path = dir.system("lock");
    platform::FileLock held;
    testing_support::HeldByChild holder([&] { return held.take(path) == platform::FileLock::Outcome::Taken; });
    ASSERT_TRUE(holder.taken());
    platform::FileLock lock;
    EXPECT_EQ(lock.take(path), platform::FileLock::Outcome::HeldElsewhere);
    // The test never calls release() for the holder, so the take below succeeds only if the lock
    // went with the process and no leftover file blocks it.
    holder.end();
    EXPECT_EQ(lock.take(path), platform::FileLock::Outcome::Taken);
}

// Guards against a lock skipped for a reason other than a read-only folder: two passes would then
// work at once.
TEST(FileLock, IsRefusedWhereNoLockFileCanBeMadeOrALinkStands) {
    TempDir dir;
    dir.write("elsewhere", "someone's file");
    std::filesystem::create_symlink(dir / "elsewhere", dir / "linked");
    platform::FileLock lock;
    // Refused is kept apart from HeldElsewhere: nobody holds this lock, it just cannot be made.
    // Unlike linkOrCopy, take does not create missing folders. After a refusal the same object can
    // be tried again, and failure() then tells of the latest attempt.
    EXPECT_EQ(lock.take(dir.system("missing\\lock")), platform::FileLock::Outcome::Refused);
    EXPECT_EQ(lock.failure().code, platform::ErrPathNotFound);
    EXPECT_EQ(lock.take(dir.system("linked")), platform::FileLock::Outcome::Refused);
    EXPECT_EQ(lock.failure().code, platform::ErrFileAlreadyExists);
    EXPECT_EQ(dir.read("elsewhere"), "someone's file");
}

// Each signal gets a child of its own, since passing means dying by it. Exit codes 3, 4 and 5 mark
// the step that went wrong: marked too early, not marked, or still running after endIfRequested.
TEST(DeferredStop, MarksARequestAndEndsByItOnlyWhenAsked) {
    for (const int request : {SIGTERM, SIGINT, SIGHUP}) {
        const int status = inChild([request] {
            platform::DeferredStop stop;
            if (stop.requested()) std::_Exit(3);
            // raise returns only after the handler has run in this thread, so the mark can be
            // checked at once. Reaching that check also shows that the signal did not end the
            // child.
            raise(request);
            if (!stop.requested()) std::_Exit(4);
            stop.endIfRequested();
            std::_Exit(5);
        });
        // The child must end by the signal itself, not by an exit code, so that a waiting parent
        // sees the true cause. An exit with 3 would show on Linux as status 768, which is 3 times
        // 256.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == request) << "signal " << request << " status " << status;
    }
}

TEST(DeferredStop, LeavesAnIgnoredRequestIgnoredAndRestoresTheHandlingAfter) {
    const int status = inChild([] {
        // Set before DeferredStop is made, as nohup does for the programs it starts; such a choice
        // must outlast the object.
        signal(SIGHUP, SIG_IGN);
        {
            platform::DeferredStop stop;
            raise(SIGHUP);
            if (stop.requested()) std::_Exit(3);
            stop.endIfRequested();
        }
        // Once the object is gone, SIGHUP must still be ignored and SIGTERM must have its default
        // action back. Death by SIGHUP means the first was lost; exit code 4 means the second was
        // not restored.
        raise(SIGHUP);
        raise(SIGTERM);  // handled as before: the program ends here
        std::_Exit(4);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
}

}  // namespace
