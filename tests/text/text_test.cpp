#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "tests/support/host_text.h"

namespace {

using platform::findNoCase;
using platform::toLower;
using platform::toUpper;
using testing_support::HostText;
using testing_support::hostText;

// The cases are written in UTF-8 and given to the text layer in the host's code page; a case of
// characters or bytes that only UTF-8 has is given as it is, in UTF-8's characters, on every host
// (the characters of a UTF-8 or UTF-16 file).
std::string h(std::string_view utf8) { return testing_support::inHostText(utf8); }

enum class Hosts { Any, Utf8Only };

platform::Characters charactersOf(Hosts hosts) {
    return hosts == Hosts::Any ? platform::systemCharacters() : platform::Characters::Utf8;
}

struct CaseMapping {
    const char* name;
    std::string text;
    std::string upper;
    std::string lower;
    Hosts hosts = Hosts::Any;
};

class CaseMappingTest : public testing::TestWithParam<CaseMapping> {};

TEST_P(CaseMappingTest, MapsEachCharacterToOne) {
    const auto characters = charactersOf(GetParam().hosts);
    EXPECT_EQ(toUpper(GetParam().text, characters), GetParam().upper);
    EXPECT_EQ(toLower(GetParam().text, characters), GetParam().lower);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Text, CaseMappingTest,
    testing::Values(
        CaseMapping{"Ascii", "Hello, World 42!", "HELLO, WORLD 42!", "hello, world 42!"},
        CaseMapping{"ItalianAccents", h("città perché È"), h("CITTÀ PERCHÉ È"), h("città perché è")},
        CaseMapping{"SharpSIsKeptSimple", h("straße"), h("STRAßE"), h("straße")},
        CaseMapping{"YWithDiaeresis", h("ÿ Ÿ œ Œ š"), h("Ÿ Ÿ Œ Œ Š"), h("ÿ ÿ œ œ š")},
        // Dotless i and long s upper-case to ASCII letters and take one byte less.
        CaseMapping{"NonAsciiToAscii", "\xC4\xB1\xC5\xBF", "IS", "\xC4\xB1\xC5\xBF", Hosts::Utf8Only},
        CaseMapping{"Greek", "Σοφία", "ΣΟΦΊΑ", "σοφία", Hosts::Utf8Only},
        // Letters whose full mappings take two characters map by their simple ones.
        CaseMapping{"GreekWithYpogegrammeni", "ᾳ ᾀ ᾼ", "ᾼ ᾈ ᾼ", "ᾳ ᾀ ᾳ", Hosts::Utf8Only},
        CaseMapping{"CapitalIWithDotAbove", "\xC4\xB0", "\xC4\xB0", "i", Hosts::Utf8Only},
        CaseMapping{"FourByteCharacter", "\xF0\x90\x90\xA8x", "\xF0\x90\x90\x80X", "\xF0\x90\x90\xA8x", Hosts::Utf8Only},
        // Stray bytes: a lone continuation, a cut sequence, an overlong form, a surrogate, 0xFF.
        CaseMapping{"StrayBytesKept", std::string("a\x80" "b\xC3" "c\xC0\xAF" "d\xED\xA0\x80" "e\xFF"),
                    std::string("A\x80" "B\xC3" "C\xC0\xAF" "D\xED\xA0\x80" "E\xFF"),
                    std::string("a\x80" "b\xC3" "c\xC0\xAF" "d\xED\xA0\x80" "e\xFF"), Hosts::Utf8Only},
        // Every byte of a single-byte code page is a character: 0xE0 is "à" in code page 1252.
        CaseMapping{"EveryByteACharacter", h("à") + "\x80", h("À") + "\x80", h("à") + "\x80"},
        CaseMapping{"NulKept", std::string("a\0b", 3), std::string("A\0B", 3), std::string("a\0b", 3)},
        CaseMapping{"Empty", "", "", ""}),
    [](const auto& info) { return info.param.name; });
// clang-format on

struct FindCase {
    const char* name;
    std::string haystack;
    std::string needle;
    std::size_t from;
    bool found;
    std::size_t start;   // bytes
    std::size_t length;  // bytes
    Hosts hosts = Hosts::Any;
};

class FindNoCaseTest : public testing::TestWithParam<FindCase> {};

// The matcher, and the search of a text searched once (which takes texts of ASCII alone
// without a plan) where the case is of the system's characters.
TEST_P(FindNoCaseTest, ReportsTheStretchOfTheOriginal) {
    const auto& c = GetParam();
    std::vector<std::optional<platform::Match>> matches{
        platform::CaseBlindMatcher(c.needle, charactersOf(c.hosts)).find(c.haystack, c.from)};
    if (charactersOf(c.hosts) == platform::systemCharacters())
        matches.push_back(findNoCase(c.haystack, c.needle, c.from));
    for (const auto& match : matches) {
        ASSERT_EQ(match.has_value(), c.found);
        if (!c.found) continue;
        EXPECT_EQ(match->start, c.start);
        EXPECT_EQ(match->length, c.length);
    }
}

TEST(UpperCasedEquals, AsToUpperDoes) {
    for (const auto& [text, upper] : std::vector<std::pair<std::string, std::string>>{{"txt", "TXT"},
                                                                                      {"tXt", "TXT"},
                                                                                      {"TXT", "TXT"},
                                                                                      {"txt", "TXt"},
                                                                                      {"txt", "TX"},
                                                                                      {"", ""},
                                                                                      {"t_1 ", "T_1 "},
                                                                                      {h("città"), h("CITTÀ")},
                                                                                      {h("città"), "CITTA"},
                                                                                      {"\xC4\xB1", "I"},
                                                                                      {"x", "x"}}) {
        EXPECT_EQ(platform::upperCasedEquals(text, upper), platform::toUpper(text) == upper)
            << testing::PrintToString(text) << " / " << testing::PrintToString(upper);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Text, FindNoCaseTest,
    testing::Values(
        FindCase{"AsciiAcrossCase", "xxAbCxx", "aBc", 0, true, 2, 3},
        FindCase{"FirstOfSeveral", "abc ABC", "ABC", 1, true, 4, 3},
        FindCase{"FromAnOffset", "abcabc", "abc", 3, true, 3, 3},
        FindCase{"NotFound", "abcdef", "xyz", 0, false, 0, 0},
        FindCase{"EmptyNeedleMatchesNothing", "abc", "", 0, false, 0, 0},
        FindCase{"EmptyHaystack", "", "a", 0, false, 0, 0},
        FindCase{"NeedleLongerThanHaystack", "ab", "abc", 0, false, 0, 0},
        FindCase{"CittaAcrossCase", h("la città è"), h("CITTÀ"), 0, true, 3, h("città").size()},
        FindCase{"PercheAcrossCase", h("PERCHÉ no"), h("perché"), 0, true, 0, h("perché").size()},
        FindCase{"AccentNeedleAfterAscii", h("abc à"), h("À"), 0, true, 4, h("à").size()},
        // The matched stretch is counted in the line's own bytes: here two bytes match "I".
        FindCase{"DotlessIMatchesI", "x\xC4\xB1y", "XIY", 0, true, 0, 4, Hosts::Utf8Only},
        FindCase{"LongSMatchesSAtTheStart", "\xC5\xBF" "ole", "sole", 0, true, 0, 5, Hosts::Utf8Only},
        FindCase{"DotlessIInTheNeedleMatchesI", "xiy", "x\xC4\xB1y", 0, true, 0, 3, Hosts::Utf8Only},
        FindCase{"YpogegrammeniMatchesProsgegrammeni", "xᾼ", "ᾳ", 0, true, 1, 3, Hosts::Utf8Only},
        FindCase{"SharpSIsNotSS", "strasse", h("straße"), 0, false, 0, 0},
        FindCase{"StrayByteMatchesItself", std::string("a\xC3z\xC3z", 5), std::string("\xC3Z", 2), 0, true, 1, 2},
        // A stray lead byte must not match the first byte of a whole character.
        FindCase{"StrayByteIsNotPartOfACharacter", "à", std::string("\xC3", 1), 0, false, 0, 0, Hosts::Utf8Only},
        FindCase{"WholeCharacterIsNotAStrayByte", std::string("\xC3z", 2), "à", 0, false, 0, 0, Hosts::Utf8Only},
        FindCase{"YWithDiaeresisAcrossCase", h("xÿz"), h("Ÿ"), 0, true, 1, h("ÿ").size()},
        FindCase{"MatchAtTheEnd", "xxab", "AB", 0, true, 2, 2}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// The characters of text, each as its own bytes.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const auto next = platform::advanceCharacters(text, at, 1);
        out.push_back(text.substr(at, next - at));
        at = next;
    }
    return out;
}

// The first occurrence at or after the character numbered fromCharacter, by a plain walk over
// every character.
std::optional<platform::Match> literalFind(const std::string& haystack, const std::string& needle,
                                           std::size_t fromCharacter) {
    const auto hay = characters(haystack);
    const auto wanted = characters(needle);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < fromCharacter && i < hay.size(); ++i) offset += hay[i].size();
    for (std::size_t i = fromCharacter; !needle.empty() && i + wanted.size() <= hay.size();
         offset += hay[i].size(), ++i) {
        std::size_t length = 0;
        bool same = true;
        for (std::size_t k = 0; k < wanted.size() && same; ++k) {
            same = toUpper(hay[i + k]) == toUpper(wanted[k]);
            length += hay[i + k].size();
        }
        if (same) return platform::Match{offset, length};
    }
    return std::nullopt;
}

struct RandomTexts {
    const char* name;
    int haystackPieces;  // at most
    int needlePieces;    // at most
    int rounds;
    bool fromAnyCharacter;
    bool plainRuns = false;  // long runs of a byte no text here begins with, which the search steps over
};

class FindNoCaseProperty : public testing::TestWithParam<RandomTexts> {};

// The search compared with a plain walk over every character, on random texts whose pieces may
// join into other characters when put together. Long texts reach the search's sixteen-byte steps.
TEST_P(FindNoCaseProperty, EqualsACharacterByCharacterComparison) {
    const auto& shape = GetParam();
    std::vector<std::string> pieces{"a", "A",        "i",        "I", "s", "\xC3", "\xA0", "\x80", "à",
                                    "À", "\xC4\xB1", "\xC5\xBF", "€", "n", "E",    " ",    "\r",   "needle"};
    if (shape.plainRuns) pieces.insert(pieces.end(), 6, std::string(37, 'x'));
    std::mt19937 random(1234);
    const auto randomText = [&](int maxPieces) {
        std::string text;
        const int count = std::uniform_int_distribution<int>(0, maxPieces)(random);
        for (int i = 0; i < count; ++i)
            text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        return text;
    };
    for (int round = 0; round < shape.rounds; ++round) {
        const auto haystack = randomText(shape.haystackPieces);
        const auto needle = randomText(shape.needlePieces);
        const auto count = platform::characterCount(haystack);
        const auto fromCharacter =
            shape.fromAnyCharacter ? std::uniform_int_distribution<std::size_t>(0, count)(random) : std::size_t{0};
        const auto from = platform::advanceCharacters(haystack, 0, fromCharacter);
        const auto expected = literalFind(haystack, needle, fromCharacter);
        const auto found = findNoCase(haystack, needle, from);
        const auto shown =
            testing::PrintToString(haystack) + " / " + testing::PrintToString(needle) + " from " + std::to_string(from);
        ASSERT_EQ(found.has_value(), expected.has_value()) << shown;
        if (found) {
            ASSERT_EQ(found->start, expected->start) << shown;
            ASSERT_EQ(found->length, expected->length) << shown;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Text, FindNoCaseProperty,
                         testing::Values(RandomTexts{"ShortTexts", 10, 3, 20000, false},
                                         RandomTexts{"LongTextsFromAnyCharacter", 120, 4, 4000, true},
                                         RandomTexts{"LongPlainRuns", 120, 4, 4000, true, true}),
                         [](const auto& info) { return info.param.name; });
// clang-format on

TEST(CharacterSteps, CountAdvanceAndStepBackOverCharacters) {
    if (hostText() != HostText::Utf8) GTEST_SKIP() << "the characters of UTF-8; a single-byte code page's below";
    const std::string text = std::string("aà\x80€b", 8);  // a, à (2 bytes), stray 0x80, € (3 bytes), b
    EXPECT_EQ(platform::characterCount(text), 5u);
    EXPECT_EQ(platform::advanceCharacters(text, 0, 2), 3u);
    EXPECT_EQ(platform::advanceCharacters(text, 1, 3), 7u);
    EXPECT_EQ(platform::advanceCharacters(text, 0, 99), text.size());
    EXPECT_EQ(platform::boundaryBefore(text, 7, 1), 4u);
    // The stray byte looks like part of à from behind: the step lands one character earlier.
    EXPECT_EQ(platform::boundaryBefore(text, 4, 1), 1u);
    EXPECT_EQ(platform::boundaryBefore(text, 7, 0), 7u);
    EXPECT_EQ(platform::boundaryBefore(text, 3, 9), 0u);
}

// On a single-byte code page every byte is a character of its own.
TEST(CharacterSteps, SingleByteCodePageStepsByBytes) {
    if (hostText() != HostText::SingleByte) GTEST_SKIP() << "a single-byte code page";
    const std::string text = h("aà") + "\x80" + h("€b");
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(platform::characterCount(text), 5u);
    EXPECT_EQ(platform::advanceCharacters(text, 0, 2), 2u);
    EXPECT_EQ(platform::advanceCharacters(text, 1, 9), text.size());
    EXPECT_EQ(platform::boundaryBefore(text, 4, 1), 3u);
    EXPECT_EQ(platform::boundaryBefore(text, 4, 0), 4u);
    EXPECT_EQ(platform::boundaryBefore(text, 3, 9), 0u);
    EXPECT_TRUE(platform::isWholeCharacters(std::string("ab\xC3\x80", 4)));
}

TEST(CharacterSteps, WholeCharactersHaveNoStrayByte) {
    if (hostText() != HostText::Utf8) GTEST_SKIP() << "UTF-8 only";
    EXPECT_TRUE(platform::isWholeCharacters("città €"));
    EXPECT_TRUE(platform::isWholeCharacters(""));
    EXPECT_FALSE(platform::isWholeCharacters(std::string("ab\xC3", 3)));
    EXPECT_FALSE(
        platform::isWholeCharacters(std::string("\x80"
                                                "ab",
                                                3)));
}

// Long runs of ASCII are stepped over eight bytes at a time: a stray byte, or a whole character
// cut short at the end, is seen at every offset, on either side of each step.
TEST(CharacterSteps, WholeCharactersAtEveryOffsetOfAnAsciiRun) {
    if (hostText() != HostText::Utf8) GTEST_SKIP() << "UTF-8 only";
    const struct {
        std::string inserted;
        bool whole;
    } cases[] = {{"\xC3\xA0", true}, {"\xE2\x82\xAC", true}, {"\x80", false}, {"\xC3", false}, {"\xFF", false}};
    for (const auto& c : cases) {
        for (std::size_t at = 0; at <= 40; ++at) {
            for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{17}}) {
                const auto text = std::string(at, 'a') + c.inserted + std::string(after, 'b');
                EXPECT_EQ(platform::isWholeCharacters(text), c.whole) << at << " + " << after;
            }
        }
    }
    EXPECT_TRUE(platform::isWholeCharacters(std::string(1000, 'x')));
}

}  // namespace
