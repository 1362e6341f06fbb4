#pragma once

// What the plain Win32 peers share: the list of paths they work on, and their clock.

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace peer {

// The paths of LIST, one a line (CR LF or LF ends), empty lines left out.
inline std::vector<std::string> pathsIn(const char* listFile) {
    std::vector<std::string> paths;
    std::ifstream in(listFile, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) paths.push_back(std::move(line));
    }
    return paths;
}

inline double millisecondsBetween(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace peer
