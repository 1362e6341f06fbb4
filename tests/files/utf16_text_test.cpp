// UTF-16 to UTF-8 and back, piece after piece: every sequence of units comes back as it was.

#include <gtest/gtest.h>

#include <string>

#include "platform/files/internal/utf16_text.h"
#include "platform/text/text.h"

namespace {

using namespace std::string_literals;
using platform::utf16_text::Decoder;
using platform::utf16_text::Order;

struct Units {
    const char* name;
    std::string littleEndian;  // the units, little endian
    std::string utf8;          // as the lines hand them out
};

void PrintTo(const Units& c, std::ostream* out) { *out << c.name; }

std::string swapped(const std::string& bytes) {
    std::string out = bytes;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    return out;
}

class Utf16Text : public testing::TestWithParam<Units> {};

// Split at every byte, in either order, the units decode to the same UTF-8 and encode back.
TEST_P(Utf16Text, DecodesInAnyPiecesAndEncodesBackAsTheyWere) {
    for (const auto order : {Order::LittleEndian, Order::BigEndian}) {
        const auto bytes = order == Order::LittleEndian ? GetParam().littleEndian : swapped(GetParam().littleEndian);
        for (std::size_t split = 0; split <= bytes.size(); ++split) {
            Decoder decoder(order);
            std::string utf8;
            decoder.decode(std::string_view(bytes).substr(0, split), utf8);
            decoder.decode(std::string_view(bytes).substr(split), utf8);
            ASSERT_TRUE(decoder.finish(utf8));
            ASSERT_EQ(utf8, GetParam().utf8) << "split at " << split;
            ASSERT_LE(utf8.size(), Decoder::mostOutput(bytes.size()));
        }
        std::string back;
        platform::utf16_text::encode(GetParam().utf8, order, back);
        EXPECT_EQ(back, bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Utf16Text,
                         testing::Values(Units{"Ascii", "a\0b\0\r\0\n\0"s, "ab\r\n"}, Units{"Latin", "\xE0\0"s, "à"},
                                         Units{"Pair", "\x34\xD8\x1E\xDD"s, "𝄞"},
                                         Units{"PairBetweenAscii", "x\0\x34\xD8\x1E\xDDy\0"s, "x𝄞y"},
                                         Units{"LoneHigh", "=\xD8x\0"s, "\xED\xA0\xBDx"},
                                         Units{"LoneHighAtTheEnd", "x\0=\xD8"s, "x\xED\xA0\xBD"},
                                         Units{"LoneLow", "\x1E\xDDx\0"s, "\xED\xB4\x9Ex"},
                                         Units{"LowBeforeHigh", "\x1E\xDD=\xD8"s, "\xED\xB4\x9E\xED\xA0\xBD"},
                                         Units{"NulUnit", "\0\0"s, "\0"s},
                                         Units{"LastOfThePlane", "\xFF\xFF"s, "\xEF\xBF\xBF"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16Text, HalfAUnitLeftAtTheEndIsTold) {
    Decoder decoder(Order::LittleEndian);
    std::string utf8;
    decoder.decode("a\0b"s, utf8);
    EXPECT_FALSE(decoder.finish(utf8));
    EXPECT_EQ(utf8, "a");
}

// A lone surrogate's form is no character: no search text matches it, the log shows "?".
TEST(Utf16Text, ALoneSurrogateIsNoCharacter) {
    EXPECT_FALSE(platform::isWholeCharacters("\xED\xA0\xBD", platform::Characters::Utf8));
}

}  // namespace
