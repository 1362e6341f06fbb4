// The peer of the Windows program's search-only pass: a plain Win32 program that reads every file
// of a list once, with CreateFileA and ReadFile in 64 KiB pieces (the program's own buffer size),
// and nothing else. It times its reading alone, not the start of the process.
//
// usage: bench_wine_reader LIST
//   LIST holds one path a line (the system's ANSI code page, CR LF or LF ends).
// Prints "key value" lines: read_ms, peak_kib and threads (its own, at its end), files, bytes; exits with 1 when a file
// cannot be read.

#include <windows.h>

#include "peer_list.h"
#include "process_facts.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using peer::millisecondsBetween;
using peer::pathsIn;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIST\n", argv[0]);
        return 2;
    }
    const auto paths = pathsIn(argv[1]);
    std::vector<char> buffer(64 * 1024);
    unsigned long long bytes = 0;
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    for (const auto& path : paths) {
        const HANDLE file =
            CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "cannot open %s (error %lu)\n", path.c_str(), GetLastError());
            return 1;
        }
        DWORD got = 0;
        while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != FALSE && got > 0) {
            bytes += got;
        }
        CloseHandle(file);
    }
    LARGE_INTEGER end{};
    QueryPerformanceCounter(&end);
    std::printf("read_ms %.1f\nfiles %zu\nbytes %llu\n", millisecondsBetween(start, end), paths.size(), bytes);
    peer::printOwnFacts();
    return 0;
}
