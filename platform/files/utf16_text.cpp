#include "platform/files/internal/utf16_text.h"

#include <cstdint>
#include <cstring>

#include "platform/text/internal/character_sets.h"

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

// A lone surrogate in the UTF-8 form its value would have (three bytes, ED A0-BF 80-BF).
void appendLoneSurrogate(std::string& out, char16_t unit) {
    out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
    out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
}

void appendUnit(std::string& out, char16_t unit, Order order) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    if (order == Order::LittleEndian) {
        out.push_back(low);
        out.push_back(high);
    } else {
        out.push_back(high);
        out.push_back(low);
    }
}

// The surrogate whose three-byte form begins at at, or 0.
char16_t loneSurrogateAt(std::string_view text, std::size_t at) {
    if (at + 3 > text.size()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if (byte(0) != 0xED || byte(1) < 0xA0 || byte(1) > 0xBF || (byte(2) & 0xC0) != 0x80) return 0;
    return static_cast<char16_t>(0xD000 | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
}

}  // namespace

void Decoder::unit(char16_t value, std::string& out) {
    if (heldHigh_ != 0) {
        const auto high = heldHigh_;
        heldHigh_ = 0;
        if (isLow(value)) {
            utf8::appendCodePoint(out, 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (value - 0xDC00));
            return;
        }
        appendLoneSurrogate(out, high);
    }
    if (isHigh(value)) {
        heldHigh_ = value;
    } else if (isLow(value)) {
        appendLoneSurrogate(out, value);
    } else if (value < 0x80) {
        out.push_back(static_cast<char>(value));
    } else {
        utf8::appendCodePoint(out, value);
    }
}

void Decoder::decode(std::string_view bytes, std::string& out) {
    std::size_t at = 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    const auto join = [&](unsigned first, unsigned second) {
        return static_cast<char16_t>(order_ == Order::LittleEndian ? first | (second << 8) : (first << 8) | second);
    };
    if (heldByte_ >= 0 && !bytes.empty()) {
        unit(join(static_cast<unsigned>(heldByte_), byte(0)), out);
        heldByte_ = -1;
        at = 1;
    }
    out.reserve(out.size() + mostOutput(bytes.size()));
    // Most text is ASCII: four units at a time while they are, when no high surrogate waits.
    const std::uint64_t notAscii = order_ == Order::LittleEndian ? 0xFF80FF80FF80FF80ULL : 0x80FF80FF80FF80FFULL;
    const std::size_t low = order_ == Order::LittleEndian ? 0 : 1;
    while (at + 1 < bytes.size()) {
        if (heldHigh_ == 0 && noneOf(bytes, at, notAscii)) {
            const char ascii[4] = {bytes[at + low], bytes[at + 2 + low], bytes[at + 4 + low], bytes[at + 6 + low]};
            out.append(ascii, 4);
            at += 8;
            continue;
        }
        unit(join(byte(at), byte(at + 1)), out);
        at += 2;
    }
    if (at < bytes.size()) heldByte_ = static_cast<int>(byte(at));
}

bool Decoder::finish(std::string& out) {
    if (heldHigh_ != 0) appendLoneSurrogate(out, heldHigh_);
    heldHigh_ = 0;
    const bool whole = heldByte_ < 0;
    heldByte_ = -1;
    return whole;
}

void encode(std::string_view text, Order order, std::string& out) {
    out.reserve(out.size() + 2 * text.size());
    const std::size_t low = order == Order::LittleEndian ? 0 : 1;
    for (std::size_t at = 0; at < text.size();) {
        // Most text is ASCII: eight bytes at a time while they are.
        if (noneOf(text, at, 0x8080808080808080ULL)) {
            char units[16] = {};
            for (std::size_t i = 0; i < 8; ++i) units[2 * i + low] = text[at + i];
            out.append(units, 16);
            at += 8;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            appendUnit(out, byte, order);
            ++at;
            continue;
        }
        if (const auto character = utf8::codePointAt(text, at)) {
            const auto value = character->value;
            if (value < 0x10000) {
                appendUnit(out, static_cast<char16_t>(value), order);
            } else {
                appendUnit(out, static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)), order);
                appendUnit(out, static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)), order);
            }
            at += character->length;
        } else if (const auto surrogate = loneSurrogateAt(text, at)) {
            appendUnit(out, surrogate, order);
            at += 3;
        } else {
            appendUnit(out, 0xFFFD, order);
            ++at;
        }
    }
}

}  // namespace platform::utf16_text
