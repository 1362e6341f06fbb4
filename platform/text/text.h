#pragma once

// Characters of the system's code page. On a UTF-8 host a character is a code point; a byte that
// is not part of a valid sequence is a character of its own, has no case and is kept exactly.
// Casing maps each character to one character (simple Unicode case mapping, independent of the
// user's locale).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

// Removes blanks (and nothing else) from both ends.
std::string trim(std::string_view text);

// A number as it is joined into a message: decimal, with a blank in the place of the sign of a
// number that is not negative (" 7", "-3").
std::string numberInMessage(long long number);

// A stretch of the searched text, in bytes.
struct Match {
    std::size_t start = 0;
    std::size_t length = 0;
};

// The search for one text without regard to letter case, the one place where matching is done:
// worked out once for its text (the rarest bytes to look for first, the characters that match),
// so a caller that searches many lines or a whole file for one text keeps one. Copies share that
// work and may search on several threads at once.
class CaseBlindMatcher {
public:
    explicit CaseBlindMatcher(std::string_view text);

    const std::string& text() const { return text_; }
    // The first place at or after byte offset from (a character boundary) where the text occurs
    // in haystack, compared character by character. An empty text matches nothing.
    std::optional<Match> find(std::string_view haystack, std::size_t from = 0) const;

private:
    struct Plan;  // the host's own, with its text's characters
    static std::shared_ptr<const Plan> planFor(std::string_view text);

    std::string text_;
    std::shared_ptr<const Plan> plan_;  // none for an empty text
};

// The same for a text searched once.
std::optional<Match> findNoCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// Stepping over characters, for an editor that resumes a search near an edit. Offsets are in
// bytes; at is a character boundary.
std::size_t characterCount(std::string_view text);
// The boundary count characters after at, or the end of text when fewer are left.
std::size_t advanceCharacters(std::string_view text, std::size_t at, std::size_t count);
// A boundary at or before at with at least count characters between it and at (it may lie a
// little earlier than exactly count characters back); 0 when fewer characters precede at.
std::size_t boundaryBefore(std::string_view text, std::size_t at, std::size_t count);
// Whether text is made of whole characters only (on a UTF-8 host: no byte outside a valid
// sequence). Only such a text, set between two others, leaves the characters of both as they were.
bool isWholeCharacters(std::string_view text);

// Where the ASCII character c stands as a character of its own, never as the second byte of a
// double-byte character ("\\" in the Japanese "ソ", 83 5C): the first at or after from (a
// character boundary), or the last; npos when there is none.
std::size_t findCharacter(std::string_view text, char c, std::size_t from = 0);
std::size_t findLastCharacter(std::string_view text, char c);

}  // namespace platform
