#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/headless/headless_toolkit.h"
#include "platform/text/text.h"
#include "platform/toolkit/internal/window_policy.h"
#include "tests/support/host_text.h"

namespace {

using platform::PromptStretch;
using platform::shownPrompt;

// The characters a shown prompt holds besides its notes, and those its notes say were left out.
struct Accounted {
    std::size_t kept = 0;
    std::size_t counted = 0;
};

// Splits the shown text at its notes, adding up the numbers in them and joining what lies between.
// For "aaa ... [5 caratteri non mostrati] ... bbb" the rest is "aaabbb", so kept is 6 and counted
// is 5.
Accounted account(const std::string& shown) {
    // The dots and spaces around a note belong to the match, because they are not prompt
    // characters and would inflate kept. A line break before a note is not matched and so counts
    // as kept.
    static const std::regex note(R"( ?\.\.\. \[(?:altri )?(\d+) caratteri non mostrati\](?: \.\.\. )?)");
    Accounted a;
    std::string rest;
    std::size_t from = 0;
    for (auto m = std::sregex_iterator(shown.begin(), shown.end(), note); m != std::sregex_iterator(); ++m) {
        a.counted += std::stoul((*m)[1]);
        rest += shown.substr(from, static_cast<std::size_t>(m->position()) - from);
        from = static_cast<std::size_t>(m->position() + m->length());
    }
    // The tail after the last note; with no note at all, from is still 0 and this is the whole
    // text.
    rest += shown.substr(from);
    a.kept = platform::characterCount(rest);
    return a;
}

// What the cuts leave out and what they keep add up to the prompt, around a stretch anywhere.
TEST(ShownPrompt, AroundAStretchEveryCharacterIsShownOrCountedAsLeftOut) {
    const auto prompt = testing_support::inHostText("Confermi la nuova stringa città ") + std::string(600'000, 'a') +
                        std::string(9'000, 'N') + std::string(400'000, 'b');
    // The starts are byte offsets: the very beginning, just after the 26 characters of the
    // question, a few a's before the run of N, and three bytes before the end.
    for (const std::size_t start : {std::size_t{0}, std::size_t{26}, std::size_t{600'026}, prompt.size() - 3}) {
        SCOPED_TRACE(start);
        // Clamped so that the stretch stays inside the prompt: the last start leaves a length of
        // 3, not 9,000.
        const PromptStretch stretch{start, std::min<std::size_t>(9'000, prompt.size() - start)};
        const auto shown = shownPrompt(prompt, stretch);
        const auto a = account(shown.text);
        // Compared in characters, not bytes, since an accented letter can take more than one byte
        // in host text.
        EXPECT_EQ(a.kept + a.counted, platform::characterCount(prompt));
        EXPECT_TRUE(shown.text.starts_with("Confermi la nuova stringa ")) << "what the box asks stays";
        EXPECT_LT(shown.text.size(), 20'000u);
        // Must stop the test here when nothing is marked, as the next line dereferences it.
        ASSERT_TRUE(shown.marked);
        const auto marked = shown.text.substr(shown.marked->start, shown.marked->length);
        // Only the two ends are compared, so the check holds even if the middle of the stretch is
        // cut. The three-byte stretch is compared whole.
        const auto ends = std::min<std::size_t>(10, stretch.length);
        EXPECT_TRUE(marked.starts_with(prompt.substr(start, ends)));
        EXPECT_TRUE(marked.ends_with(prompt.substr(start + stretch.length - ends, ends)));
    }
}

// A plain prompt, as a box shows it: each case's prompt and what the box keeps of it.
struct PlainCase {
    const char* name;
    std::string prompt;
    std::string shown;
};

// Parentheses select the count-and-character constructor; braces would build a two-character
// string.
std::string line(std::size_t characters, char c) { return std::string(characters, c); }

TEST(ShownPrompt, APlainPromptKeepsEachLinesStartAndTheQuestion) {
    for (const auto& c : {
             PlainCase{"every break an LF", "uno\r\ndue\rtre\nquattro", "uno\ndue\ntre\nquattro"},
             PlainCase{"a short prompt whole", "Sostituire?", "Sostituire?"},
             PlainCase{"a long line cut", line(10'005, 'a') + "\r\nSi?",
                       line(10'000, 'a') + " ... [altri 5 caratteri non mostrati]\nSi?"},
             PlainCase{"a long last line cut too", "Riga:\r\n" + line(10'001, 'b'),
                       "Riga:\n" + line(10'000, 'b') + " ... [altri 1 caratteri non mostrati]"},
             PlainCase{"too many lines: the rest named, the question kept",
                       [] {
                           // Twelve lines of 9,999 characters, each with its break, then the
                           // question. Nine lines are kept, and the other three count 3 x (9,999 +
                           // 1) = 30,000, a CR LF counting as one character.
                           std::string many;
                           for (int n = 0; n < 12; ++n) many += line(9'999, 'c') + "\r\n";
                           return many + "Annullo messaggi (S/N) ?";
                       }(),
                       [] {
                           std::string kept;
                           for (int n = 0; n < 9; ++n) kept += line(9'999, 'c') + "\n";
                           return kept + "... [altri 30000 caratteri non mostrati]\nAnnullo messaggi (S/N) ?";
                       }()},
         }) {
        SCOPED_TRACE(c.name);
        const auto shown = shownPrompt(c.prompt);
        EXPECT_EQ(shown.text, c.shown);
        EXPECT_FALSE(shown.marked);
    }
}

TEST(ShownPrompt, AShortPromptAroundAStretchIsWholeWithTheStretchWhereItStands) {
    const std::string prompt = "Confermi la nuova stringa\r\nuno NUOVO due";
    // The stretch is given in offsets of the original prompt, here 31, but marked refers to the
    // shown text, where the shorter break moves it to 30.
    const auto shown = shownPrompt(prompt, PromptStretch{prompt.find("NUOVO"), 5});
    EXPECT_EQ(shown.text, "Confermi la nuova stringa\nuno NUOVO due");
    ASSERT_TRUE(shown.marked);
    EXPECT_EQ(shown.text.substr(shown.marked->start, shown.marked->length), "NUOVO") << "after the CR LF became LF";
}

// A prompt in pieces: its whole text and where the pieces part, in the characters given.
struct PiecedPrompt {
    std::string text;
    std::vector<std::size_t> ends;
    std::vector<std::string_view> pieces() const {
        std::vector<std::string_view> out;
        std::size_t from = 0;
        for (const auto end : ends) {
            out.push_back(std::string_view(text).substr(from, end - from));
            from = end;
        }
        return out;
    }
};

// The prompt joined whole, each side of the stretch and the stretch turned into the system's code
// page on its own, and shortened: what a box showed before the core shortened prompts itself.
platform::ShownPrompt shortenedWhole(const PiecedPrompt& prompt, PromptStretch stretch,
                                     platform::Characters characters) {
    const std::string_view text(prompt.text);
    const auto before = platform::toSystemText(text.substr(0, stretch.start), characters);
    const auto within = platform::toSystemText(text.substr(stretch.start, stretch.length), characters);
    const auto after = platform::toSystemText(text.substr(stretch.start + stretch.length), characters);
    return platform::shortenedPrompt(before + within + after, PromptStretch{before.size(), within.size()});
}

// Prompts of random pieces, short ones and ones far longer than a box keeps, with breaks, letters
// of several bytes and a stretch anywhere: shortened from the pieces they show what the whole
// prompt showed, and a toolkit shows that as it is.
TEST(ShownPrompt, FromPiecesItIsTheCutOfTheWholePromptAndABoxShowsItAsItIs) {
    std::srand(20270103);
    const std::vector<std::string> letters = {"a", "b", "\xC3\xA8", "\r", "\n", "\r\n", " "};
    for (int round = 0; round < 300; ++round) {
        const auto characters = round % 3 == 0 ? platform::Characters::CodePage : platform::Characters::Utf8;
        PiecedPrompt prompt;
        std::vector<std::size_t> boundaries = {0};  // every character's start, and the end
        const auto pieceCount = 1 + std::rand() % 6;
        for (int piece = 0; piece < pieceCount; ++piece) {
            const auto large = std::rand() % 3 == 0;
            const auto count = large ? std::rand() % 40'000 : std::rand() % 40;
            // A large piece is mostly letters, as a line is, or in some rounds full of breaks.
            for (int n = 0; n < count; ++n) {
                const auto& letter = letters[static_cast<std::size_t>(
                    large && round % 5 != 0 && std::rand() % 50 != 0 ? std::rand() % 3
                                                                     : std::rand() % static_cast<int>(letters.size()))];
                prompt.text += letter;
                boundaries.push_back(prompt.text.size());
            }
            prompt.ends.push_back(prompt.text.size());
        }
        auto start = boundaries[static_cast<std::size_t>(std::rand()) % boundaries.size()];
        auto end = boundaries[static_cast<std::size_t>(std::rand()) % boundaries.size()];
        if (end < start) std::swap(start, end);
        const PromptStretch stretch{start, end - start};
        SCOPED_TRACE(::testing::Message() << "round " << round << ", " << prompt.text.size() << " bytes, stretch "
                                          << start << "+" << stretch.length);

        const auto shown = platform::shortenedPrompt(prompt.pieces(), stretch, characters);
        const auto expected = shortenedWhole(prompt, stretch, characters);
        ASSERT_EQ(shown.text, expected.text);
        ASSERT_TRUE(shown.marked && expected.marked);
        EXPECT_EQ(shown.marked->start, expected.marked->start);
        EXPECT_EQ(shown.marked->length, expected.marked->length);
        const auto again = shownPrompt(shown.text, shown.marked);
        ASSERT_EQ(again.text, shown.text) << "a shortened prompt passes a toolkit unchanged";
        EXPECT_EQ(again.marked->start, shown.marked->start);
        EXPECT_EQ(again.marked->length, shown.marked->length);
    }
}

// What the window rules asked of the toolkit, in order.
struct RecordingWindow final : platform::WorkWindow {
    void dropHeldInput() override { acts.emplace_back("input dropped"); }
    void showOwnCaption() override { acts.emplace_back("own caption"); }
    std::vector<std::string> acts;
};

// Each test gets a fresh fixture, so acts and tidied start empty. The toolkit and window must stay
// declared before work, which is constructed from them.
struct WindowRules : testing::Test {
    platform::HeadlessToolkit toolkit;
    RecordingWindow window;
    platform::WindowWork work{toolkit, window};
    int tidied = 0;

    // Runs the handler as a click, ignoring the int argument, and counts how often the tidying
    // callback is called.
    void click(const std::function<void()>& handler) {
        work.click([&](int) { handler(); }, 0, [this] { ++tidied; });
    }
};

TEST_F(WindowRules, ACloseWithNoWorkClosesTheWindow) {
    EXPECT_TRUE(work.mayClose());
    EXPECT_TRUE(work.sessionMayEnd());
    EXPECT_FALSE(toolkit.ended());
}

// Guards against a pass cut off in the middle of a rewrite by a close of its window.
TEST_F(WindowRules, ACloseDuringWorkWaitsAndTheProgramEndsWhenTheWorkIsOver) {
    // The refused close is remembered: the handler runs to its end, and the exception comes out of
    // the click afterwards. Tidying still happens once, although the click ends by throwing.
    EXPECT_THROW(click([&] {
                     work.workShown();
                     EXPECT_FALSE(work.mayClose()) << "the window stays while the pass works";
                     EXPECT_FALSE(toolkit.ended());
                 }),
                 platform::ProgramEnded);
    EXPECT_EQ(window.acts, (std::vector<std::string>{"input dropped", "own caption"}));
    EXPECT_EQ(tidied, 1);
}

TEST_F(WindowRules, TheEndOfTheSessionWaitsForTheWorkAsACloseDoes) {
    EXPECT_THROW(click([&] {
                     work.workShown();
                     EXPECT_FALSE(work.sessionMayEnd());
                 }),
                 platform::ProgramEnded);
}

TEST_F(WindowRules, ACloseInsideAClickThatPumpsEndsTheProgramAtOnce) {
    // Without workShown there is no work to wait for, so the close ends the program and the window
    // is asked for nothing.
    EXPECT_THROW(click([&] { work.mayClose(); }), platform::ProgramEnded);
    EXPECT_TRUE(window.acts.empty());
}

// A pass clicked inside a scan's pump: its work ends with its own click, not with the scan's.
TEST_F(WindowRules, WorkEndsWithTheClickThatStartedIt) {
    // The inner click's end produces both window calls while the outer handler is still running.
    // The outer end adds none, yet each click tidies, hence two.
    click([&] {
        click([&] { work.workShown(); });
        EXPECT_FALSE(work.working()) << "over when the pass's click ended";
        EXPECT_EQ(window.acts, (std::vector<std::string>{"input dropped", "own caption"}));
    });
    EXPECT_EQ(tidied, 2);
    EXPECT_EQ(window.acts.size(), 2u) << "ended once";
}

TEST_F(WindowRules, ABoxDropsTheInputHeldOnlyDuringWork) {
    // Outside a click the call leaves the window alone; after workShown it drops the held input
    // without restoring the caption.
    work.beforeAsking();
    EXPECT_TRUE(window.acts.empty());
    click([&] {
        work.workShown();
        work.beforeAsking();
        EXPECT_EQ(window.acts, std::vector<std::string>{"input dropped"});
    });
}

TEST(WorkCaption, NamesTheFileBeforeTheWindowsCaption) {
    EXPECT_EQ(platform::workCaption("\\data\\a.txt", "Tessitore"), "\\data\\a.txt - Tessitore");
}

// The Italian flag's bands fall on whole pixels, its outer two alike, at any width.
TEST(Pictures, TheItalianFlagsOuterBandsAreAlikeAtAnyWidth) {
    const auto& flag = platform::picture("flag_it");
    // The checks below index three bands, so a different count must stop the test.
    ASSERT_EQ(flag.steps.size(), 3u);
    // Starts at 3, the least width that gives each band a pixel.
    for (int width = 3; width <= 80; ++width) {
        SCOPED_TRACE(width);
        const platform::PixelRect area{1, 1, 1 + width, 27};
        std::vector<platform::PixelRect> bands;
        for (const auto& step : flag.steps) bands.push_back(platform::fillPixels(flag, step, area));
        EXPECT_EQ(bands[0].left, area.left);
        EXPECT_EQ(bands[0].right, bands[1].left);
        EXPECT_EQ(bands[1].right, bands[2].left);
        EXPECT_EQ(bands[2].right, area.right);
        EXPECT_EQ(bands[0].right - bands[0].left, bands[2].right - bands[2].left);
        // Equal outer bands leave any odd pixel to the middle: width 4 splits as 1, 2, 1 and width
        // 5 as 2, 1, 2.
        EXPECT_LE(std::abs((bands[1].right - bands[1].left) - (bands[0].right - bands[0].left)), 1);
        for (const auto& band : bands) EXPECT_EQ(band.bottom - band.top, 26);
    }
}

// An unknown name is no error: its picture has no steps and its description is the name itself.
TEST(Pictures, EachFlagIsNamedAndAnUnknownPictureIsOnlyItsBorder) {
    EXPECT_EQ(platform::pictureDescription("flag_it"), "Italiano");
    EXPECT_EQ(platform::pictureDescription("flag_uk"), "English");
    EXPECT_FALSE(platform::picture("flag_uk").steps.empty());
    EXPECT_TRUE(platform::picture("flag_xx").steps.empty());
    EXPECT_EQ(platform::pictureDescription("flag_xx"), "flag_xx");
}

}  // namespace
