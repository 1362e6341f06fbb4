#pragma once

// Characters of the system's code page. On a UTF-8 host a character is a code point; a byte that
// is not part of a valid sequence is a character of its own, has no case and is kept exactly.
// Casing maps each character to one character (simple Unicode case mapping, independent of the
// user's locale).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

// Removes blanks (and nothing else) from both ends.
std::string trim(std::string_view text);

// A stretch of the searched text, in bytes.
struct Match {
    std::size_t start = 0;
    std::size_t length = 0;
};

// The first place at or after byte offset from (a character boundary) where needle occurs in
// haystack without regard to letter case, compared character by character. An empty needle
// matches nothing.
std::optional<Match> findNoCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);

}  // namespace platform
