#include "platform/text.h"

#include <QChar>

#include <array>
#include <cstdint>

// The characters of a UTF-8 host. A character is a code point of a valid sequence (shortest form,
// no surrogates, at most U+10FFFF); any other byte is a character of its own. Such a stray byte is
// given a value above the code points, so it has no case and equals only itself.

namespace platform {

namespace {

constexpr char32_t StrayByteBase = 0x110000;

struct Character {
    char32_t value = 0;
    std::size_t length = 1;
};

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character that begins at byte offset at (at < text.size()).
Character characterAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    const Character stray{StrayByteBase + lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80;  // the allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return stray;
    }
    if (at + length > text.size()) return stray;
    if (byte(1) < low || byte(1) > high) return stray;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(byte(i))) return stray;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    return {value, length};
}

void append(std::string& out, char32_t value) {
    const auto put = [&](unsigned bits) { out.push_back(static_cast<char>(bits)); };
    if (value >= StrayByteBase) {
        put(value - StrayByteBase);
    } else if (value < 0x80) {
        put(value);
    } else if (value < 0x800) {
        put(0xC0 | (value >> 6));
        put(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        put(0xE0 | (value >> 12));
        put(0x80 | ((value >> 6) & 0x3F));
        put(0x80 | (value & 0x3F));
    } else {
        put(0xF0 | (value >> 18));
        put(0x80 | ((value >> 12) & 0x3F));
        put(0x80 | ((value >> 6) & 0x3F));
        put(0x80 | (value & 0x3F));
    }
}

char asciiUpper(unsigned char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : static_cast<char>(byte); }
char asciiLower(unsigned char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : static_cast<char>(byte); }

char32_t upper(char32_t value) {
    if (value < 0x80) return static_cast<unsigned char>(asciiUpper(static_cast<unsigned char>(value)));
    if (value >= StrayByteBase) return value;
    return QChar::toUpper(value);
}

char32_t lower(char32_t value) {
    if (value < 0x80) return static_cast<unsigned char>(asciiLower(static_cast<unsigned char>(value)));
    if (value >= StrayByteBase) return value;
    return QChar::toLower(value);
}

// ASCII bytes map byte for byte; only the other characters are decoded.
template <typename AsciiMap, typename Map>
std::string mapCharacters(std::string_view text, AsciiMap asciiMap, Map map) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out.push_back(asciiMap(byte));
            ++at;
            continue;
        }
        const auto character = characterAt(text, at);
        append(out, map(character.value));
        at += character.length;
    }
    return out;
}

// For each ASCII character c, the bytes that can begin a character whose upper case is c: its
// own two cases, and the lead bytes of the few other characters that upper-case to it (U+0131 to
// "I", U+017F to "S"). Read from the case tables once, so no such character is missed.
using StartBytes = std::array<std::array<bool, 256>, 128>;

const StartBytes& asciiStartBytes() {
    static const StartBytes table = [] {
        StartBytes starts{};
        for (unsigned byte = 0; byte < 0x80; ++byte) starts[static_cast<unsigned char>(asciiUpper(byte))][byte] = true;
        for (char32_t value = 0x80; value < StrayByteBase; ++value) {
            if (value >= 0xD800 && value <= 0xDFFF) continue;
            const auto mapped = QChar::toUpper(value);
            if (mapped >= 0x80) continue;
            std::string bytes;
            append(bytes, value);
            starts[mapped][static_cast<unsigned char>(bytes[0])] = true;
        }
        return starts;
    }();
    return table;
}

// The search text upper-cased character by character, kept for the next search with the same
// text, as a caller usually searches one line many times for one text.
const std::u32string& upperCharacters(std::string_view needle) {
    thread_local std::string lastNeedle;
    thread_local std::u32string lastUpper;
    if (needle != lastNeedle) {
        lastNeedle.assign(needle);
        lastUpper.clear();
        for (std::size_t at = 0; at < needle.size();) {
            const auto character = characterAt(needle, at);
            lastUpper.push_back(upper(character.value));
            at += character.length;
        }
    }
    return lastUpper;
}

// Where the occurrence of needle that begins at the boundary at ends, or npos.
std::size_t matchEnd(std::string_view haystack, std::size_t at, const std::u32string& needle) {
    for (const char32_t wanted : needle) {
        if (at >= haystack.size()) return std::string_view::npos;
        const auto byte = static_cast<unsigned char>(haystack[at]);
        if (byte < 0x80) {
            if (static_cast<unsigned char>(asciiUpper(byte)) != wanted) return std::string_view::npos;
            ++at;
            continue;
        }
        const auto character = characterAt(haystack, at);
        if (upper(character.value) != wanted) return std::string_view::npos;
        at += character.length;
    }
    return at;
}

// Every ASCII byte and every lead byte is a character boundary, so the search may jump to the
// next byte that can begin an occurrence. A needle beginning with a character that is not ASCII
// never matches at an ASCII byte, and the walk goes character by character over the others.
std::optional<Match> findFrom(std::string_view haystack, const std::u32string& needle, std::size_t at) {
    const char32_t first = needle.front();
    const std::size_t size = haystack.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(haystack.data());
    if (first < 0x80) {
        const auto& starts = asciiStartBytes()[first];
        for (;; ++at) {
            while (at < size && !starts[bytes[at]]) ++at;
            if (at >= size) return std::nullopt;
            const auto end = matchEnd(haystack, at, needle);
            if (end != std::string_view::npos) return Match{at, end - at};
        }
    }
    while (at < size) {
        if (bytes[at] < 0x80) {
            ++at;
            continue;
        }
        const auto end = matchEnd(haystack, at, needle);
        if (end != std::string_view::npos) return Match{at, end - at};
        at += characterAt(haystack, at).length;
    }
    return std::nullopt;
}

}  // namespace

std::string toUpper(std::string_view text) {
    return mapCharacters(text, asciiUpper, upper);
}

std::string toLower(std::string_view text) {
    return mapCharacters(text, asciiLower, lower);
}

std::optional<Match> findNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (needle.empty() || from >= haystack.size()) return std::nullopt;
    return findFrom(haystack, upperCharacters(needle), from);
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) at += characterAt(text, at).length;
    return count;
}

std::size_t advanceCharacters(std::string_view text, std::size_t at, std::size_t count) {
    for (; count > 0 && at < text.size(); --count) at += characterAt(text, at).length;
    return at < text.size() ? at : text.size();
}

std::size_t boundaryBefore(std::string_view text, std::size_t at, std::size_t count) {
    // A byte that is not a continuation byte always begins a character, and between two such
    // bytes lies at least one character.
    while (count > 0 && at > 0) {
        --at;
        if (!isContinuation(static_cast<unsigned char>(text[at]))) --count;
    }
    return at;
}

bool isWholeCharacters(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto character = characterAt(text, at);
        if (character.value >= StrayByteBase) return false;
        at += character.length;
    }
    return true;
}

}  // namespace platform
