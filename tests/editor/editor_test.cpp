#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/controls.h"
#include "edit/modifica_riga.h"
#include "platform/text/text.h"
#include "tests/support/headless_window.h"
#include "tests/support/host_text.h"

namespace {

using common::Stato_Riga;
using edit::Modifica_Riga;
constexpr auto No = platform::Answer::No;
constexpr auto Yes = platform::Answer::Yes;

const std::string FullPath = "C:\\TESTI\\NOTE.TXT";

// The journal text of one confirmation: the prompt holds the whole proposed line, and the answer
// follows as its number. The closing line break lets the entries of several boxes be joined in the
// order they open.
std::string confirmBox(const std::string& newLine, platform::Answer answer) {
    return "box YesNo [File: " + FullPath + "] Confermi la nuova stringa " + newLine + " -> " +
           std::to_string(static_cast<int>(answer)) + "\n";
}

// The box gets its prompt as it shows it: the question on a line of its own, broken by LF.
std::string foundBox(const std::string& line, platform::Answer answer) {
    return "box YesNo [File: " + FullPath + "] Trovata stringa " + line + "\nAnnullo messaggi (S/N) ? -> " +
           std::to_string(static_cast<int>(answer)) + "\n";
}

// Cases are filled by position, so the order of the fields matters. For "abc abc" with "abc" to
// "X" and the answers Yes, No, the first proposal "X abc" is accepted and the second, "X X",
// refused: newLine is "X abc", state is Annullata and boxes holds both questions.
struct EditorCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string line;
    std::string search;
    std::string replacement;
    int check1 = 0;
    std::vector<platform::Answer> answers;
    std::string newLine;
    Stato_Riga state = Stato_Riga::Nessuna;
    std::string boxes;  // the journal
    int check1After = 0;
    bool utf8Only = false;  // a character that only UTF-8 has
};

class EditorTest : public testing::TestWithParam<EditorCase> {
protected:
    testing_support::HeadlessWindow window;
};

TEST_P(EditorTest, EditsTheLine) {
    const auto& c = GetParam();
    if (c.utf8Only && testing_support::hostText() != testing_support::HostText::Utf8) GTEST_SKIP() << "UTF-8 only";
    auto& toolkit = window.toolkit;
    toolkit.setText(controls::Text1, c.search);
    toolkit.setText(controls::Text2, c.replacement);
    toolkit.setValue(controls::Check1, c.check1);
    // The answers are queued beforehand because the questions come up inside the call below, in
    // this order.
    for (const auto answer : c.answers) toolkit.answerNextQuestion(answer);

    const auto result = Modifica_Riga(toolkit, c.line, FullPath);

    EXPECT_EQ(result.line, c.newLine);
    EXPECT_EQ(result.state, c.state);
    EXPECT_EQ(toolkit.journal(), c.boxes);
    EXPECT_EQ(toolkit.value(controls::Check1), c.check1After);
}

// The match starts at byte 40000, past 32767, the largest signed 16-bit number.
const std::string LongLine = std::string(40000, '.') + "Needle" + std::string(10, '.');

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Editor, EditorTest,
    testing::Values(
        EditorCase{"AtTheStart", "abcdef", "abc", "X", 0, {}, "Xdef", Stato_Riga::Sostituita, "", 0},
        EditorCase{"EveryOccurrenceAndTheCaseAroundKept", "xabcx aBc", "ABC", "1", 0, {}, "x1x 1", Stato_Riga::Sostituita, "", 0},
        EditorCase{"EachStepSearchesFromTheStart", "aaa", "aa", "a", 0, {}, "a", Stato_Riga::Sostituita, "", 0},
        // Each replacement forms a new occurrence just before itself.
        EditorCase{"OccurrencesFormedAcrossReplacements", "aabb", "ab", "ba", 0, {}, "bbaa", Stato_Riga::Sostituita, "", 0},
        EditorCase{"ReplacementInsertedAsTyped", "Hello WORLD", "world", "Mondo", 0, {}, "Hello Mondo", Stato_Riga::Sostituita, "", 0},
        EditorCase{"LongerReplacementAtTheEnd", "the END", "end", "finish", 0, {}, "the finish", Stato_Riga::Sostituita, "", 0},
        EditorCase{"ShorterReplacementAtTheEnd", "xxLONGWORD", "longword", "y", 0, {}, "xxy", Stato_Riga::Sostituita, "", 0},
        EditorCase{"NoOccurrence", "xyz", "abc", "X", 1, {}, "xyz", Stato_Riga::Nessuna, "", 1},
        EditorCase{"EmptyLine", "", "abc", "X", 1, {}, "", Stato_Riga::Nessuna, "", 1},
        EditorCase{"EmptySearchTextMatchesNothing", "abc", "", "X", 1, {}, "abc", Stato_Riga::Nessuna, "", 1},
        EditorCase{"EmptySearchTextSearchOnly", "abc", "", "", 1, {}, "abc", Stato_Riga::Nessuna, "", 1},
        EditorCase{"BlankReplacementIsSearchOnly", "xabc", "abc", "   ", 0, {}, "xabc", Stato_Riga::Trovata, "", 0},
        EditorCase{"SearchOnlyAsksOnceAndNoKeepsCheck1", "a a a", "A", "", 1, {No}, "a a a", Stato_Riga::Trovata,
                   foundBox("a a a", No), 1},
        EditorCase{"SearchOnlyYesUnticksCheck1", "a a a", "A", "", 1, {Yes}, "a a a", Stato_Riga::Trovata,
                   foundBox("a a a", Yes), 0},
        EditorCase{"ConfirmationOnlyWhenCheck1IsOne", "abc", "b", "", 2, {}, "abc", Stato_Riga::Trovata, "", 2},
        EditorCase{"YesThenNo", "abc abc", "abc", "X", 1, {Yes, No}, "X abc", Stato_Riga::Annullata,
                   confirmBox("X abc", Yes) + confirmBox("X X", No), 1},
        EditorCase{"NoToTheFirstProposal", "abc abc", "abc", "X", 1, {No}, "abc abc", Stato_Riga::Annullata,
                   confirmBox("X abc", No), 1},
        EditorCase{"ProposalsShowTheWholeLine", "aaa", "aa", "a", 1, {Yes, Yes}, "a", Stato_Riga::Sostituita,
                   confirmBox("aa", Yes) + confirmBox("a", Yes), 1},
        EditorCase{"ReplacementHoldingTheSearchText", "aaa", "a", "ab", 0, {}, "ababab", Stato_Riga::Sostituita, "", 0},
        // The search goes on after the whole replacement: an occurrence that begins inside it ("a" and the line's "b") stays.
        EditorCase{"OccurrenceBeginningInsideTheReplacementStays", "abb", "ab", "ab a", 0, {}, "ab ab", Stato_Riga::Sostituita, "", 0},
        EditorCase{"ReplacementHoldingTheSearchTextInOtherCase", "aa", "a", "xA", 1, {Yes, Yes}, "xAxA", Stato_Riga::Sostituita,
                   confirmBox("xAa", Yes) + confirmBox("xAxA", Yes), 1},
        EditorCase{"ReplacementHoldingTheSearchTextRefused", "aaa", "a", "ab", 1, {Yes, No}, "abaa", Stato_Riga::Annullata,
                   confirmBox("abaa", Yes) + confirmBox("ababa", No), 1},
        EditorCase{"AccentedLettersAcrossCase", testing_support::inHostText("la città è bella"), testing_support::inHostText("CITTÀ"),
                   "paese", 0, {}, testing_support::inHostText("la paese è bella"),
                   Stato_Riga::Sostituita, "", 0},
        // The stretch replaced is the line's own: two bytes that upper-case to "I".
        EditorCase{"StretchOfOtherByteLength", "x\xC4\xB1x", "XIX", "ok", 0, {}, "ok", Stato_Riga::Sostituita, "", 0, true},
        EditorCase{"StrayBytesAroundKept", "\xFF" "abc\x80", "ABC", "X", 0, {}, "\xFFX\x80", Stato_Riga::Sostituita, "", 0},
        // The stray byte replacing "à" joins the next stray byte into a new "à", which is replaced too.
        EditorCase{"StrayByteReplacementJoinsItsNeighbour", "\xC3\xA0\xA0", "\xC3\xA0", "\xC3", 0, {}, "\xC3",
                   Stato_Riga::Sostituita, "", 0},
        // The stray byte joins the stray byte before it into an "à", which is replaced too.
        EditorCase{"StrayByteReplacementJoinsTheByteBefore", "\xC3\xC3\xA0", "à", "\xA0", 0, {}, "\xA0", Stato_Riga::Sostituita,
                   "", 0},
        EditorCase{"LineLongerThan32767", LongLine, "NEEDLE", "pin", 0, {}, std::string(40000, '.') + "pin" + std::string(10, '.'),
                   Stato_Riga::Sostituita, "", 0}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(EditorSearchOnly, YesSilencesTheFollowingLines) {
    testing_support::HeadlessWindow window;
    auto& toolkit = window.toolkit;
    toolkit.setText(controls::Text1, "x");
    toolkit.setText(controls::Text2, "");
    toolkit.setValue(controls::Check1, 1);
    // One answer serves three calls: the Yes to "x1" sets Check1 to 0, so "x2" is still found but
    // without a question, and "none" holds no x. The journal therefore has a single box.
    toolkit.answerNextQuestion(Yes);

    EXPECT_EQ(Modifica_Riga(toolkit, "x1", FullPath).state, Stato_Riga::Trovata);
    EXPECT_EQ(Modifica_Riga(toolkit, "x2", FullPath).state, Stato_Riga::Trovata);
    EXPECT_EQ(Modifica_Riga(toolkit, "none", FullPath).state, Stato_Riga::Nessuna);
    EXPECT_EQ(toolkit.journal(), foundBox("x1", Yes));
    EXPECT_EQ(toolkit.value(controls::Check1), 0);
}

// The rule taken literally: after every replacement the whole new line is built and searched
// again from its start (after the inserted replacement when it holds the search text), at most
// the editor's bound of replacements.
struct LiteralResult {
    std::string line;
    Stato_Riga state = Stato_Riga::Nessuna;
    // Includes a proposal that was refused, which replacements does not count.
    std::vector<std::string> proposals;
    int replacements = 0;
};

// Reference for the editor, which rebuilds the line at each step. With "aabb", "ab" and "ba" it
// goes through "abab", "baab" and "baba" to "bbaa", searching from the start each time. consents
// is called once for each proposal and may be empty when confirm is false.
LiteralResult literalRule(const std::string& line, const std::string& search, const std::string& replacement,
                          bool confirm, const std::function<bool()>& consents, std::size_t limit) {
    LiteralResult result;
    result.line = line;
    std::size_t from = 0;
    for (std::size_t count = 0; count < limit; ++count) {
        const auto match = platform::findNoCase(result.line, search, from);
        if (!match) break;
        // A blank replacement means search only. The test comes after the match, so a line without
        // an occurrence still ends as Nessuna. At the first match nothing has been replaced yet,
        // so the original line is returned.
        if (platform::trim(replacement).empty()) return {line, Stato_Riga::Trovata, {}, 0};
        result.state = Stato_Riga::Sostituita;
        // The length is that of the stretch found in the line, which can differ from the search
        // text's: in one table case the three bytes of "XIX" match four.
        const auto newLine =
            result.line.substr(0, match->start) + replacement + result.line.substr(match->start + match->length);
        if (confirm) {
            result.proposals.push_back(newLine);
            // A refusal leaves the loop before result.line is updated, so earlier accepted
            // replacements stay and the refused one is dropped.
            if (!consents()) {
                result.state = Stato_Riga::Annullata;
                break;
            }
        }
        result.line = newLine;
        ++result.replacements;
        // A replacement that holds the search text would be found again at every step, up to the
        // limit, if the search restarted at 0. So "aaa" with "a" to "ab" goes on at 2 in "abaa",
        // at 4 in "ababa" and ends at 6 in "ababab". In other cases 0 lets occurrences formed
        // before the replacement be found.
        from = platform::findNoCase(replacement, search) ? match->start + replacement.size() : 0;
    }
    return result;
}

// The added 1 gives an empty line a bound above zero too.
std::size_t editorLimit(const std::string& line) { return edit::MaxReplacementsPerByte * (line.size() + 1); }

// A replacement that keeps forming new occurrences ("a" then "b" becomes "b", "b", "a") would
// double the run of b's for every "a": the editor stops at its bound of replacements.
TEST(EditorBound, EndsAReplacementThatKeepsFormingOccurrences) {
    testing_support::HeadlessWindow window;
    auto& toolkit = window.toolkit;
    toolkit.setText(controls::Text1, "ab");
    toolkit.setText(controls::Text2, "bba");
    toolkit.setValue(controls::Check1, 0);
    // 31 bytes, so the bound of 3200 checked below is 100 times 32. Each step turns two bytes into
    // three, so the result has 31 + 3200 = 3231 bytes.
    const std::string line = std::string(30, 'a') + "b";

    const auto result = Modifica_Riga(toolkit, line, FullPath);

    const auto limit = editorLimit(line);
    EXPECT_EQ(limit, 3200u);
    const auto literal = literalRule(line, "ab", "bba", false, {}, limit);
    EXPECT_EQ(literal.replacements, 3200);
    EXPECT_EQ(result.line, literal.line);
    EXPECT_EQ(result.state, Stato_Riga::Sostituita);
    EXPECT_TRUE(platform::findNoCase(result.line, "ab")) << "the bound, not the end of the occurrences, stopped it";
}

// The limits count pieces, not bytes, and both are included. The generator is passed by reference,
// so each call goes on in the same sequence.
std::string randomText(std::mt19937& random, const std::vector<std::string>& pieces, int minPieces, int maxPieces) {
    std::string text;
    const int count = std::uniform_int_distribution<int>(minPieces, maxPieces)(random);
    for (int i = 0; i < count; ++i)
        text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    return text;
}

// On many short lines over a small alphabet, where occurrences overlap and replacements form new
// ones, the editor gives what the literal rule gives: the same line, state and proposals.
TEST(EditorProperty, EqualsTheLiteralRule) {
    testing_support::HeadlessWindow window;
    auto& toolkit = window.toolkit;
    // The bytes C3 and A0 are stray alone but form "à" in UTF-8 when they meet, so a replacement
    // can create or break a letter. Spaces occur in the texts alone, where a replacement made up
    // of them gives a search-only round.
    const std::vector<std::string> linePieces{"a", "A", "b", "à", "À", "\xC3", "\xA0"};
    const std::vector<std::string> textPieces{"a", "A", "b", "à", " ", "\xC3", "\xA0"};
    // The fixed seed repeats the same rounds on each run of one build.
    std::mt19937 random(20240601);
    for (int round = 0; round < 30000; ++round) {
        const auto line = randomText(random, linePieces, 0, 10);
        const auto search = randomText(random, textPieces, 1, 3);
        const auto replacement = randomText(random, textPieces, 0, 3);
        const bool confirm = round % 3 == 0;
        std::vector<platform::Answer> answers;
        // Draws the answers, No about once in ten, and records them so the editor gets the same
        // ones. The literal rule must therefore run first.
        const auto consents = [&] {
            const bool yes = std::uniform_int_distribution<int>(0, 9)(random) != 0;
            answers.push_back(yes ? Yes : No);
            return yes;
        };
        const auto literal = literalRule(line, search, replacement, confirm, consents, editorLimit(line));

        toolkit.clearEvents();
        toolkit.setText(controls::Text1, search);
        toolkit.setText(controls::Text2, replacement);
        toolkit.setValue(controls::Check1, confirm ? 1 : 0);
        const bool searchOnly = platform::trim(replacement).empty();
        // literalRule reports a search-only find without asking, but the editor asks once, so its
        // answer is added here.
        if (searchOnly && confirm && literal.state == Stato_Riga::Trovata) answers.push_back(No);
        for (const auto answer : answers) toolkit.answerNextQuestion(answer);

        const auto result = Modifica_Riga(toolkit, line, FullPath);

        std::string expectedBoxes;
        if (searchOnly && confirm && literal.state == Stato_Riga::Trovata) expectedBoxes = foundBox(line, No);
        // Each proposal pushed one answer, so the two lists share their index. After a search-only
        // find there are no proposals, and the added No is not reached.
        for (std::size_t i = 0; i < literal.proposals.size(); ++i)
            expectedBoxes += confirmBox(literal.proposals[i], answers[i]);
        const auto where = "line " + testing::PrintToString(line) + " search " + testing::PrintToString(search) +
                           " replacement " + testing::PrintToString(replacement);
        // ASSERT ends the test at the first round that differs, so its texts are reported once.
        ASSERT_EQ(result.line, literal.line) << where;
        ASSERT_EQ(result.state, literal.state) << where;
        ASSERT_EQ(toolkit.journal(), expectedBoxes) << where;
    }
}

}  // namespace
