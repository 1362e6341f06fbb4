#include <iconv.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/text/internal/case_table.h"
#include "platform/text/internal/character_sets.h"
#include "platform/text/internal/text_host.h"
#include "platform/text/text.h"

// The text layer's Linux half: the system's code page is UTF-8, and the legacy one Windows-1252,
// one byte a character, read from the C library's converter once. Its five bytes that the
// converter gives no character stand for the control characters of the same value, as on
// Windows. A letter's case is its Unicode case where the code page holds that too.

namespace platform {

Characters systemCharacters() { return Characters::Utf8; }

std::string codePageName() { return "Windows-1252"; }

namespace text_host {

namespace {

constexpr const char* CodePageName = "WINDOWS-1252";

// The code point of every byte of the code page.
std::array<char32_t, 256> codePoints() {
    std::array<char32_t, 256> points{};
    const auto convert = iconv_open("UTF-32LE", CodePageName);
    // iconv_open tells a failure by the handle -1.
    const bool opened = reinterpret_cast<std::intptr_t>(convert) != -1;
    for (unsigned byte = 0; byte < 256; ++byte) {
        points[byte] = byte;
        if (!opened) continue;
        char in = static_cast<char>(byte);
        unsigned char out[4] = {};
        char* from = &in;
        auto* to = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        if (iconv(convert, &from, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0) {
            points[byte] = static_cast<char32_t>(out[0]) | (static_cast<char32_t>(out[1]) << 8) |
                           (static_cast<char32_t>(out[2]) << 16) | (static_cast<char32_t>(out[3]) << 24);
        }
        iconv(convert, nullptr, nullptr, nullptr, nullptr);
    }
    if (opened) iconv_close(convert);
    return points;
}

struct CodePage {
    std::array<char32_t, 256> points = codePoints();
    std::unordered_map<char32_t, unsigned char> bytes;  // of every code point the code page holds
    CodePageTable table;

    CodePage() {
        for (unsigned byte = 0; byte < 256; ++byte) bytes.emplace(points[byte], static_cast<unsigned char>(byte));
        for (unsigned byte = 0; byte < 256; ++byte) {
            table.upper[byte] = byteOr(case_table::upper(points[byte]), byte);
            table.lower[byte] = byteOr(case_table::lower(points[byte]), byte);
        }
    }

    unsigned char byteOr(char32_t point, unsigned fallback) const {
        const auto found = bytes.find(point);
        return found != bytes.end() ? found->second : static_cast<unsigned char>(fallback);
    }
};

const CodePage& page() {
    static const CodePage codePage;
    return codePage;
}

}  // namespace

const CodePageTable& codePage() { return page().table; }

// Never called: Windows-1252 has no double-byte characters.
std::string casedPair(std::string_view pair, Case) { return std::string(pair); }

std::optional<std::string> fromSystemText(std::string_view text) {
    const auto& codePage = page();
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto character = utf8::codePointAt(text, at);
        if (!character) return std::nullopt;
        const auto found = codePage.bytes.find(character->value);
        if (found == codePage.bytes.end()) return std::nullopt;
        out.push_back(static_cast<char>(found->second));
        at += character->length;
    }
    return out;
}

// Every byte of the code page is a character of the Basic Multilingual Plane.
std::string toSystemText(std::string_view text) {
    const auto& codePage = page();
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) utf8::appendCodePoint(out, codePage.points[static_cast<unsigned char>(byte)]);
    return out;
}

}  // namespace text_host

}  // namespace platform
