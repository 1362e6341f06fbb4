// A pass killed in the middle of a file leaves the record of that file; the next start puts the
// file back from its backup, unless a pass of another window holds the program folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "app/module1.h"
#include "edit/file_in_progress.h"
#include "edit/pass_lock.h"
#include "platform/headless/headless_toolkit.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

struct StartIn {
    explicit StartIn(const TempDir& programFolder) {
        toolkit.setProgramFolder(programFolder.system());
        window = app::Main(toolkit, files);
    }
    platform::HeadlessToolkit toolkit;
    platform::FileSystem files;
    std::unique_ptr<app::FrmAlbum> window;
};

struct Recovery : ::testing::Test {
    Recovery() {
        data.write("note.txt", "half written\r\n");
        program.write("note.tx_", "the original\n");
    }

    // A process that records the rewrite of note.txt and dies without finishing it; with
    // holdLock it keeps the pass lock and waits to be killed, as a pass waiting at a question.
    pid_t leaveRecord(bool holdLock) {
        int ready[2];
        if (pipe(ready) != 0) return -1;
        const pid_t child = fork();
        if (child == 0) {
            platform::FileLock lock;
            if (holdLock && !edit::takePassLock(lock, program.system())) std::_Exit(3);
            edit::FileInProgress record(program.system());
            if (record.begin(listed(), backupPath()).failed()) std::_Exit(3);
            (void)!write(ready[1], "r", 1);
            if (holdLock) pause();
            std::_Exit(0);  // no destructor runs: the record stays, as after a kill
        }
        char done = 0;
        EXPECT_EQ(read(ready[0], &done, 1), 1);
        close(ready[0]);
        close(ready[1]);
        if (!holdLock) waitpid(child, nullptr, 0);
        return child;
    }

    std::string listed() const { return data.system("note.txt"); }
    std::string backupPath() const { return program.system() + "\\note.tx_"; }
    bool recordLeft() const { return program.exists("tessitore-in-progress.rec"); }

    TempDir program;
    TempDir data;
};

TEST_F(Recovery, NextStartPutsTheFileBackAndSaysSoOnce) {
    leaveRecord(false);
    ASSERT_TRUE(recordLeft());

    StartIn start(program);

    EXPECT_EQ(data.read("note.txt"), "the original\n");
    EXPECT_EQ(start.toolkit.journal(), "beep\nbox Ok [" + start.toolkit.applicationName() +
                                           "] Elaborazione interrotta sul file " + listed() +
                                           "\r\rFile ripristinato dalla copia " + backupPath() + " -> 1\n");
    EXPECT_FALSE(recordLeft());
    StartIn again(program);
    EXPECT_EQ(again.toolkit.journal(), "") << "told once";
}

TEST_F(Recovery, ABackupThatCannotBeCopiedBackIsNamed) {
    leaveRecord(false);
    std::filesystem::remove(program / "note.tx_");

    StartIn start(program);

    EXPECT_EQ(data.read("note.txt"), "half written\r\n");
    const auto journal = start.toolkit.journal();
    EXPECT_TRUE(journal.starts_with("beep\nbox Ok [" + start.toolkit.applicationName() +
                                    "] Elaborazione interrotta sul file " + listed() +
                                    "\r\rRipristino non riuscito: la copia e' in " + backupPath() + "\r\r ERR= 53 - "))
        << journal;
}

// Guards against a second window putting back the file that a running pass is rewriting.
TEST_F(Recovery, ARecordOfAPassAtWorkInAnotherWindowIsLeftAlone) {
    const pid_t running = leaveRecord(true);

    {
        StartIn start(program);
        EXPECT_EQ(start.toolkit.journal(), "");
        EXPECT_EQ(data.read("note.txt"), "half written\r\n");
        EXPECT_TRUE(recordLeft());
    }

    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    StartIn afterKill(program);
    EXPECT_EQ(data.read("note.txt"), "the original\n");
    EXPECT_FALSE(recordLeft());
}

TEST_F(Recovery, AnEndedRecordPutsNothingBack) {
    {
        edit::FileInProgress record(program.system());
        ASSERT_FALSE(record.begin(listed(), backupPath()).failed());
        record.end();
        EXPECT_TRUE(recordLeft()) << "kept open for the next file";
    }
    EXPECT_FALSE(recordLeft());
    StartIn start(program);
    EXPECT_EQ(start.toolkit.journal(), "");
    EXPECT_EQ(data.read("note.txt"), "half written\r\n");
}

}  // namespace
