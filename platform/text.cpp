#include "platform/text.h"

// The parts of the text layer that do not depend on the code page; its characters are the host's:
// posix/text_utf8.cpp (UTF-8) on Linux, win32/text_win32.cpp (the ANSI code page) on Windows.

namespace platform {

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string numberInMessage(long long number) {
    return number < 0 ? std::to_string(number) : " " + std::to_string(number);
}

}  // namespace platform
