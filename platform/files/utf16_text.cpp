#include "platform/files/internal/utf16_text.h"

#include <cstdint>
#include <cstring>

#include "platform/text/internal/character_sets.h"

// Both ways write through a pointer into room made beforehand: a pass turns every byte of a
// UTF-16 file, so the cost per unit is what counts.

namespace platform::utf16_text {

namespace {

// Whether the eight bytes at at are there and none of bits is set in them.
bool noneOf(std::string_view bytes, std::size_t at, std::uint64_t bits) {
    if (at + 8 > bytes.size()) return false;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return (word & bits) == 0;
}

bool isHigh(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A unit that is no half of a pair in UTF-8: a lone surrogate in the three-byte form its value
// would have (ED A0-BF 80-BF).
char* putUnit(char* out, char32_t unit) {
    if (unit < 0x80) {
        *out++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
        *out++ = static_cast<char>(0xC0 | (unit >> 6));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (unit >> 12));
        *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
    return out;
}

char* putPair(char* out, char32_t high, char32_t low) {
    const char32_t value = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
    *out++ = static_cast<char>(0xF0 | (value >> 18));
    *out++ = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (value & 0x3F));
    return out;
}

char* putUnitBytes(char* out, char32_t unit, Order order) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    *out++ = order == Order::LittleEndian ? low : high;
    *out++ = order == Order::LittleEndian ? high : low;
    return out;
}

// The surrogate whose three-byte form begins at at, or 0.
char32_t loneSurrogateAt(std::string_view text, std::size_t at) {
    if (at + 3 > text.size()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[at + i])); };
    if (byte(0) != 0xED || byte(1) < 0xA0 || byte(1) > 0xBF || (byte(2) & 0xC0) != 0x80) return 0;
    return 0xD000 | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
}

// Room for count more bytes behind out's own; the pointer to write them at.
char* roomFor(std::string& out, std::size_t count, std::size_t& start) {
    start = out.size();
    out.resize(start + count);
    return out.data() + start;
}

}  // namespace

char* Decoder::unit(char16_t value, char* out) {
    if (heldHigh_ != 0) {
        const char32_t high = heldHigh_;
        heldHigh_ = 0;
        if (isLow(value)) return putPair(out, high, value);
        out = putUnit(out, high);
    }
    if (isHigh(value)) {
        heldHigh_ = value;
        return out;
    }
    return putUnit(out, value);
}

void Decoder::decode(std::string_view bytes, std::string& out) {
    std::size_t start = 0;
    char* const first = roomFor(out, mostOutput(bytes.size()), start);
    char* at = first;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto join = [&](unsigned a, unsigned b) {
        return static_cast<char16_t>(order_ == Order::LittleEndian ? a | (b << 8) : (a << 8) | b);
    };
    std::size_t i = 0;
    if (heldByte_ >= 0 && !bytes.empty()) {
        at = unit(join(static_cast<unsigned>(heldByte_), in[0]), at);
        heldByte_ = -1;
        i = 1;
    }
    // Most text is ASCII: four units at a time while they are, when no high surrogate waits.
    const std::uint64_t notAscii = order_ == Order::LittleEndian ? 0xFF80FF80FF80FF80ULL : 0x80FF80FF80FF80FFULL;
    const std::size_t low = order_ == Order::LittleEndian ? 0 : 1;
    while (i + 1 < bytes.size()) {
        if (heldHigh_ == 0 && noneOf(bytes, i, notAscii)) {
            for (std::size_t k = 0; k < 4; ++k) *at++ = static_cast<char>(in[i + 2 * k + low]);
            i += 8;
            continue;
        }
        at = unit(join(in[i], in[i + 1]), at);
        i += 2;
    }
    if (i < bytes.size()) heldByte_ = in[i];
    out.resize(start + static_cast<std::size_t>(at - first));
}

bool Decoder::finish(std::string& out) {
    if (heldHigh_ != 0) {
        std::size_t start = 0;
        char* const first = roomFor(out, 3, start);
        out.resize(start + static_cast<std::size_t>(putUnit(first, heldHigh_) - first));
    }
    heldHigh_ = 0;
    const bool whole = heldByte_ < 0;
    heldByte_ = -1;
    return whole;
}

// At most two bytes of UTF-16 come of each byte of UTF-8.
void encode(std::string_view text, Order order, std::string& out) {
    std::size_t start = 0;
    char* const first = roomFor(out, 2 * text.size(), start);
    char* at = first;
    const std::size_t low = order == Order::LittleEndian ? 0 : 1;
    for (std::size_t i = 0; i < text.size();) {
        // Most text is ASCII: eight bytes at a time while they are.
        if (noneOf(text, i, 0x8080808080808080ULL)) {
            std::memset(at, 0, 16);
            for (std::size_t k = 0; k < 8; ++k) at[2 * k + low] = text[i + k];
            at += 16;
            i += 8;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            at = putUnitBytes(at, byte, order);
            ++i;
        } else if (const auto character = utf8::codePointAt(text, i)) {
            const auto value = character->value;
            if (value < 0x10000) {
                at = putUnitBytes(at, value, order);
            } else {
                at = putUnitBytes(at, 0xD800 + ((value - 0x10000) >> 10), order);
                at = putUnitBytes(at, 0xDC00 + ((value - 0x10000) & 0x3FF), order);
            }
            i += character->length;
        } else if (const auto surrogate = loneSurrogateAt(text, i)) {
            at = putUnitBytes(at, surrogate, order);
            i += 3;
        } else {
            at = putUnitBytes(at, 0xFFFD, order);
            ++i;
        }
    }
    out.resize(start + static_cast<std::size_t>(at - first));
}

}  // namespace platform::utf16_text
