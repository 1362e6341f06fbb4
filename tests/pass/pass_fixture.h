#pragma once

// A pass on the headless window: listed files in one temporary folder, the program folder (where
// backups go) in another, the log in a third. Confirmation is off and the search text is "needle".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/controls.h"
#include "edit/run_commands.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "tests/support/clock_mask.h"
#include "tests/support/headless_window.h"

namespace pass_test {

using testing_support::TempDir;

inline constexpr const char* Completed = "Elaborazione terminata !";

// One line of the journal for an OK box titled with the application's name.
inline std::string box(const std::string& prompt) {
    return std::string("box Ok [") + testing_support::TestProductName + "] " + prompt + " -> 1\n";
}
inline std::string readError(const std::string& shownPath) {
    return "beep\n" + box("Errore in lettura file " + shownPath);
}
// The journal of a pass started by a run command, with what the pass reported in between.
inline std::string passJournal(const std::string& reports = {}) {
    return "busy\n" + reports + "default pointer\nbeep\nbeep\n" + box(Completed);
}

// A log section's opening lines, with the clock's fields as the normalised log shows them.
inline std::string section(const std::string& shownPath) {
    return " \r\n===== Elaborato file  " + shownPath + "======= mm-dd-yyyy - hh:mm:ss\r\n";
}
inline std::string record(const std::string& line) { return line + "\r\n"; }
// The section of a file passed over as not text: its own header, then the note.
inline std::string notTextSection(const std::string& shownPath) {
    return section(shownPath) + record("FILE NON DI TESTO, NON ELABORATO: " + shownPath);
}

struct PassFixture {
    PassFixture() {
        useLog(logs / "elenco.txt");
        t.setText(controls::txtNUM_FILE, "1");
        t.setText(controls::Text1, "needle");
        t.setValue(controls::Check1, 0);
    }

    // Lists a path below the data folder, in the system's form.
    std::string listFile(const std::string& relative) {
        auto entry = data.system(relative);
        t.listAppend(controls::List1, entry);
        return entry;
    }
    // The path the pass shows for an entry: lower case unless Option1 is selected.
    std::string shown(const std::string& entry) const {
        return t.value(controls::Option1) == 1 ? platform::toUpper(entry) : platform::toLower(entry);
    }
    void replace(const std::string& replacement) {
        t.setText(controls::Text2, replacement);
        commands.Command8_Click();
    }
    void search() { commands.Command1_Click(); }

    // The log with the date and time of every header replaced by their formats.
    std::string log() const { return testing_support::maskClock(readLog()); }
    std::string readLog() const { return testing_support::readFile(logFile); }
    void useLog(const std::filesystem::path& hostPath) {
        logFile = hostPath;
        t.setText(controls::txtNOME_FILE_LOG, testing_support::systemPath(hostPath));
    }
    // The files in the program folder but the log and the pass's lock: the backups a pass made.
    std::set<std::string> backups() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(w.programFolder.path())) {
            const auto name = e.path().filename().string();
            if (e.path() != logFile && e.is_regular_file() && name != "tessitore.lock") names.insert(name);
        }
        return names;
    }
    // The folders of originals kept by passes, newest last.
    std::vector<std::filesystem::path> keptPasses() const {
        std::vector<std::filesystem::path> folders;
        for (const auto& e : std::filesystem::directory_iterator(w.programFolder.path())) {
            if (e.is_directory() && e.path().filename().string().starts_with("originals-")) folders.push_back(e.path());
        }
        std::sort(folders.begin(), folders.end());
        return folders;
    }
    std::string backup(const std::string& name) const { return w.programFolder.read(name); }

    testing_support::HeadlessWindow w;
    platform::HeadlessToolkit& t = w.toolkit;
    platform::FileSystem files;
    TempDir data;
    TempDir logs;
    std::filesystem::path logFile;
    edit::RunCommands commands{t, files};
};

}  // namespace pass_test
