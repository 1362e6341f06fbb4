#pragma once

// Test texts, written in UTF-8, in the other encodings a file may have: made here by hand, apart
// from the program's own converters, so a test compares the two.

#include <string>
#include <string_view>

namespace testing_support {

// With the byte-order mark first.
std::string utf16Le(std::string_view utf8);
std::string utf16Be(std::string_view utf8);
// Characters of Latin-1 (U+0000-U+00FF outside U+0080-U+009F) and a few of the others only.
std::string windows1252(std::string_view utf8);

}  // namespace testing_support
