#pragma once

// Helpers of the file layer that no host changes: error texts, the clock's formats, the
// enumeration pattern, the letters of a system path and the case-blind comparison of names. Only
// the file layer includes this header.

#include "platform/internal_only.h"

#include <string>
#include <string_view>

#include "platform/files/files.h"
#include "platform/files/internal/files_host.h"

namespace platform::files_common {

inline constexpr int ErrInputPastEnd = 62;
inline constexpr int ErrDeviceIo = 57;
inline constexpr int ErrTooManyFiles = 67;

// Attribute flags beside FolderAttribute, with their usual values.
inline constexpr int HiddenAttribute = 2;
inline constexpr int SystemAttribute = 4;

// An error described by its number's own text, one table for every host: "Path/File access error"
// for 75. A host gives its reason only where it tells what the number does not; it then follows in
// brackets ("Path/File access error (File name too long)"), and a reason that says what the
// number's text says is left out, so no phrase shows twice.
FileError makeError(int code, std::string_view hostReason = {});

// An open file whose state (identity, size, times) could not be read.
FileError stateUnknown();

// "mm-dd-yyyy" for month 1 to 12 and day 1 to 31; "hh:mm:ss" for hour 0 to 23.
std::string formatDate(int year, int month, int day);
std::string formatTime(int hour, int minute, int second);

// Whether two names are the same without regard to letter case.
bool sameNameNoCase(std::string_view first, std::string_view second);

// Whether a character separates folders in a system path: "\" and "/" both do.
bool isSeparator(char c);

// Where the name after a path's last separator begins (0 when it has none), and whether the
// path ends with a separator; a byte that only looks like "\", the second of a double-byte
// character, separates nothing.
std::size_t afterLastSeparator(std::string_view path);
bool endsWithSeparator(std::string_view path);

// Whether a path begins with a drive prefix such as "C:".
bool hasDrivePrefix(std::string_view path);

// The last name of a system path, trailing separators ignored: "sub" for "C:\top\sub\".
std::string_view lastName(std::string_view systemPath);

// An enumeration pattern split at its last separator ("\" or "/"): the folder part keeps its
// trailing separator, the name part is what follows it ("*.*" for every name).
struct SplitPattern {
    std::string folder;
    std::string name;
};
SplitPattern splitPattern(std::string_view pattern);

// Whether name is taken by the name part of a pattern: "*.*" and "*" take every name, with a dot
// or without; any other name part takes the names equal to it without regard to letter case.
bool matchesPattern(std::string_view name, std::string_view patternName);

// Writes all size bytes, taking as many turns of the host's writeSome as it needs.
FileError writeAll(host::FileHandle file, const char* data, std::size_t size);
// Closes a file that was only read: nothing of it is lost when that close fails.
void closeAfterReading(host::FileHandle file);

bool isDotOrDotDot(std::string_view name);

}  // namespace platform::files_common
