#include "platform/text.h"

// The parts of the text layer that do not depend on the code page; its characters are in
// text_utf8.cpp on a UTF-8 host.

namespace platform {

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::optional<Match> findNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    thread_local std::optional<CaseBlindMatcher> last;
    if (!last || last->text() != needle) last.emplace(needle);
    return last->find(haystack, from);
}

std::string numberInMessage(long long number) {
    return number < 0 ? std::to_string(number) : " " + std::to_string(number);
}

}  // namespace platform
