// Times one pass over a list of files on the headless toolkit: search only, or replace with
// confirmation off, exactly as the run commands start it.
//
// usage: bench_pass MODE LIST PROGRAM_FOLDER LOG [SEARCH [REPLACEMENT]]
//   MODE     search | replace | phases
//   LIST     a file of host paths, one a line
//   PROGRAM_FOLDER, LOG   host paths: where backups go, and the log file
// MODE phases does no pass: it times, file by file over the list, the steps a replace pass is
// made of (the NUL check, the copy to the backup, reading the backup line by line, reading and
// writing back), each step on its own, with the same file layer.
// Prints key value lines: pass_ms, entries, boxes, peak_rss_before_kib, peak_rss_after_kib.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/window_layout.h"
#include "common/controls.h"
#include "common/dividi_percorso.h"
#include "edit/elabora_files.h"
#include "edit/run_commands.h"
#include "platform/files/file_keeping.h"
#include "platform/files/files.h"
#include "platform/headless/headless_toolkit.h"

namespace {

// The file layer's own steps are timed here; the pass's results are checked by the tests.
constexpr std::string_view OnlyTimed = "only the time is measured";

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string systemForm(std::string text) {
    for (auto& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

std::vector<std::string> readList(const std::string& path) {
    std::vector<std::string> entries;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) entries.push_back(systemForm(line));
    }
    return entries;
}

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The steps of a replace pass, each timed over the whole list on its own.
void timePhases(const std::vector<std::string>& entries, const std::string& programFolder) {
    platform::FileSystem files;
    const auto backupOf = [&programFolder](const std::string& entry) {
        return edit::Nome_Copia(programFolder, common::Dividi_Percorso(entry).name);
    };
    std::size_t nul = 0;
    const auto nulMs = millisecondsOf([&] {
        for (const auto& e : entries) nul += files.encodingOf(e) == platform::TextEncoding::NotText ? 1 : 0;
    });
    const auto copyMs = millisecondsOf([&] {
        for (const auto& e : entries) platform::ignoreFailure(platform::copyToNewFile(e, backupOf(e)), OnlyTimed);
    });
    std::size_t lines = 0;
    const auto readMs = millisecondsOf([&] {
        platform::TextInput input;
        std::string line;
        for (const auto& e : entries) {
            platform::ignoreFailure(input.open(e), OnlyTimed);
            while (!input.atEnd() && !input.readLine(line).failed()) ++lines;
            input.close();
        }
    });
    // Reading a file's backup while writing the file anew, as the pass does, without the editor.
    const auto rewriteMs = millisecondsOf([&] {
        platform::TextInput input;
        platform::TextOutput output;
        std::string line;
        platform::LineEnd end = platform::LineEnd::None;
        for (const auto& e : entries) {
            platform::ignoreFailure(platform::copyToNewFile(e, backupOf(e)), OnlyTimed);
            platform::ignoreFailure(input.open(backupOf(e)), OnlyTimed);
            platform::ignoreFailure(output.create(e), OnlyTimed);
            while (!input.atEnd() && !input.readLine(line, end).failed()) {
                platform::ignoreFailure(output.writeLine(line, end), OnlyTimed);
            }
            input.close();
            platform::ignoreFailure(output.close(), OnlyTimed);
        }
    });
    std::printf(
        "nul_check_ms %.1f\nbackup_copy_ms %.1f\nread_lines_ms %.1f\nbackup_copy_and_rewrite_ms %.1f\nlines %zu\n",
        nulMs, copyMs, readMs, rewriteMs, lines);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s search|replace|phases LIST PROGRAM_FOLDER LOG [SEARCH [REPLACEMENT]]\n",
                     argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const auto entries = readList(argv[2]);
    const auto programFolder = systemForm(std::filesystem::absolute(argv[3]).string());
    const std::string search = argc > 5 ? argv[5] : "NEEDLE";
    const std::string replacement = argc > 6 ? argv[6] : "REPL";
    if (mode == "phases") {
        timePhases(entries, programFolder);
        return 0;
    }

    platform::HeadlessToolkit toolkit;
    toolkit.setProgramFolder(programFolder);
    toolkit.setApplicationName("bench");
    toolkit.createWindow(app::windowLayout("bench"));
    for (const auto& e : entries) toolkit.listAppend(controls::List1, e);
    toolkit.setText(controls::txtNUM_FILE, std::to_string(entries.size()));
    toolkit.setText(controls::txtNOME_FILE_LOG, systemForm(argv[4]));
    toolkit.setText(controls::Text1, search);
    toolkit.setText(controls::Text2, mode == "replace" ? replacement : "");
    toolkit.setValue(controls::Check1, 0);
    platform::FileSystem files;
    edit::RunCommands commands(toolkit, files);

    const long residentBefore = peakResidentKiB();
    const auto passMs = millisecondsOf([&] { commands.Command8_Click(); });
    const long residentAfter = peakResidentKiB();

    // The completion message is the one box a clean pass shows.
    std::printf("pass_ms %.1f\nentries %zu\nboxes %zu\npeak_rss_before_kib %ld\npeak_rss_after_kib %ld\n", passMs,
                entries.size(), toolkit.messageBoxes().size(), residentBefore, residentAfter);
    return toolkit.messageBoxes().size() == 1 ? 0 : 1;
}
