#pragma once

// The Unicode database's simple one-to-one case mapping of every code point, the one table both
// hosts use for the characters of UTF-8 and UTF-16 text, whatever the user's locale.

#include "platform/internal_only.h"

namespace platform::case_table {

// No code point from here on has a case.
inline constexpr char32_t CasedLimit = 0x20000;

// A code point's simple upper or lower case; itself when it has none (a surrogate or a value
// above U+10FFFF too).
char32_t upper(char32_t value);
char32_t lower(char32_t value);

}  // namespace platform::case_table
