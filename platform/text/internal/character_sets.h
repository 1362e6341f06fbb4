#pragma once

// The two kinds of characters of text.h, each written once: utf8 for UTF-8 (text_utf8.cpp, over
// the shared case table) and code_page for the legacy code page (text_code_page.cpp, over the
// host's table of it, text_host.h). text.cpp hands each call to one of them.
// Both offer the same functions, as text.h gives them.

#include "platform/internal_only.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace platform::utf8 {
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
struct SearchPlan;
std::shared_ptr<const SearchPlan> planFor(std::string_view text);
std::optional<Match> find(const SearchPlan& plan, std::string_view haystack, std::size_t from);
std::size_t characterCount(std::string_view text);
std::size_t advanceCharacters(std::string_view text, std::size_t at, std::size_t count);
std::size_t boundaryBefore(std::string_view text, std::size_t at, std::size_t count);
bool isWholeCharacters(std::string_view text);

// The code point of the valid sequence at byte offset at (at < text.size()) and its length in
// bytes; none for a byte outside one.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
};
std::optional<CodePoint> codePointAt(std::string_view text, std::size_t at);
// Appends a code point (at most U+10FFFF) in UTF-8.
void appendCodePoint(std::string& out, char32_t value);
}  // namespace platform::utf8

namespace platform::code_page {
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
struct SearchPlan;
std::shared_ptr<const SearchPlan> planFor(std::string_view text);
std::optional<Match> find(const SearchPlan& plan, std::string_view haystack, std::size_t from);
std::size_t characterCount(std::string_view text);
std::size_t advanceCharacters(std::string_view text, std::size_t at, std::size_t count);
std::size_t boundaryBefore(std::string_view text, std::size_t at, std::size_t count);
bool isWholeCharacters(std::string_view text);
// Where the ASCII character c stands as a character of its own (text.h's findCharacter).
std::size_t findCharacter(std::string_view text, char c, std::size_t from);
std::size_t findLastCharacter(std::string_view text, char c);
}  // namespace platform::code_page
