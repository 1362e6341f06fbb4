// The peer of the Windows program's replace pass: a plain Win32 program that, for every file of a
// list, copies it to a backup in a folder of its own (CopyFileA, the file's name with its last
// character replaced by "_", as the program names its backups) and rewrites it in place with
// every "needle", in any letter case, replaced (CreateFileA, ReadFile, WriteFile, SetEndOfFile).
// Nothing else: no record, no kept original, no log. It times its work alone.
//
// usage: bench_wine_rewriter LIST BACKUP_FOLDER [SEARCH [REPLACEMENT]]
//   LIST holds one path a line (the system's ANSI code page, CR LF or LF ends).
// Prints "key value" lines: rewrite_ms, peak_kib and threads (its own, at its end), files, changed; exits with 1 when a
// file cannot be done.

#include <windows.h>

#include "peer_list.h"
#include "process_facts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using peer::millisecondsBetween;
using peer::pathsIn;

bool sameNoCase(const char* a, const std::string& b) {
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string replaced(const std::string& text, const std::string& search, const std::string& replacement) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.size() - at >= search.size() && sameNoCase(text.data() + at, search)) {
            out += replacement;
            at += search.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

bool rewrite(const std::string& path, const std::string& backupFolder, const std::string& search,
             const std::string& replacement, bool& changed) {
    auto name = path.substr(path.find_last_of('\\') + 1);
    name.back() = '_';
    if (CopyFileA(path.c_str(), (backupFolder + "\\" + name).c_str(), FALSE) == FALSE) return false;
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string text;
    char buffer[64 * 1024];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) != FALSE && got > 0) text.append(buffer, got);
    const auto result = replaced(text, search, replacement);
    changed = result != text;
    DWORD written = 0;
    const bool done = SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                      WriteFile(file, result.data(), static_cast<DWORD>(result.size()), &written, nullptr) != FALSE &&
                      written == result.size() && SetEndOfFile(file) != FALSE;
    CloseHandle(file);
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: %s LIST BACKUP_FOLDER [SEARCH [REPLACEMENT]]\n", argv[0]);
        return 2;
    }
    const auto paths = pathsIn(argv[1]);
    const std::string search = argc > 3 ? argv[3] : "needle";
    const std::string replacement = argc > 4 ? argv[4] : "REPL";
    std::size_t changedFiles = 0;
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    for (const auto& path : paths) {
        bool changed = false;
        if (!rewrite(path, argv[2], search, replacement, changed)) {
            std::fprintf(stderr, "cannot rewrite %s (error %lu)\n", path.c_str(), GetLastError());
            return 1;
        }
        if (changed) ++changedFiles;
    }
    LARGE_INTEGER end{};
    QueryPerformanceCounter(&end);
    std::printf("rewrite_ms %.1f\nfiles %zu\nchanged %zu\n", millisecondsBetween(start, end), paths.size(),
                changedFiles);
    peer::printOwnFacts();
    return 0;
}
