// A file's encoding told from its bytes, whole or piece after piece.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/files/text_encoding.h"

namespace {

using namespace std::string_literals;
using platform::TextEncoding;

// The name ends up as the suffix of a generated test name, so it must be unique among the cases
// and hold only letters, digits or underscores. The bytes are a std::string because some cases
// contain NULs.
struct Detected {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const Detected& c, std::ostream* out) { *out << c.name; }

// Instantiated below with the prefix Files, so its suite is Files/Detection, apart from the plain
// TEST(Detection, ...) further down.
class Detection : public testing::TestWithParam<Detected> {};

// Split anywhere, the bytes tell the same.
TEST_P(Detection, TellsTheEncodingWholeAndInPieces) {
    const auto& c = GetParam();
    EXPECT_EQ(platform::encodingOf(c.bytes), c.encoding);
    // Both ends are included, so an empty first piece and an empty second one are tried too. For
    // the three-byte mark, splits 1 and 2 cut the mark itself.
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
        platform::EncodingDetector detector;
        detector.add(std::string_view(c.bytes).substr(0, split));
        detector.add(std::string_view(c.bytes).substr(split));
        EXPECT_EQ(detector.encoding(), c.encoding) << "split at " << split;
    }
}

// Literals with a NUL need the s suffix: built from a plain literal, the string would end at the
// first NUL, and the five bytes of Utf16MarkOddLength would become three. The mark before "caffè"
// is a literal of its own because a hex escape takes in every hex digit after it, and c, a and f
// are such digits.
INSTANTIATE_TEST_SUITE_P(
    Files, Detection,
    testing::Values(Detected{"Empty", "", TextEncoding::Utf8}, Detected{"Ascii", "plain text\r\n", TextEncoding::Utf8},
                    Detected{"Utf8", "città 𝄞 ok, a long line past eight bytes", TextEncoding::Utf8},
                    Detected{"Utf8WithMark",
                             "\xEF\xBB\xBF"
                             "caffè",
                             TextEncoding::Utf8WithMark},
                    Detected{"MarkAlone", "\xEF\xBB\xBF", TextEncoding::Utf8WithMark},
                    Detected{"HalfAMark", "\xEF\xBB", TextEncoding::CodePage},
                    Detected{"Latin", "caff\xE8 forte, and more words after it", TextEncoding::CodePage},
                    Detected{"SequenceCutAtTheEnd", "citt\xC3", TextEncoding::CodePage},
                    Detected{"Overlong", "\xC0\xAF", TextEncoding::CodePage},
                    Detected{"Surrogate", "\xED\xA0\x80", TextEncoding::CodePage},
                    Detected{"AboveTheLastCodePoint", "\xF4\x90\x80\x80", TextEncoding::CodePage},
                    Detected{"Utf16Le", "\xFF\xFEn\0e\0"s, TextEncoding::Utf16Le},
                    Detected{"Utf16Be", "\xFE\xFF\0n\0e"s, TextEncoding::Utf16Be},
                    Detected{"Utf16MarkOnly", "\xFF\xFE", TextEncoding::Utf16Le},
                    Detected{"Utf16MarkOddLength", "\xFF\xFEn\0e"s, TextEncoding::NotText},
                    Detected{"Utf16MarkOddLengthNoNul", "\xFF\xFEn", TextEncoding::CodePage},
                    Detected{"NulInUtf8", "needle\0"s, TextEncoding::NotText},
                    Detected{"NulInLatin", "caff\xE8\0"s, TextEncoding::NotText},
                    Detected{"NulAfterManyWords", std::string(100, 'a') + "\0"s + std::string(20, 'b'),
                             TextEncoding::NotText}),
    [](const auto& info) { return std::string(info.param.name); });

// The rule read literally: one character after another, each checked whole.
bool validUtf8(const std::string& bytes) {
    // Everything before i is whole, valid characters; i moves on by a full character at a time.
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 1;
        std::uint32_t point = lead;
        // C0 and C1 are left out, as they could only start an overlong form of an ASCII character.
        // They fall through to the last branch, as do stray continuation bytes and F5 to FF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1FU;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0FU;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07U;
        } else if (lead >= 0x80) {
            return false;
        }
        // A character cut off by the end is invalid, and this check keeps the loop below from
        // reading past the bytes.
        if (i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0U) != 0x80U) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            point = (point << 6) | (next & 0x3FU);
        }
        // Two-byte forms are already shortest by their lead byte. E0 9F BF gives 0x7FF, which is
        // below 0x800 and would fit in two bytes, so it is refused.
        const bool shortest = length < 3 || point >= (length == 3 ? 0x800U : 0x10000U);
        // ED A0 80 gives 0xD800, a surrogate, and F4 90 80 80 gives 0x110000, just past the last
        // code point.
        if (!shortest || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

// The order of the checks matters: UTF-16 text may well hold NULs, so its mark is tested first,
// and a NUL is valid UTF-8, so it must be looked for before validity.
TextEncoding expectedEncoding(const std::string& bytes) {
    const bool mark =
        bytes.size() >= 2 && bytes.size() % 2 == 0 && (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"));
    if (mark) return bytes[0] == '\xFF' ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
    if (bytes.find('\0') != std::string::npos) return TextEncoding::NotText;
    if (!validUtf8(bytes)) return TextEncoding::CodePage;
    // The mark is itself a valid UTF-8 character, so a marked text passes the check above and is
    // told apart only here.
    return bytes.starts_with("\xEF\xBB\xBF") ? TextEncoding::Utf8WithMark : TextEncoding::Utf8;
}

// Random texts of ASCII runs and characters of every length, with now and then a byte out of
// place, whole and split at random: the detector tells what the rule does, wherever a block of
// it begins.
TEST(Detection, TellsWhatTheRuleTellsOfRandomTexts) {
    const std::vector<std::string> pieces{"plain words ",
                                          "a",
                                          "\r\n",
                                          "\xC3\xA0",
                                          "\xC2\x80",
                                          "\xDF\xBF",
                                          "\xE2\x82\xAC",
                                          "\xE0\xA0\x80",
                                          "\xED\x9F\xBF",
                                          "\xF0\x9D\x84\x9E",
                                          "\xF4\x8F\xBF\xBF"};
    // A fault is added only after a piece, and the next piece starts with ASCII or a lead byte, so
    // a cut sequence such as C3 is not completed by what follows.
    const std::vector<std::string> faults{"\x80",     "\xBF",         "\xC0\xAF",         "\xC1\xBF", "\xC3",
                                          "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5",     "\xFF",
                                          "\0"s,      "\xE0\x9F\xBF", "\xC3\xC3"};
    // The first six pieces alone are text in a Latin script, which the detector takes in blocks.
    constexpr std::size_t LatinPieces = 6;
    // The fixed seed makes a failing round repeatable; adding or moving a call to random() changes
    // the texts of the rounds after it.
    std::mt19937 random(20270103);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const auto length = random() % 400;
        const bool faulty = random() % 3 == 0;
        const bool latin = random() % 2 == 0;
        while (text.size() < length) {
            // About one draw in fifty of a Latin round takes from the whole list, so other
            // characters can interrupt a Latin run.
            const bool anyPiece = !latin || random() % 50 == 0;
            text += pieces[random() % (anyPiece ? pieces.size() : LatinPieces)];
            if (faulty && random() % 40 == 0) text += faults[random() % faults.size()];
        }
        SCOPED_TRACE("round " + std::to_string(round));
        // Computed from the finished text, since a faulty round may happen to get no fault at all.
        const auto expected = expectedEncoding(text);
        EXPECT_EQ(platform::encodingOf(text), expected);
        // An empty text would make the modulo divide by zero.
        const auto split = text.empty() ? 0 : random() % text.size();
        platform::EncodingDetector detector;
        detector.add(std::string_view(text).substr(0, split));
        detector.add(std::string_view(text).substr(split));
        EXPECT_EQ(detector.encoding(), expected) << "split at " << split;
    }
}

// Plain text is stepped over in blocks: a byte that tells, anywhere in a run of ASCII and at any
// offset of the run, is seen, whole and in pieces.
TEST(DetectionInBlocks, TellsAByteAtEveryPlaceOfAPlainRun) {
    const struct {
        std::string bytes;
        TextEncoding encoding;
    } tellers[] = {{"\0"s, TextEncoding::NotText},
                   {"\xE8", TextEncoding::CodePage},
                   {"\xC3\xA8", TextEncoding::Utf8},
                   {"\x7F", TextEncoding::Utf8}};
    for (const auto& teller : tellers) {
        for (std::size_t place = 0; place <= 100; ++place) {
            const auto bytes = std::string(place, 'a') + teller.bytes + std::string(100 - place, 'b');
            // Dropping up to seven leading letters shifts where the run starts in memory; lead
            // stops at place so that the telling byte stays in view.
            for (std::size_t lead = 0; lead < 8 && lead <= place; ++lead) {
                const auto from = std::string_view(bytes).substr(lead);
                EXPECT_EQ(platform::encodingOf(from), teller.encoding) << "at " << place << " from " << lead;
                platform::EncodingDetector detector;
                // The telling byte is now at place - lead, so it can fall on either side of the
                // split. With place and lead both 3, the split at 1 cuts C3 from A8.
                detector.add(from.substr(0, place / 2));
                detector.add(from.substr(place / 2));
                EXPECT_EQ(detector.encoding(), teller.encoding) << "at " << place << " from " << lead << ", in pieces";
            }
        }
    }
}

}  // namespace
