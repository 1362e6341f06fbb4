/*
 * Converts table texts from UTF-8 through UTF-16 to the ANSI code page. inAnsi does the work for
 * all three text functions, and its lossless flag decides whether a missing character throws or
 * becomes "?".
 */
#include <windows.h>

#include <stdexcept>

#include "tests/support/host_text.h"

namespace testing_support {

HostText hostText() {
    CPINFO info{};
    return GetCPInfo(CP_ACP, &info) != FALSE && info.MaxCharSize == 1 ? HostText::SingleByte : HostText::Utf8;
}

namespace {

std::string inAnsi(std::string_view utf8, bool lossless) {
    // MultiByteToWideChar fails on a length of 0, which would be taken below for invalid UTF-8.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // This call only measures, and gives 0 for invalid UTF-8, so the converting call needs no such
    // check.
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0)),
        L'\0');
    if (wide.empty()) throw std::invalid_argument("not UTF-8");
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    BOOL lost = FALSE;
    const int wideSize = static_cast<int>(wide.size());
    // Without this flag a missing character could become a lookalike, and lost would stay FALSE.
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    std::string text(
        static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, flags, wide.data(), wideSize, nullptr, 0, "?", &lost)),
        '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), wideSize, text.data(), static_cast<int>(text.size()), "?", &lost);
    if (lossless && lost != FALSE) throw std::invalid_argument("the code page has no such character");
    return text;
}

}  // namespace

std::string inHostText(std::string_view utf8) { return inAnsi(utf8, true); }

std::string inLegacyCodePage(std::string_view utf8) { return inAnsi(utf8, true); }

std::string shownInHostText(std::string_view utf8) { return inAnsi(utf8, false); }

bool diskTellsCaseApart() { return false; }

std::string withDrive(const std::string& systemPath) { return systemPath; }

}  // namespace testing_support
