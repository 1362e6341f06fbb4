#include "platform/text/text.h"

// The parts of the text layer that do not depend on the code page; its characters are the host's:
// posix/text_utf8.cpp (UTF-8) on Linux, win32/text_win32.cpp (the ANSI code page) on Windows.

namespace platform {

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

CaseBlindMatcher::CaseBlindMatcher(std::string_view text) : text_(text) {
    if (text.empty()) return;
    // A pass makes one for every file, mostly for the text of the one before: the plan of the
    // last text made on this thread serves again.
    thread_local std::string lastText;
    thread_local std::shared_ptr<const Plan> lastPlan;
    if (!lastPlan || lastText != text) {
        lastPlan = planFor(text);
        lastText.assign(text);
    }
    plan_ = lastPlan;
}

std::optional<Match> findNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    return CaseBlindMatcher(needle).find(haystack, from);
}

std::string numberInMessage(long long number) {
    return number < 0 ? std::to_string(number) : " " + std::to_string(number);
}

}  // namespace platform
