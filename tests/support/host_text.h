#pragma once

// What the test tables need to know of the host: its code page, its disk and its paths. The
// tables are written once, in UTF-8; a case that only one host has says so.

#include <string>
#include <string_view>

namespace testing_support {

// The host's code page: UTF-8 (Linux) or a single-byte ANSI code page such as 1252 (Windows).
enum class HostText { Utf8, SingleByte };
HostText hostText();

// A text of a test table, written in UTF-8, in the host's code page. Throws when the code page
// has no such character.
std::string inHostText(std::string_view utf8);

// The same text in the legacy 8-bit code page a file may be in: Windows-1252 on Linux, the ANSI
// code page on Windows. Throws when the code page has no such character.
std::string inLegacyCodePage(std::string_view utf8);

// A text of a test table as the host's code page shows it: each character it lacks is "?".
std::string shownInHostText(std::string_view utf8);

// Whether two names that differ only in letter case can name two files.
bool diskTellsCaseApart();

// A system path with a drive prefix: "c:" put before a path of a host whose paths have none.
std::string withDrive(const std::string& systemPath);

}  // namespace testing_support
