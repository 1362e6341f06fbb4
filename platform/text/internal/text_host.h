#pragma once

// What a host gives the text layer: the legacy code page's table and the converters between the
// system's code page and the other kind of characters (posix/text_code_page_posix.cpp,
// win32/text_win32.cpp). systemCharacters() (text.h) is the host's too.

#include "platform/internal_only.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace platform::text_host {

struct CodePageTable {
    std::array<unsigned char, 256> upper{};  // a single byte's case; a lead byte keeps its value
    std::array<unsigned char, 256> lower{};
    std::array<bool, 256> lead{};  // the first byte of a double-byte character
    bool doubleByte = false;
};
const CodePageTable& codePage();

enum class Case { Upper, Lower };
// The case of a double-byte character (pair, two bytes): the pair itself when its cased form is
// not one such character.
std::string casedPair(std::string_view pair, Case wanted);

// A text of the system's code page in the other kind of characters, and back (text.h's
// fromSystemText and toSystemText for characters that are not the system's).
std::optional<std::string> fromSystemText(std::string_view text);
std::string toSystemText(std::string_view text);

}  // namespace platform::text_host
