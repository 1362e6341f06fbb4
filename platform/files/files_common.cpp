/*
 * Gives the file layer its shared helpers: errors built from codes, date and time texts, name
 * comparison, path splitting and whole writes. The path functions rest on afterLastSeparator, so
 * splitting a pattern, testing for a trailing separator and taking a last name agree on where the
 * folder part ends. They work on the text alone and never ask the host; only writeAll and
 * closeAfterReading call it. No state is kept between calls.
 */
#include <algorithm>
#include <cstdio>

#include "platform/files/internal/files_common.h"
#include "platform/messages/messages.h"
#include "platform/text/text.h"

namespace platform::files_common {

namespace {

std::string_view describe(int code) {
    switch (code) {
    case ErrFileNotFound: return platform::messages::FileNotFound;
    case ErrDeviceIo: return platform::messages::DeviceIoError;
    case ErrDiskFull: return platform::messages::DiskFull;
    case ErrInputPastEnd: return platform::messages::InputPastEnd;
    case ErrTooManyFiles: return platform::messages::TooManyFiles;
    case ErrPermissionDenied: return platform::messages::PermissionDenied;
    case ErrPathFileAccess: return platform::messages::PathFileAccessError;
    case ErrPathNotFound: return platform::messages::PathNotFound;
    case ErrFileAlreadyExists: return platform::messages::FileAlreadyExists;
    case ErrOutOfMemory: return platform::messages::OutOfMemory;
    // A code without a text of its own gets the general one; makeError still passes the code on
    // unchanged.
    default: return platform::messages::OtherFileError;
    }
}

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

FileError makeError(int code, std::string_view hostReason) {
    const auto text = describe(code);
    std::string description(text);
    // A host reason that equals the description but for letter case would only say it twice, so it
    // is left out.
    if (!hostReason.empty() && !sameNameNoCase(hostReason, text)) {
        description += " (";
        description += hostReason;
        description += ")";
    }
    return {code, std::move(description)};
}

FileError stateUnknown() { return makeError(ErrPathFileAccess, platform::messages::FileStateUnknown); }

std::string formatDate(int year, int month, int day) {
    char yearText[16];
    std::snprintf(yearText, sizeof yearText, "%04d", year);
    return twoDigits(month) + "-" + twoDigits(day) + "-" + yearText;
}

std::string formatTime(int hour, int minute, int second) {
    return twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

bool sameNameNoCase(std::string_view first, std::string_view second) {
    return first == second || toUpper(first) == toUpper(second);
}

SplitPattern splitPattern(std::string_view pattern) {
    std::size_t cut = afterLastSeparator(pattern);
    // Without a separator, the drive prefix is the folder part: "C:*.*" splits into "C:" and
    // "*.*".
    if (cut == 0 && hasDrivePrefix(pattern)) cut = 2;
    return {std::string(pattern.substr(0, cut)), std::string(pattern.substr(cut))};
}

bool matchesPattern(std::string_view name, std::string_view patternName) {
    // Any other pattern is compared as a whole name: "*.txt" matches only an entry called just
    // that.
    if (patternName == "*.*" || patternName == "*") return true;
    return sameNameNoCase(name, patternName);
}

bool hasDrivePrefix(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

FileError writeAll(host::FileHandle file, const char* data, std::size_t size) {
    while (size > 0) {
        // One call may take only part of the bytes, so the rest is offered again. After a failure,
        // what was written before it stays written.
        const auto written = host::writeSome(file, data, size);
        if (written.failed()) return written.error();
        data += *written;
        size -= *written;
    }
    return {};
}

void closeAfterReading(host::FileHandle file) {
    ignoreFailure(host::close(file), "nothing was written through it, so nothing is lost");
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// "/" is never the second byte of a double-byte character; "\" may be.
std::size_t afterLastSeparator(std::string_view path) {
    const auto backslash = findLastCharacter(path, '\\');
    const auto slash = path.rfind('/');
    if (backslash == std::string_view::npos && slash == std::string_view::npos) return 0;
    if (backslash == std::string_view::npos) return slash + 1;
    if (slash == std::string_view::npos) return backslash + 1;
    // Both are found here. npos is the largest value: it would win the max and wrap to 0. For
    // "a/b\c" the result is 4.
    return std::max(backslash, slash) + 1;
}

// An empty path must be ruled out, as its cut and size are both 0; lastName's loop ends on this.
bool endsWithSeparator(std::string_view path) { return !path.empty() && afterLastSeparator(path) == path.size(); }

// "\a\b\" gives "b", and separators alone give an empty name. The result points into the caller's
// text.
std::string_view lastName(std::string_view systemPath) {
    while (endsWithSeparator(systemPath)) systemPath.remove_suffix(1);
    return systemPath.substr(afterLastSeparator(systemPath));
}

bool isDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

}  // namespace platform::files_common
