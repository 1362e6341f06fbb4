/*
 * Turns UTF-8 test text into UTF-16 of either byte order or into Windows-1252. Both ways go
 * through codePoints(), which decodes the text into whole code points that are then written out in
 * the target encoding.
 */
#include "tests/support/encoded_text.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace testing_support {

namespace {

// Input must be well-formed UTF-8, since the lead byte alone decides how many bytes are read. For
// E2 82 AC the length is 3 and the mask 0x7F >> 3 = 0x0F, so the value goes 0x2, 0x82, 0x20AC.
std::vector<char32_t> codePoints(std::string_view utf8) {
    std::vector<char32_t> points;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i)
            value = (value << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        points.push_back(value);
        at += length;
    }
    return points;
}

std::string utf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    const auto unit = [&](unsigned value) {
        const char high = static_cast<char>(value >> 8);
        const char low = static_cast<char>(value & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    unit(0xFEFF);
    for (const auto value : codePoints(utf8)) {
        if (value < 0x10000) {
            unit(value);
        } else {
            // Above U+FFFF a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, giving
            // 0xD83D and 0xDE00.
            unit(0xD800 + ((value - 0x10000) >> 10));
            unit(0xDC00 + ((value - 0x10000) & 0x3FF));
        }
    }
    return out;
}

}  // namespace

std::string utf16Le(std::string_view utf8) { return utf16(utf8, false); }

std::string utf16Be(std::string_view utf8) { return utf16(utf8, true); }

std::string windows1252(std::string_view utf8) {
    // Some of the letters it has in place of the C1 controls.
    const std::vector<std::pair<char32_t, char>> above{{0x20AC, '\x80'}, {0x0160, '\x8A'}, {0x0152, '\x8C'},
                                                       {0x0161, '\x9A'}, {0x0153, '\x9C'}, {0x0178, '\x9F'}};
    std::string out;
    for (const auto value : codePoints(utf8)) {
        const auto found =
            std::find_if(above.begin(), above.end(), [&](const auto& pair) { return pair.first == value; });
        if (found != above.end()) {
            out += found->second;
        } else if (value < 0x100 && (value < 0x80 || value > 0x9F)) {
            out += static_cast<char>(value);
        } else {
            throw std::invalid_argument("not in Windows-1252 here");
        }
    }
    return out;
}

}  // namespace testing_support
