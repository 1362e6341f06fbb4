#pragma once

// What the Win32 hooks of the file layer share: the error of a system error code. Only the
// Win32 file layer includes this header.

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "platform/files/files.h"

namespace platform::host {

// The file layer's error for one of the system's error codes (GetLastError), with the system's
// own words for it.
FileError errorFor(DWORD error);

// The error GetLastError reports now.
FileError lastError();

// Whether the file open at handle, opened by path (host form), was reached through a link that
// the system shows as a plain file, with no reparse point: under Wine a Unix link, whose final
// path is its target's rather than its folder's followed by its name. Off Wine, where every link
// is a reparse point, false.
bool reachedThroughLink(HANDLE handle, std::string_view path);
// Whether the entry at path (host form) is such a link; false when there is none.
bool isLinkShownAsFile(std::string_view path);

// FILETIME counts 100-nanosecond steps from 1601.
inline constexpr std::int64_t StepsFrom1601To1970 = 116444736000000000;
inline std::int64_t nanosecondsSince1970(const FILETIME& time) {
    const auto steps = (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (steps - StepsFrom1601To1970) * 100;
}
inline std::int64_t fileTimeSteps(std::int64_t nanosecondsSince1970) {
    return nanosecondsSince1970 / 100 + StepsFrom1601To1970;
}

}  // namespace platform::host
