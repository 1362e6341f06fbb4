// A confirmation box over a line of many megabytes: the box gets only what it shows, exactly the
// text it would have cut from the whole prompt.

#include <string>
#include <vector>

#include "common/controls.h"
#include "platform/toolkit/shown_prompt.h"
#include "tests/pass/pass_fixture.h"

namespace pass_test {
namespace {

// Far more than a box keeps of any prompt, far less than the line.
constexpr std::size_t MostBytesToTheBox = 64 * 1024;

struct HugeLineCase {
    const char* name;
    std::size_t before;  // bytes of the line before "needle"
    std::size_t after;   // and after it
    const char* replacement;
};

// About bytes of letters of one and of two bytes, so a cut counts characters, not bytes.
std::string letters(std::size_t bytes, const char* two) {
    std::string text;
    text.reserve(bytes + 3);
    while (text.size() < bytes) (text += 'a') += two;
    return text;
}

struct HugeLineBox : PassFixture, ::testing::TestWithParam<HugeLineCase> {};

TEST_P(HugeLineBox, GetsOnlyWhatItShowsOfTheWholePrompt) {
    const auto& c = GetParam();
    const auto before = letters(c.before, "è");
    const auto after = letters(c.after, "ò");
    const std::string line = before + "needle" + after;
    data.write("huge.txt", line + "\r\nnone\r\n");
    listFile("huge.txt");
    t.setValue(controls::Check1, 1);
    t.answerNextQuestion(platform::Answer::Yes);
    const std::string replacement = c.replacement;
    if (replacement.empty()) {
        search();
    } else {
        replace(replacement);
    }

    const auto boxes = t.messageBoxes();
    ASSERT_GE(boxes.size(), 2U);
    const auto& prompt = boxes.front().prompt;
    // The prompt as it was joined whole, and the cut of it a box made.
    const auto whole = replacement.empty() ? "Trovata stringa " + line + "\r\nAnnullo messaggi (S/N) ?"
                                           : "Confermi la nuova stringa " + before + replacement + after;
    const auto system = platform::toSystemText(whole, platform::Characters::Utf8);
    const auto at = system.find(replacement.empty() ? "needle" : replacement);
    const auto shown =
        platform::shortenedPrompt(system, platform::PromptStretch{at, replacement.empty() ? 6 : replacement.size()});
    EXPECT_LE(prompt.size(), MostBytesToTheBox);
    EXPECT_EQ(prompt, shown.text);
    EXPECT_NE(prompt.find(" caratteri non mostrati] "), std::string::npos) << "the line is cut";
    if (!replacement.empty()) {
        EXPECT_EQ(data.read("huge.txt"), before + replacement + after + "\r\nnone\r\n");
    }
}

constexpr std::size_t Mb = 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(Pass, HugeLineBox,
                         ::testing::Values(HugeLineCase{"FoundInTheMiddle", 12 * Mb, 12 * Mb, ""},
                                           HugeLineCase{"FoundNearTheStart", 1'000, 24 * Mb, ""},
                                           HugeLineCase{"ProposedInTheMiddle", 12 * Mb, 12 * Mb, "pin"},
                                           HugeLineCase{"ProposedNearTheEnd", 24 * Mb, 2'500, "pin"},
                                           HugeLineCase{"LongProposalNearTheStart", 4'500, 20 * Mb,
                                                        "a replacement that the box shows whole"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pass_test
