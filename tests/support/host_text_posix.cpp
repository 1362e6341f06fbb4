/*
 * Passes texts through unchanged, as the host's code page is UTF-8 too; only the legacy form is
 * converted, to Windows-1252, and paths gain a "c:" prefix.
 */
#include "tests/support/host_text.h"

#include "tests/support/encoded_text.h"

namespace testing_support {

HostText hostText() { return HostText::Utf8; }

std::string inHostText(std::string_view utf8) { return std::string(utf8); }

std::string inLegacyCodePage(std::string_view utf8) { return windows1252(utf8); }

std::string shownInHostText(std::string_view utf8) { return std::string(utf8); }

bool diskTellsCaseApart() { return true; }

std::string withDrive(const std::string& systemPath) { return "c:" + systemPath; }

}  // namespace testing_support
