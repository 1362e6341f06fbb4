// A pass killed in the middle of a file leaves the record of that file; the next start finishes
// or puts back that file, and only that file, unless a pass of another window holds the program
// folder. Real processes die at each step of a real rewrite.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "app/module1.h"
#include "keeping/file_in_progress.h"
#include "keeping/pass_lock.h"
#include "platform/files/file_keeping.h"
#include "platform/headless/headless_toolkit.h"
#include "tests/support/held_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using Kind = platform::RewriteStep::Kind;

constexpr const char* Original = "the original, longer than its result\n";
constexpr const char* Result = "the result\n";

struct StartIn {
    explicit StartIn(const TempDir& programFolder) {
        toolkit.setProgramFolder(programFolder.system());
        window = app::start(toolkit, files);
    }
    platform::HeadlessToolkit toolkit;
    platform::FileSystem files;
    std::unique_ptr<app::frmALBUM> window;
};

// Where the process doing the rewrite dies: at a step, before the record tells it or once it does.
struct Death {
    Kind step = Kind::Writing;
    bool recorded = false;
};

struct Recovery : ::testing::Test {
    Recovery() {
        data.write("note.txt", Original);
        program.write("note.tx_", Original);
    }

    // A process that records the rewrite of note.txt from its backup into "the result" and dies:
    // at the step given, or with nothing written yet. With holdLock it keeps the pass lock and
    // waits to be killed, as a pass waiting at a question.
    pid_t leaveRecord(std::optional<Death> death = std::nullopt, bool holdLock = false) {
        int ready[2];
        if (pipe(ready) != 0) return -1;
        const pid_t child = fork();
        if (child == 0) {
            platform::FileLock lock;
            if (holdLock && !keeping::takePassLock(lock, program.system())) std::_Exit(3);
            // No destructor runs at the end: the record stays, as after a kill.
            auto* record = new keeping::FileInProgress(program.system());
            auto* output = new platform::TextOutput;
            const auto dieAt = [&](const platform::RewriteStep& step, bool recorded) {
                if (!death || death->step != step.kind || death->recorded != recorded) return;
                if (!holdLock) std::_Exit(0);
                (void)!write(ready[1], "r", 1);
                pause();
            };
            const auto watch = [&](const platform::RewriteStep& step) {
                dieAt(step, false);
                auto noted = record->note(step);
                dieAt(step, true);
                return noted;
            };
            const auto backup = platform::stateOf(backupPath(), platform::Reach::OwnFile);
            if (!backup || output->rewrite(listed(), watch).failed() ||
                record->begin(listed(), *output->openedState(), backupPath(), *backup).failed()) {
                std::_Exit(3);
            }
            if (!holdLock) (void)!write(ready[1], "r", 1);
            if (death) {
                // The child ends here; the parent reads what reached the file.
                platform::ignoreFailure(output->writeLine("the result", platform::LineEnd::Lf), "the parent checks");
                platform::ignoreFailure(output->close(), "the parent checks");
            }
            std::_Exit(4);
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
    std::string box(const StartIn& start, const std::string& text) const {
        return "beep\nbox Ok [" + start.toolkit.applicationName() + "] Elaborazione interrotta sul file " + listed() +
               "\r\r" + text + " -> 1\n";
    }

    TempDir program;
    TempDir data;
};

// Guards against a file finished before the kill being put back (on a full disk, only in part):
// a file that holds its whole result is cut to its length and kept, even when the record had not
// yet seen its last write done; one the rewrite has not changed yet is left as it is, untold.
struct DeathCase {
    std::string name;
    Death death;
    // Untouched: no record was made; Original: one was, and the file is still its original.
    enum class Outcome { Untouched, Original, Finished } outcome = Outcome::Untouched;
};
using Outcome = DeathCase::Outcome;
void PrintTo(const DeathCase& c, std::ostream* out) { *out << c.name; }

struct KilledAtAStep : Recovery, ::testing::WithParamInterface<DeathCase> {};

TEST_P(KilledAtAStep, TheNextStartPutsBackOrFinishesOnlyThatFileAndSaysSoOnce) {
    const auto& c = GetParam();
    leaveRecord(c.death);
    // No record is written before a block that changes the file.
    ASSERT_EQ(recordLeft(), c.outcome != Outcome::Untouched);

    StartIn start(program);

    const auto finished =
        "Il file era gia' stato riscritto per intero e resta com'e'\r\rL'originale e' nella copia " + backupPath();
    EXPECT_EQ(data.read("note.txt"), c.outcome == Outcome::Finished ? Result : Original);
    EXPECT_EQ(start.toolkit.journal(), c.outcome == Outcome::Finished ? box(start, finished) : "");
    EXPECT_FALSE(recordLeft());
    EXPECT_FALSE(program.exists("tessitore-in-progress.rec.1")) << "a record acted on is not set aside";
    StartIn again(program);
    EXPECT_EQ(again.toolkit.journal(), "") << "told once";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Recovery, KilledAtAStep, ::testing::Values(
    DeathCase{"BeforeAnyWrite", {Kind::Writing, false}, Outcome::Untouched},
    DeathCase{"BlockAnnounced", {Kind::Writing, true}, Outcome::Original},
    DeathCase{"WritingUnseen", {Kind::Wrote, false}, Outcome::Finished},
    DeathCase{"AfterTheLastWrite", {Kind::Wrote, true}, Outcome::Finished},
    DeathCase{"WrittenBeforeTheCut", {Kind::Cutting, true}, Outcome::Finished},
    DeathCase{"CutUnseen", {Kind::Cut, false}, Outcome::Finished},
    DeathCase{"CutSeen", {Kind::Cut, true}, Outcome::Finished}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Guards against recovery writing over what stands at the listed file's or the backup's name
// after the kill when it is not what the record says: nothing is written, the box says what was
// found and where the backup is, once, and the record is set aside.
struct FoundCase {
    std::string name;
    std::function<void(const TempDir& data, const TempDir& program)> change;
    std::string found;
    std::string listedAfter;  // note.txt, "" when there is none
};
void PrintTo(const FoundCase& c, std::ostream* out) { *out << c.name; }

struct FoundAfterTheKill : Recovery, ::testing::WithParamInterface<FoundCase> {};

TEST_P(FoundAfterTheKill, IsLeftAsItIsAndTold) {
    const auto& c = GetParam();
    leaveRecord(Death{Kind::Wrote, true});
    c.change(data, program);
    const auto backupBefore = program.read("note.tx_");

    StartIn start(program);

    EXPECT_EQ(start.toolkit.journal(),
              box(start, "File non ripristinato: " + c.found + "\r\rLa copia e' in " + backupPath()));
    EXPECT_EQ(data.exists("note.txt") ? data.read("note.txt") : "", c.listedAfter);
    EXPECT_EQ(program.read("note.tx_"), backupBefore);
    if (data.exists("NOTE.TXT")) {
        EXPECT_EQ(data.read("NOTE.TXT"), "mine\n");
    }
    EXPECT_FALSE(recordLeft());
    EXPECT_TRUE(program.exists("tessitore-in-progress.rec.1")) << "set aside, not lost";
    StartIn again(program);
    EXPECT_EQ(again.toolkit.journal(), "") << "told once";
}

const std::string HalfWritten = std::string("the result\n") + (Original + 11);

// clang-format off
INSTANTIATE_TEST_SUITE_P(Recovery, FoundAfterTheKill, ::testing::Values(
    FoundCase{"TheFileEditedByHand",
              [](const TempDir& d, const TempDir&) { d.write("note.txt", "the user's edit\n"); },
              "il file e' stato cambiato dopo l'interruzione", "the user's edit\n"},
    FoundCase{"AnotherFileAtTheBackupsName",
              [](const TempDir&, const TempDir& p) { p.write("other", "another\n"); fs::rename(p / "other", p / "note.tx_"); },
              "al posto della copia c'e' un altro file", HalfWritten},
    FoundCase{"TheBackupChanged",
              [](const TempDir&, const TempDir& p) { p.write("note.tx_", "changed\n"); },
              "la copia e' stata cambiata dopo l'interruzione", HalfWritten},
    FoundCase{"TheBackupGone",
              [](const TempDir&, const TempDir& p) { fs::remove(p / "note.tx_"); },
              "la copia non c'e' piu'", HalfWritten},
    FoundCase{"TheFileGone",
              [](const TempDir& d, const TempDir&) { fs::remove(d / "note.txt"); },
              "il file non c'e' piu'", ""},
    FoundCase{"TheFileGoneAndAnotherMadeInAnotherCase",
              [](const TempDir& d, const TempDir&) { d.write("NOTE.TXT", "mine\n"); fs::remove(d / "note.txt"); },
              "al suo posto c'e' un altro file", ""}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Guards against a recovery that failed being tried at every start, or its record lost: the user
// is told once where the backup is, and the record is set aside.
TEST_F(Recovery, AFailedPutBackIsToldOnceAndItsRecordSetAside) {
    leaveRecord(Death{Kind::Wrote, true});
    const auto halfWritten = data.read("note.txt");
    {
        // Another program holds the file: it cannot be opened for writing meanwhile.
        const testing_support::HeldFile held(data / "note.txt", testing_support::HeldFile::Use::Reading);
        StartIn start(program);
        EXPECT_EQ(start.toolkit.journal(), box(start, "Ripristino non riuscito: la copia e' in " + backupPath() +
                                                          "\r\r ERR= 70 - Permission denied"));
    }
    EXPECT_EQ(data.read("note.txt"), halfWritten);
    EXPECT_FALSE(recordLeft());
    EXPECT_TRUE(program.exists("tessitore-in-progress.rec.1"));
    StartIn again(program);
    EXPECT_EQ(again.toolkit.journal(), "") << "told once";
}

// Guards against a second window putting back the file that a running pass is rewriting.
TEST_F(Recovery, ARecordOfAPassAtWorkInAnotherWindowIsLeftAlone) {
    const pid_t running = leaveRecord(Death{Kind::Wrote, true}, true);

    {
        StartIn start(program);
        EXPECT_EQ(start.toolkit.journal(), "");
        EXPECT_TRUE(recordLeft());
    }

    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    StartIn afterKill(program);
    EXPECT_EQ(data.read("note.txt"), Result);
    EXPECT_EQ(
        afterKill.toolkit.journal(),
        box(afterKill, "Il file era gia' stato riscritto per intero e resta com'e'\r\rL'originale e' nella copia " +
                           backupPath()));
    EXPECT_FALSE(recordLeft());
}

// Guards against a file rewritten to its own length being put back after its last write: that
// write's record is the last, and says the file is its result.
TEST_F(Recovery, AFileRewrittenToItsOwnLengthIsFinishedFromItsLastWrite) {
    const auto sameLength = std::string(std::string_view(Original).size() - 1, 'r');
    {
        // Left open, as by a kill once the last write is recorded.
        keeping::FileInProgress record(program.system());
        platform::TextOutput output;
        const auto backup = platform::stateOf(backupPath(), platform::Reach::OwnFile);
        ASSERT_TRUE(backup);
        ASSERT_FALSE(output.rewrite(listed(), [&record](const auto& step) { return record.note(step); }).failed());
        ASSERT_FALSE(record.begin(listed(), *output.openedState(), backupPath(), *backup).failed());
        ASSERT_FALSE(output.writeLine(sameLength, platform::LineEnd::Lf).failed());
        ASSERT_FALSE(output.close().failed());
    }
    ASSERT_TRUE(recordLeft());

    StartIn start(program);

    EXPECT_EQ(data.read("note.txt"), sameLength + "\n");
    EXPECT_EQ(start.toolkit.journal(),
              box(start, "Il file era gia' stato riscritto per intero e resta com'e'\r\rL'originale e' nella copia " +
                             backupPath()));
    EXPECT_FALSE(recordLeft());
}

// Guards against a record whose file was done with being acted on: left behind between two files,
// it names nothing in progress.
TEST_F(Recovery, AnEndedRecordPutsNothingBack) {
    std::string left;
    {
        keeping::FileInProgress record(program.system());
        platform::TextOutput output;
        const auto backup = platform::stateOf(backupPath(), platform::Reach::OwnFile);
        ASSERT_TRUE(backup);
        ASSERT_FALSE(output.rewrite(listed(), [&record](const auto& step) { return record.note(step); }).failed());
        ASSERT_FALSE(record.begin(listed(), *output.openedState(), backupPath(), *backup).failed());
        ASSERT_FALSE(output.writeLine("the result", platform::LineEnd::Lf).failed());
        ASSERT_FALSE(output.close().failed());
        record.end();
        ASSERT_TRUE(recordLeft()) << "kept open for the next file";
        left = program.read("tessitore-in-progress.rec");
    }
    EXPECT_FALSE(recordLeft());
    // As a kill between two files leaves it.
    program.write("tessitore-in-progress.rec", left);
    data.write("note.txt", "edited since\n");
    StartIn start(program);
    EXPECT_EQ(start.toolkit.journal(), "");
    EXPECT_EQ(data.read("note.txt"), "edited since\n");
    EXPECT_FALSE(recordLeft());
}

// Guards against a record planted as a link, or left unreadable, being acted on or retried at
// every start: the user is told once where it was set aside.
TEST_F(Recovery, ARecordThatIsALinkIsToldAndSetAside) {
    data.write("planted", "not a record");
    fs::create_symlink(data / "planted", program / "tessitore-in-progress.rec");

    StartIn start(program);

    const auto path = program.system("tessitore-in-progress.rec");
    EXPECT_EQ(start.toolkit.journal(),
              "beep\nbox Ok [" + start.toolkit.applicationName() +
                  "] Registrazione del file in lavorazione non leggibile: " + path +
                  "\r\r ERR= 58 - File already exists (A symbolic link)\r\rMessa da parte in " + path + ".1 -> 1\n");
    EXPECT_TRUE(fs::is_symlink(program / "tessitore-in-progress.rec.1"));
    EXPECT_EQ(data.read("planted"), "not a record");
    EXPECT_EQ(data.read("note.txt"), Original);
    StartIn again(program);
    EXPECT_EQ(again.toolkit.journal(), "");
}

}  // namespace
