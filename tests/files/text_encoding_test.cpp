// A file's encoding told from its bytes, whole or piece after piece.

#include <gtest/gtest.h>

#include <string>

#include "platform/files/text_encoding.h"

namespace {

using namespace std::string_literals;
using platform::TextEncoding;

struct Detected {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
};

void PrintTo(const Detected& c, std::ostream* out) { *out << c.name; }

class Detection : public testing::TestWithParam<Detected> {};

// Split anywhere, the bytes tell the same.
TEST_P(Detection, TellsTheEncodingWholeAndInPieces) {
    const auto& c = GetParam();
    EXPECT_EQ(platform::encodingOf(c.bytes), c.encoding);
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
        platform::EncodingDetector detector;
        detector.add(std::string_view(c.bytes).substr(0, split));
        detector.add(std::string_view(c.bytes).substr(split));
        EXPECT_EQ(detector.encoding(), c.encoding) << "split at " << split;
    }
}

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
            for (std::size_t lead = 0; lead < 8 && lead <= place; ++lead) {
                const auto from = std::string_view(bytes).substr(lead);
                EXPECT_EQ(platform::encodingOf(from), teller.encoding) << "at " << place << " from " << lead;
                platform::EncodingDetector detector;
                detector.add(from.substr(0, place / 2));
                detector.add(from.substr(place / 2));
                EXPECT_EQ(detector.encoding(), teller.encoding) << "at " << place << " from " << lead << ", in pieces";
            }
        }
    }
}

}  // namespace
