#pragma once

// UTF-16 to UTF-8 and back, for the lines of a UTF-16 file (text_encoding.h). Every sequence of
// 16-bit units comes back as it was: a lone surrogate stands in the UTF-8 as its three-byte form
// (ED A0-BF 80-BF), which is no valid character, so no search text matches it.

#include "platform/internal_only.h"

#include <string>
#include <string_view>

namespace platform::utf16_text {

enum class Order { LittleEndian, BigEndian };

// Decodes a file's bytes handed in piece after piece; a piece may end inside a unit or between
// the two halves of a pair.
class Decoder {
public:
    explicit Decoder(Order order) : order_(order) {}

    // Appends the UTF-8 of the whole units of bytes (with what the last piece left).
    void decode(std::string_view bytes, std::string& out);
    // At the end of the file: appends a high surrogate left alone; false when half a unit is left.
    bool finish(std::string& out);
    // At most this many bytes of UTF-8 come of bytes bytes, with what an earlier piece left.
    static std::size_t mostOutput(std::size_t bytes) { return (bytes + 1) / 2 * 3 + 3; }

private:
    // Writes the UTF-8 of a unit (with a high surrogate before it) at out; where it ends.
    char* unit(char16_t value, char* out);

    Order order_;
    int heldByte_ = -1;      // the first byte of a unit whose second is still to come
    char16_t heldHigh_ = 0;  // a high surrogate waiting for its low half
};

// Appends text (UTF-8, lone surrogates in their three-byte form) as UTF-16; a byte that is no
// part of a character becomes U+FFFD.
void encode(std::string_view text, Order order, std::string& out);

}  // namespace platform::utf16_text
