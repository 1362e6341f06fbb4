#include "platform/search/line_search.h"

#include <optional>

#include "platform/text/text.h"

// The skip over lines without the search text: the input hands out whole lines, the matcher
// finds the text in them.

namespace platform {

namespace {

// The start of the line that holds offset at.
std::size_t lineStart(std::string_view lines, std::size_t at) {
    const auto before = lines.find_last_of("\r\n", at == 0 ? std::string_view::npos : at - 1);
    return at == 0 || before == std::string_view::npos ? 0 : before + 1;
}

// Where the text first occurs in lines, taking the reader ahead's word where it searched for it:
// line starts are never inside an occurrence, so there is none before the first it found.
std::optional<std::size_t> occurrence(const TextInput& input, std::string_view lines, const CaseBlindMatcher& text) {
    if (const auto ahead = input.foundAhead(text.text())) {
        return *ahead < lines.size() ? ahead : std::nullopt;
    }
    const auto found = text.find(lines);
    if (!found) return std::nullopt;
    return found->start;
}

}  // namespace

FileError skipLinesWithout(TextInput& input, const CaseBlindMatcher& text,
                           const std::function<bool(std::string_view lines)>& passOver) {
    const bool inNoLine = text.text().empty() || text.text().find_first_of("\r\n") != std::string::npos;
    for (;;) {
        const auto read = input.wholeLines();
        if (read.failed()) return read.error();
        const auto lines = *read;
        if (lines.empty()) return {};
        // Line ends are ASCII and never part of a character, so an occurrence in the buffered
        // lines is one in its own line and a line without one holds none.
        const auto found = inNoLine ? std::nullopt : occurrence(input, lines, text);
        const auto passed = found ? lineStart(lines, *found) : lines.size();
        const bool goOn = passed == 0 || passOver(lines.substr(0, passed));
        input.passOver(passed);
        if (!goOn || found) return {};
    }
}

}  // namespace platform
