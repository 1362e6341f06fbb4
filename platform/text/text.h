#pragma once

// Characters of a text: UTF-8 or the legacy 8-bit code page. In UTF-8 a character is a code
// point; a byte that is not part of a valid sequence is a character of its own, has no case and is
// kept exactly; casing is the Unicode database's simple one-to-one mapping, independent of the
// user's locale, on every host. The legacy code page is the ANSI code page on Windows (a double-
// byte one such as 932 included) and Windows-1252 on Linux, cased as that code page cases its
// characters. The system's code page, that of the window's texts, paths and the log, is UTF-8 on
// Linux and the ANSI code page on Windows; every function below works in it unless told otherwise.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class Characters { Utf8, CodePage };

// The characters of the system's code page.
Characters systemCharacters();
// The legacy code page's name: "Windows-1252", "Windows-932".
std::string codePageName();

std::string toUpper(std::string_view text, Characters characters = systemCharacters());
std::string toLower(std::string_view text, Characters characters = systemCharacters());
// Whether toUpper(text) equals upper; nothing is made for a text of ASCII alone.
bool upperCasedEquals(std::string_view text, std::string_view upper);

// A text of the system's code page in the characters given; none when they lack one of its
// characters (or it holds a byte that is no character).
std::optional<std::string> fromSystemText(std::string_view text, Characters characters);
// A text in the characters given, in the system's code page: each character that code page lacks
// (and each byte that is no character) becomes "?".
std::string toSystemText(std::string_view text, Characters characters);
// Whether toSystemText gives text back unchanged.
bool isSystemTextAsIs(std::string_view text, Characters characters);

// Removes blanks (and nothing else) from both ends.
std::string trim(std::string_view text);
// The same, as a view of text.
std::string_view trimmedView(std::string_view text);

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
    explicit CaseBlindMatcher(std::string_view text, Characters characters = systemCharacters());

    const std::string& text() const { return text_; }
    Characters characters() const { return characters_; }
    // The first place at or after byte offset from (a character boundary) where the text occurs
    // in haystack, compared character by character. An empty text matches nothing.
    std::optional<Match> find(std::string_view haystack, std::size_t from = 0) const;

private:
    struct Plan;  // the characters' own
    static std::shared_ptr<const Plan> planFor(std::string_view text, Characters characters);

    std::string text_;
    Characters characters_ = Characters::Utf8;
    std::shared_ptr<const Plan> plan_;  // none for an empty text
};

// The same for a text searched once. Between two texts of ASCII alone it needs no plan.
std::optional<Match> findNoCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// Stepping over characters, for an editor that resumes a search near an edit. Offsets are in
// bytes; at is a character boundary.
std::size_t characterCount(std::string_view text, Characters characters = systemCharacters());
// The boundary count characters after at, or the end of text when fewer are left.
std::size_t advanceCharacters(std::string_view text, std::size_t at, std::size_t count,
                              Characters characters = systemCharacters());
// A boundary at or before at with at least count characters between it and at (it may lie a
// little earlier than exactly count characters back); 0 when fewer characters precede at.
std::size_t boundaryBefore(std::string_view text, std::size_t at, std::size_t count,
                           Characters characters = systemCharacters());
// Whether text is made of whole characters only (in UTF-8: no byte outside a valid sequence). Only such a text, set
// between two others, leaves the characters of both as they were.
bool isWholeCharacters(std::string_view text, Characters characters = systemCharacters());

// Where the ASCII character c stands as a character of its own, never as the second byte of a
// double-byte character ("\\" in the Japanese "ソ", 83 5C): the first at or after from (a
// character boundary), or the last; npos when there is none.
std::size_t findCharacter(std::string_view text, char c, std::size_t from = 0);
std::size_t findLastCharacter(std::string_view text, char c);

}  // namespace platform
