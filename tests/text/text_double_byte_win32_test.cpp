#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/text/text.h"

// The characters of a double-byte ANSI code page (932, Japanese): a lead byte and the byte after
// it are one character, and that trail byte may look like an ASCII character ("\" in "ソ"), which
// must then neither match nor change case. CTest runs these under Wine with code page 932; on a
// single-byte code page they do not apply.

namespace {

bool onCodePage932() { return GetACP() == 932; }

const std::string So = "\x83\x5C";          // ソ: its trail byte is "\"
const std::string Small = "\x83\x61";       // ャ: its trail byte is "a"
const std::string WideA = "\x82\x60";       // Ａ, full width
const std::string WideSmallA = "\x82\x81";  // ａ

TEST(DoubleByteCodePage, ATrailByteIsNoCharacterOfItsOwn) {
    if (!onCodePage932()) GTEST_SKIP() << "code page 932 only";
    EXPECT_EQ(platform::findNoCase(So, "\\"), std::nullopt);
    EXPECT_EQ(platform::findNoCase(Small, "A"), std::nullopt);
    const auto found = platform::findNoCase("x" + So + "\\", "\\");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->start, 3u) << "the backslash of its own, after the character";
    EXPECT_EQ(found->length, 1u);
}

TEST(DoubleByteCodePage, CaseMapsWholeCharactersAndLeavesTrailBytes) {
    if (!onCodePage932()) GTEST_SKIP() << "code page 932 only";
    EXPECT_EQ(platform::toUpper(Small + "a" + So), Small + "A" + So);
    EXPECT_EQ(platform::toLower("A" + So + "B"), "a" + So + "b");
    EXPECT_EQ(platform::toUpper(WideSmallA), WideA);
    const auto found = platform::findNoCase("x" + WideSmallA, WideA);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->start, 1u);
    EXPECT_EQ(found->length, 2u);
}

TEST(DoubleByteCodePage, StepsOverLeadAndTrailBytes) {
    if (!onCodePage932()) GTEST_SKIP() << "code page 932 only";
    const std::string text = "a" + So + "b" + Small;  // a, ソ, b, ャ: 4 characters in 6 bytes
    EXPECT_EQ(platform::characterCount(text), 4u);
    EXPECT_EQ(platform::advanceCharacters(text, 0, 2), 3u);
    EXPECT_EQ(platform::advanceCharacters(text, 1, 1), 3u);
    EXPECT_EQ(platform::boundaryBefore(text, 4, 1), 3u);
    EXPECT_EQ(platform::boundaryBefore(text, 4, 2), 1u) << "not onto the trail byte";
    EXPECT_EQ(platform::boundaryBefore(text, 3, 9), 0u);
    EXPECT_TRUE(platform::isWholeCharacters(text));
    EXPECT_FALSE(platform::isWholeCharacters("ab\x83")) << "a lead byte without its trail";
}

}  // namespace
