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

// Where the tail of a piece of a line begins that an occurrence not wholly in it may begin in: a
// character boundary with as many characters after it as the text has (a character matches one),
// found from the piece's start, a boundary, as a double-byte code page needs.
std::size_t tailFrom(std::string_view piece, const CaseBlindMatcher& text) {
    return boundaryBefore(piece, piece.size(), characterCount(text.text(), text.characters()), text.characters());
}

// A character matches one of at most four bytes: the tail of this many characters stays under a
// quarter of the input's 64 KiB.
constexpr std::size_t MostCharactersInPieces = 4096;

}  // namespace

bool canSearchInPieces(TextInput& input, const CaseBlindMatcher& text) {
    const auto characters = characterCount(text.text(), text.characters());
    return characters > 0 && characters <= MostCharactersInPieces && input.nextLineIsLong();
}

Result<SearchedInPieces> searchInPieces(TextInput& input, const CaseBlindMatcher& text) {
    bool found = false;
    const auto read = input.readLineInPieces([&](std::string_view piece, bool last) {
        if (!found) found = text.find(piece).has_value();
        // Once found, nothing needs searching again.
        return found || last ? piece.size() : tailFrom(piece, text);
    });
    if (read.failed()) return read.error();
    return SearchedInPieces{*read, found};
}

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
