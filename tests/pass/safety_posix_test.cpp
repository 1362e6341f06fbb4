// No pass loses a byte: a program killed or asked to end in the middle of a file, a full disk,
// two windows on one program folder, the tool's own files landing on the user's, a file found
// only by another letter case, and the originals kept for every pass. Real files, real processes.

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "app/module1.h"
#include "keeping/file_in_progress.h"
#include "keeping/pass_lock.h"
#include "tests/pass/pass_fixture.h"
#include "tests/support/child_process.h"
#include "undo/undo_command.h"

namespace pass_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* RecordName = "tessitore-in-progress.rec";

// A file of many short lines with the search text in each: its rewrite takes a while.
std::string manyLines(int lines, char mark) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += std::string("needle line ") + mark + "\r\n";
    return text;
}
std::string replaced(std::string text) {
    for (auto at = text.find("needle"); at != std::string::npos; at = text.find("needle", at + 3))
        text.replace(at, 6, "pin");
    return text;
}

// The sections of a log, as the paths its headers name, in order.
std::vector<std::string> sectionsOf(const std::string& log) {
    static const std::string opening = "\r\n===== Elaborato file  ";
    std::vector<std::string> paths;
    for (auto at = log.find(opening); at != std::string::npos; at = log.find(opening, at + 1)) {
        const auto from = at + opening.size();
        paths.push_back(log.substr(from, log.find("======= ", from) - from));
    }
    return paths;
}

// The program started anew on the program folder, as the user starts it after a crash.
struct NextStart {
    explicit NextStart(const std::string& programFolder) {
        toolkit.setProgramFolder(programFolder);
        window = app::start(toolkit, files);
    }
    platform::HeadlessToolkit toolkit;
    platform::FileSystem files;
    std::unique_ptr<app::frmALBUM> window;
};

struct Safety : PassFixture, ::testing::Test {
    // Starts a replace pass in a child process; the parent goes on at once.
    pid_t replaceInChild(const std::string& replacement) {
        const pid_t child = fork();
        if (child == 0) {
            try {
                replace(replacement);
            } catch (...) {
                std::_Exit(2);
            }
            std::_Exit(0);
        }
        return child;
    }

    // Waits until the child records a file in progress (its rewrite has begun) or ends.
    bool waitForRewrite(pid_t child) const {
        const auto record = w.programFolder / RecordName;
        for (;;) {
            std::error_code ignored;
            if (fs::file_size(record, ignored) > 0 && !ignored) return true;
            if (waitpid(child, nullptr, WNOHANG) == child) return false;
            std::this_thread::yield();
        }
    }

    // Stops the child, after pause once its rewrite has begun, at a moment its record names a
    // file in progress; false when it ended first.
    bool stopInARewrite(pid_t child, std::chrono::microseconds pause) const {
        if (!waitForRewrite(child)) return false;
        std::this_thread::sleep_for(pause);
        for (;;) {
            kill(child, SIGSTOP);
            int status = 0;
            if (waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) return false;
            if (fileInProgress()) return true;
            kill(child, SIGCONT);
            std::this_thread::yield();
        }
    }

    std::string recordOnDisk() const { return w.programFolder.read(RecordName); }
    bool fileInProgress() const { return keeping::recordNamesAFile(w.programFolder.system()); }

    // Files f0.txt, f1.txt, ... listed, with their originals and results.
    void listFiles(int count, int lines) {
        for (int i = 0; i < count; ++i) {
            entries.push_back(listFile(fileName(i)));
            originals.push_back(manyLines(lines, static_cast<char>('a' + i)));
            results.push_back(replaced(originals.back()));
        }
    }
    void writeOriginals() const {
        for (std::size_t i = 0; i < originals.size(); ++i) data.write(fileName(i), originals[i]);
    }
    static std::string fileName(std::size_t i) { return "f" + std::to_string(i) + ".txt"; }

    std::vector<std::string> entries;
    std::vector<std::string> originals;
    std::vector<std::string> results;
};

// Guards against a kill in the middle of a rewrite leaving a file that is neither its original
// nor its result: killed at random moments, many times, every file is one or the other after the
// next start, which puts back or finishes the file in progress and says so; the log names every
// file done.
TEST_F(Safety, KilledAtAnyMomentEveryFileIsItsOriginalOrItsResultAfterTheNextStart) {
    constexpr int Files = 3;
    constexpr int Rounds = 20;
    listFiles(Files, 6000);
    std::mt19937 random(20261222);
    int putBack = 0;
    for (int round = 0; round < Rounds; ++round) {
        writeOriginals();
        const pid_t child = replaceInChild("pin");
        if (waitForRewrite(child)) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            kill(child, SIGKILL);
        }
        waitpid(child, nullptr, 0);
        const auto log = readLog();

        NextStart next(w.programFolder.system());

        // A record left between two files, or by a file none of whose blocks had changed it yet,
        // names nothing to put right.
        const auto journal = next.toolkit.journal();
        if (journal.find("Elaborazione interrotta sul file ") != std::string::npos) {
            ++putBack;
            EXPECT_TRUE(journal.find("File ripristinato dalla copia ") != std::string::npos ||
                        journal.find("Il file era gia' stato riscritto per intero") != std::string::npos)
                << journal;
        }
        const auto sections = sectionsOf(log);
        for (int i = 0; i < Files; ++i) {
            const auto now = data.read(fileName(i));
            EXPECT_TRUE(now == originals[i] || now == results[i]) << "round " << round << " file " << i;
            if (now != originals[i]) {
                EXPECT_NE(std::find(sections.begin(), sections.end(), shown(entries[i])), sections.end())
                    << "a changed file is named in the log on disk";
            }
        }
        EXPECT_EQ(recordOnDisk(), "");
    }
    std::cout << "[ note     ] " << putBack << " of " << Rounds << " kills fell inside a rewrite\n";
}

// Guards against a request to end (a closed terminal, a log-out) ending the program in the middle
// of a file: the file in progress is put back, the log is written out, the program ends by that
// signal, and the files after it are untouched.
TEST_F(Safety, AskedToEndInTheMiddleOfAFileItPutsItBackAndEnds) {
    constexpr int Files = 3;
    // Over 1 MB each, so each is written block by block while its lines are read.
    listFiles(Files, 80000);
    std::mt19937 random(7);
    for (const int request : {SIGTERM, SIGINT, SIGHUP, SIGTERM, SIGTERM, SIGTERM}) {
        // A pass that ends before it is caught in a rewrite is run again, caught sooner.
        pid_t child = 0;
        for (int attempt = 0;; ++attempt) {
            ASSERT_LT(attempt, 50) << "never caught in the middle of a file";
            writeOriginals();
            child = replaceInChild("pin");
            if (stopInARewrite(child, std::chrono::microseconds(attempt == 0 ? random() % 1000 : 0))) break;
            waitpid(child, nullptr, 0);
        }
        // Sent while it is stopped, the request arrives in the middle of a file.
        kill(child, request);
        kill(child, SIGCONT);
        int status = 0;
        waitpid(child, &status, 0);

        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == request) << "status " << status;
        EXPECT_FALSE(w.programFolder.exists(RecordName)) << "nothing left to put back";
        const auto sections = sectionsOf(readLog());
        ASSERT_FALSE(sections.empty());
        for (int i = 0; i < Files; ++i) {
            const auto now = data.read(fileName(i));
            const auto at = std::find(sections.begin(), sections.end(), shown(entries[i]));
            if (at == sections.end()) {
                EXPECT_TRUE(now == originals[i]) << "a file after the request is untouched: " << i;
            } else if (at + 1 == sections.end()) {
                EXPECT_TRUE(now == originals[i] || now == results[i]) << "the file in progress: " << i;
            } else {
                EXPECT_TRUE(now == results[i]) << "a file done before the request: " << i;
            }
        }
        NextStart next(w.programFolder.system());
        EXPECT_EQ(next.toolkit.journal(), "");
    }
}

// Guards against a request to end leaving the readers ahead of a search at work: the pass stops
// them and the program ends by that request, with the log written out.
TEST_F(Safety, AskedToEndWhileFilesAreReadAheadTheSearchEndsByThatRequest) {
    for (int i = 0; i < 300; ++i) {
        const auto name = fileName(static_cast<std::size_t>(i));
        data.write(name, "a needle\r\n");
        data.dateBack(name);
        entries.push_back(listFile(name));
    }
    t.setText(controls::txtNUM_FILE, "300");
    t.setValue(controls::Check1, 1);
    t.answerNextQuestion(platform::Answer::No);
    t.atNextBox([] { raise(SIGTERM); });
    const pid_t child = fork();
    if (child == 0) {
        try {
            search();
        } catch (...) {
            std::_Exit(2);
        }
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(log(), section(shown(entries[0])) + record("a needle"));
}

struct KilledAtAQuestion : Safety {
    // A pass over q.txt killed at its second question, in the middle of the file.
    void killAtTheSecondQuestion() {
        data.write("q.txt", original);
        entry = listFile("q.txt");
        t.setValue(controls::Check1, 1);
        t.answerNextQuestion(platform::Answer::Yes);
        // The second question never gets its answer: the child dies there.
        const pid_t child = fork();
        if (child == 0) {
            try {
                replace("pin");
            } catch (const platform::UnscriptedQuestion&) {
                raise(SIGKILL);
            }
            std::_Exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }

    const std::string original = "needle one\r\nneedle two\r\n";
    std::string entry;
};

// A program killed while a pass waits at a question has not written the file yet: the next start
// finds it as it was and has nothing to put back.
TEST_F(KilledAtAQuestion, TheNextStartFindsTheFileUntouched) {
    killAtTheSecondQuestion();

    NextStart next(w.programFolder.system());

    EXPECT_EQ(data.read("q.txt"), original);
    EXPECT_EQ(next.toolkit.journal(), "");
    EXPECT_EQ(recordOnDisk(), "");
}

// Guards against recovery putting the backup over what the user wrote into the file after the kill.
TEST_F(KilledAtAQuestion, AFileEditedByHandSinceIsLeftAsItIs) {
    killAtTheSecondQuestion();
    data.write("q.txt", "my own edit\r\n");

    NextStart next(w.programFolder.system());

    EXPECT_EQ(data.read("q.txt"), "my own edit\r\n");
    EXPECT_EQ(next.toolkit.journal(), "");
}

// Guards against two windows started from one folder sharing its backups: a pass of another
// window holds the folder, so this one refuses to start and touches nothing.
TEST_F(Safety, APassOfAnotherWindowAtWorkRefusesTheStart) {
    data.write("x.txt", "needle\r\n");
    listFile("x.txt");
    platform::FileLock held;
    testing_support::HeldByChild other([&] { return keeping::takePassLock(held, w.programFolder.system()); });
    ASSERT_TRUE(other.taken());

    replace("pin");

    EXPECT_EQ(t.journal(), "beep\n" + box("Elaborazione gia' in corso in un'altra finestra !!!"));
    EXPECT_EQ(data.read("x.txt"), "needle\r\n");
    EXPECT_EQ(backups(), std::set<std::string>{});
    EXPECT_FALSE(fs::exists(logFile)) << "two logs at one path are held apart too";

    other.end();
    t.clearEvents();
    replace("pin");
    EXPECT_EQ(t.journal(), passJournal());
    EXPECT_EQ(data.read("x.txt"), "pin\r\n");
}

// Guards against the log's opening emptying a listed file: the log is refused, the pass runs
// without it, and the file is processed as any other.
struct LogPathCase {
    std::string name;
    std::string replacement;
    std::function<std::string(const fs::path&)> spelling;  // the log path as typed, from the file
};
void PrintTo(const LogPathCase& c, std::ostream* out) { *out << c.name; }

struct LogNamingAListedFile : Safety, ::testing::WithParamInterface<LogPathCase> {};

TEST_P(LogNamingAListedFile, IsRefusedAndThePassRunsWithoutALog) {
    const auto& c = GetParam();
    data.write("notes.txt", "needle\r\nkeep me\r\n");
    const auto entry = listFile("notes.txt");
    const auto typed = c.spelling(data / "notes.txt");
    t.setText(controls::txtNOME_FILE_LOG, typed);

    t.setText(controls::Text2, c.replacement);
    commands.Command8_Click();

    const auto report =
        "Errore in registrazione Elenco " + typed + "\r\r ERR= 58 - File already exists (a file of the list)";
    EXPECT_EQ(t.journal(), passJournal("beep\n" + box(report)));
    EXPECT_EQ(data.read("notes.txt"), c.replacement.empty() ? "needle\r\nkeep me\r\n" : "pin\r\nkeep me\r\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Safety, LogNamingAListedFile,
    ::testing::Values(LogPathCase{"AsListed", "pin", [](const fs::path& p) { return testing_support::systemPath(p); }},
                      LogPathCase{"SearchOnly", "", [](const fs::path& p) { return testing_support::systemPath(p); }},
                      LogPathCase{"InAnotherCase", "pin",
                                  [](const fs::path& p) { return platform::toUpper(testing_support::systemPath(p)); }},
                      LogPathCase{"WithSlashes", "pin", [](const fs::path& p) { return p.string(); }},
                      LogPathCase{"AHardLinkToIt", "pin",
                                  [](const fs::path& p) {
                                      fs::create_hard_link(p, p.parent_path() / "log.txt");
                                      return testing_support::systemPath(p.parent_path() / "log.txt");
                                  }},
                      LogPathCase{"ASymbolicLinkToIt", "pin",
                                  [](const fs::path& p) {
                                      fs::create_symlink(p, p.parent_path() / "log.txt");
                                      return testing_support::systemPath(p.parent_path() / "log.txt");
                                  }}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Guards against a link in the program folder making the pass write elsewhere: a link at the
// default log or at the lock is refused, and the file it leads to stays as it was.
struct PlantedLinkCase {
    std::string name;
    std::string plantedAt;  // in the program folder
    bool passRuns = false;  // the pass runs without its log, or does not start
};
void PrintTo(const PlantedLinkCase& c, std::ostream* out) { *out << c.name; }

struct PlantedLink : Safety, ::testing::WithParamInterface<PlantedLinkCase> {};

TEST_P(PlantedLink, IsRefusedAndWrittenThroughNever) {
    const auto& c = GetParam();
    data.write("victim.txt", "someone else's\r\n");
    fs::create_symlink(data / "victim.txt", w.programFolder / c.plantedAt);
    data.write("x.txt", "needle\r\n");
    listFile("x.txt");
    const auto planted = w.programFolder.system(c.plantedAt);
    useLog(w.programFolder / "Elenco_Files_Modificati.txt");

    replace("pin");

    const auto refusal = c.passRuns ? "Errore in registrazione Elenco " + planted
                                    : "Elaborazione non avviata: impossibile bloccare " + planted;
    const auto report = "beep\n" + box(refusal + "\r\r ERR= 58 - File already exists (A symbolic link)");
    EXPECT_EQ(t.journal(), c.passRuns ? passJournal(report) : report);
    EXPECT_EQ(data.read("victim.txt"), "someone else's\r\n");
    EXPECT_TRUE(fs::is_symlink(w.programFolder / c.plantedAt));
    EXPECT_EQ(data.read("x.txt"), c.passRuns ? "pin\r\n" : "needle\r\n");
}

INSTANTIATE_TEST_SUITE_P(Safety, PlantedLink,
                         ::testing::Values(PlantedLinkCase{"AtTheDefaultLog", "Elenco_Files_Modificati.txt", true},
                                           PlantedLinkCase{"AtTheLock", "tessitore.lock", false}),
                         [](const auto& info) { return info.param.name; });

// Guards against two windows from two program folders rewriting one file at once: the file under
// rewrite is held, and the second pass gets the file-in-use error and leaves it alone.
TEST_F(Safety, AFileAnotherWindowIsRewritingIsInUseForAPassFromAnotherProgramFolder) {
    const std::string original = "needle one\r\nneedle two\r\n";
    data.write("x.txt", original);
    const auto entry = listFile("x.txt");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    if (other == 0) {
        // Waits at its first question, in the middle of the file.
        t.setValue(controls::Check1, 1);
        t.atNextBox([&] {
            (void)!write(ready[1], "r", 1);
            pause();
        });
        replace("pin");
        std::_Exit(0);
    }
    char at = 0;
    ASSERT_EQ(read(ready[0], &at, 1), 1);
    TempDir secondProgramFolder;
    t.setProgramFolder(secondProgramFolder.system());
    useLog(logs / "second.txt");

    replace("pin");

    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(t.journal(),
              passJournal("beep\n" + box("Errore in lettura file " + shown(entry) +
                                         "\r\r ERR= 70 - Permission denied (File in use by another window)")));
    EXPECT_EQ(data.read("x.txt"), original);
}

// Guards against the rewrite losing what another program writes into the file meanwhile (an
// append; an emptying, as log rotation does), or writing past the file's new end into a hole:
// the pass stops that file, leaves what is there, keeps the backup and says so.
struct OtherWriterCase {
    std::string name;
    std::function<void(const fs::path&)> write;
    std::function<std::string(const std::string& original)> left;
};
void PrintTo(const OtherWriterCase& c, std::ostream* out) { *out << c.name; }

struct AnotherProgramWriting : Safety, ::testing::WithParamInterface<OtherWriterCase> {};

TEST_P(AnotherProgramWriting, DuringTheRewriteIsDetectedAndItsWorkKept) {
    const auto& c = GetParam();
    std::string original = "needle first\r\n";
    for (int i = 0; i < 8000; ++i) original += "plain line " + std::to_string(i) + "\r\n";
    data.write("busy.txt", original);
    const auto entry = listFile("busy.txt");
    t.setValue(controls::Check1, 1);
    t.answerNextQuestion(platform::Answer::Yes);
    t.atNextBox([&] { c.write(data / "busy.txt"); });

    replace("pin");

    const auto backupPath = t.programFolder() + "\\busy.tx_";
    const auto report = "Errore in scrittura file " + shown(entry) +
                        "\r\r ERR= 70 - Permission denied (File changed by another program)\r\r" +
                        "File cambiato da un altro programma durante la riscrittura, lasciato com'e': la copia e' in " +
                        backupPath;
    EXPECT_NE(t.journal().find(box(report)), std::string::npos) << t.journal();
    EXPECT_TRUE(data.read("busy.txt") == c.left(original)) << "the other program's work kept, no hole";
    EXPECT_TRUE(backup("busy.tx_") == original);
    EXPECT_NE(readLog().find("FILE CAMBIATO DA UN ALTRO PROGRAMMA, LASCIATO COM'E' - Copia: " + backupPath + "\r\n"),
              std::string::npos);
    EXPECT_EQ(recordOnDisk(), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Safety, AnotherProgramWriting, ::testing::Values(
    OtherWriterCase{"Appending",
                    [](const fs::path& p) {
                        std::ofstream out(p, std::ios::binary | std::ios::app);
                        for (int i = 0; i < 100; ++i) out << "appended " << i << "\r\n";
                    },
                    [](const std::string& o) {
                        auto text = o;
                        for (int i = 0; i < 100; ++i) text += "appended " + std::to_string(i) + "\r\n";
                        return text;
                    }},
    OtherWriterCase{"Emptying", [](const fs::path& p) { fs::resize_file(p, 0); },
                    [](const std::string&) { return std::string(); }}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Guards against a backup replacing a listed file in the program folder that bears its name.
TEST_F(Safety, ABackupNeverReplacesAFileOfTheList) {
    w.programFolder.write("notes.tx_", "needle: my own notes\r\n");
    data.write("notes.txt", "needle\r\n");
    const auto listedBackup = w.programFolder.system("notes.tx_");
    t.listAppend(controls::List1, listedBackup);
    const auto entry = listFile("notes.txt");

    replace("pin");

    EXPECT_EQ(t.journal(), passJournal(readError(shown(listedBackup)) + readError(shown(entry))));
    EXPECT_EQ(w.programFolder.read("notes.tx_"), "needle: my own notes\r\n");
    EXPECT_EQ(data.read("notes.txt"), "needle\r\n");
}

// Guards against a file deleted after the scan letting the pass take, by another letter case, a
// file that has its own entry, and edit it twice.
TEST_F(Safety, AnEntryReachingAnotherEntrysFileByLetterCaseCountsAsMissing) {
    data.write("twin.txt", "needle\r\n");
    data.write("TWIN.TXT", "needle\r\n");
    data.write("Solo.txt", "needle\r\n");
    const auto lower = listFile("twin.txt");
    const auto upper = listFile("TWIN.TXT");
    const auto solo = data.system("solo.txt");
    t.listAppend(controls::List1, solo);
    fs::remove(data / "twin.txt");

    replace("pin");

    EXPECT_EQ(t.journal(), passJournal(readError(shown(lower))));
    EXPECT_EQ(data.read("TWIN.TXT"), "pin\r\n") << "edited once";
    EXPECT_EQ(data.read("Solo.txt"), "pin\r\n")
        << "a file found only by another letter case and listed once is processed";
}

// The same in a search, whether the readers ahead of the pass or the pass itself open the files.
class SearchOfAnEntryReachingAnotherEntrysFile : public PassFixture, public testing::TestWithParam<bool> {};

TEST_P(SearchOfAnEntryReachingAnotherEntrysFile, CountsItAsMissing) {
    for (const auto* name : {"twin.txt", "TWIN.TXT", "Solo.txt"}) {
        data.write(name, "needle\r\n");
        if (GetParam()) data.dateBack(name);
    }
    const auto lower = listFile("twin.txt");
    const auto upper = listFile("TWIN.TXT");
    const auto solo = data.system("solo.txt");
    t.listAppend(controls::List1, solo);
    t.setText(controls::txtNUM_FILE, "3");
    fs::remove(data / "twin.txt");

    search();

    EXPECT_EQ(t.journal(), passJournal(readError(shown(lower))));
    EXPECT_EQ(log(), section(shown(upper)) + record("needle") + section(shown(solo)) + record("needle"));
}

INSTANTIATE_TEST_SUITE_P(Safety, SearchOfAnEntryReachingAnotherEntrysFile, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ReadAhead" : "ReadAtItsTurn"; });

// Guards against a backup that gives away its original's privacy or writes through a link.
TEST_F(Safety, BackupsKeepThePrivacyOfTheirOriginalsAndFollowNoLink) {
    data.write("private.txt", "needle\r\n");
    ASSERT_EQ(chmod((data / "private.txt").c_str(), 0750), 0);
    data.write("victim.txt", "someone else's\r\n");
    fs::create_symlink(data / "victim.txt", w.programFolder / "private.tx_");
    listFile("private.txt");

    replace("pin");

    EXPECT_EQ(t.journal(), passJournal());
    EXPECT_EQ(data.read("victim.txt"), "someone else's\r\n");
    EXPECT_FALSE(fs::is_symlink(w.programFolder / "private.tx_"));
    EXPECT_EQ(backup("private.tx_"), "needle\r\n");
    const auto mode = fs::status(w.programFolder / "private.tx_").permissions() & fs::perms::all;
    EXPECT_EQ(mode & ~fs::perms(0750), fs::perms::none) << "at most the original's bits";
    EXPECT_EQ(fs::status(data / "private.txt").permissions() & fs::perms::all, fs::perms(0750));
}

// Guards against same-named files sharing one backup losing every original but the last: the
// pass keeps each under its full path, and one command puts the whole pass back.
TEST_F(Safety, EveryChangedOriginalIsKeptAndOneCommandUndoesThePass) {
    const std::vector<std::string> pages = {"site/index.html", "site/a/index.html", "site/b/index.html"};
    for (const auto& page : pages) data.write(page, "<p>needle in " + page + "</p>\r\n");
    data.write("site/plain.html", "nothing to change\r\n");
    std::vector<std::string> entries;
    for (const auto& page : pages) entries.push_back(listFile(page));
    listFile("site/plain.html");

    replace("pin");

    EXPECT_EQ(backups(), (std::set<std::string>{"index.htm_", "plain.htm_"})) << "the backups as ever";
    const auto kept = keptPasses();
    ASSERT_EQ(kept.size(), 1u);
    const auto index = testing_support::readFile(kept[0] / "index.txt");
    for (const auto& page : pages) {
        const auto below = kept[0] / "files" / (data / page).relative_path();
        EXPECT_EQ(testing_support::readFile(below), "<p>needle in " + page + "</p>\r\n");
        EXPECT_NE(index.find((data / page).string() + "\t" + below.string() + "\r\n"), std::string::npos) << index;
    }
    EXPECT_FALSE(fs::exists(kept[0] / "files" / (data / "site/plain.html").relative_path())) << "unchanged: not kept";

    // The undo command, as the README gives it: the files come back, the folders above them stay.
    fs::permissions(data / "site/a", fs::perms(0700));
    std::ostringstream out;
    std::ostringstream err;
    const undo::Host host{[this] { return w.programFolder.system(); }, [] { return std::string("now"); }, false};
    ASSERT_EQ(undo::runUndo({"--last"}, host, out, err), undo::ExitDone) << out.str() << err.str();
    for (const auto& page : pages) EXPECT_EQ(data.read(page), "<p>needle in " + page + "</p>\r\n");
    EXPECT_EQ(fs::status(data / "site/a").permissions() & fs::perms::all, fs::perms(0700))
        << "folders left as they are";
}

TEST_F(Safety, ASearchOnlyPassKeepsNothing) {
    data.write("a.txt", "needle\r\n");
    listFile("a.txt");
    search();
    EXPECT_TRUE(keptPasses().empty());
    EXPECT_EQ(backups(), std::set<std::string>{});
}

// A small file system of its own for the program folder, the log and the files, full to the
// byte; needs the right to mount.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const fs::path& at) : at_(at) {
        mounted_ = mount("tessitore-test", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    std::uint64_t freeBytes() const {
        struct statvfs info {};
        statvfs(at_.c_str(), &info);
        return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

// A full small file system holding the program folder, the log and one listed file of many
// "needle" lines, with room for the file's backup and 16 KiB more.
struct FullDisk : Safety {
    void SetUp() override {
        if (!disk.mounted()) {
            GTEST_SKIP() << "cannot mount a small file system here (needs root or CAP_SYS_ADMIN); "
                            "PassFailures.WriteFailureInTheMiddleRestoresTheFileFromItsBackup covers the "
                            "restore with a size limit";
        }
        for (int i = 0; i < 40000; ++i) original += "needle\r\n";
        mountPoint.write("data/big.txt", original);
        mountPoint.makeFolder("program");
        t.setProgramFolder(mountPoint.system("program"));
        useLog(mountPoint / "program/elenco.txt");
        t.listAppend(controls::List1, mountPoint.system("data/big.txt"));
        mountPoint.write("filler", std::string(disk.freeBytes() - original.size() - 16 * 1024, 'f'));
    }

    TempDir mountPoint;
    SmallFileSystem disk{mountPoint.path()};
    std::string original;
};

// Guards against a file on a full disk that cannot be put back: new content that needs more room
// than there is fails the file, and the file is put back in the room it held.
TEST_F(FullDisk, NewContentThatDoesNotFitIsPutBackByteForByte) {
    replace("pin pin pin");  // five bytes more a line

    const auto report = "Errore in scrittura file " + shown(mountPoint.system("data/big.txt")) +
                        "\r\r ERR= 61 - Disk full\r\r" + "File ripristinato dalla copia " +
                        mountPoint.system("program") + "\\big.tx_";
    EXPECT_EQ(t.journal(), passJournal("beep\n" + box(report)));
    EXPECT_TRUE(mountPoint.read("data/big.txt") == original) << "put back byte for byte";
}

// Guards against the log taking the room a file gave up: the file is never cut before its new
// content is written, so while the log fills the disk the rewrite of the same size needs no room;
// the disk is then too full for the index of the kept originals, and the file is put back.
TEST_F(FullDisk, TheLogCannotTakeTheRoomThatPuttingTheFileBackNeeds) {
    replace("NEEDLE");

    const auto report = "Errore in scrittura file " + shown(mountPoint.system("data/big.txt")) +
                        "\r\r ERR= 61 - Disk full\r\r" + "File ripristinato dalla copia " +
                        mountPoint.system("program") + "\\big.tx_";
    EXPECT_EQ(t.journal(), passJournal("beep\n" + box(report)));
    EXPECT_TRUE(mountPoint.read("data/big.txt") == original) << "put back byte for byte";
    EXPECT_LT(readLog().size(), original.size()) << "the log was cut short by the full disk";
}

}  // namespace
}  // namespace pass_test
