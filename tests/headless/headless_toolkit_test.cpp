/*
 * Pins down how the windowless toolkit behaves when tests drive it: option button groups, click
 * routing, queued pump actions, the journal of boxes, failures inside click handlers and the focus
 * of a list. Each test builds its own HeadlessWindow, so no state passes from one to the next.
 * Handlers, answers and pump actions have to be set up before the click, question or pump that
 * uses them; the tests then read back control values, the journal or what a handler recorded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>

#include "common/controls.h"
#include "tests/support/headless_window.h"
#include "tests/support/list_ranges.h"

namespace {

using testing_support::HeadlessWindow;

TEST(HeadlessToolkit, OptionButtonsExcludeEachOtherWithinTheirContainer) {
    HeadlessWindow w;
    auto& t = w.toolkit;
    t.click(controls::Option1);
    t.click(controls::Option3(1));
    // Both hold 1 here because the two clicks landed in different groups; only the click on
    // Option2 below sets Option1 back to 0.
    EXPECT_EQ(t.value(controls::Option1), 1);
    EXPECT_EQ(t.value(controls::Option3(1)), 1);
    t.click(controls::Option2);
    EXPECT_EQ(t.value(controls::Option1), 0);
    EXPECT_EQ(t.value(controls::Option2), 1);
    EXPECT_EQ(t.value(controls::Option3(1)), 1) << "the frame's group is another group";
}

TEST(HeadlessToolkit, ClickReachesTheArrayHandlerWithItsIndex) {
    HeadlessWindow w;
    std::vector<int> seen;
    // One handler serves the whole control array and gets the index of the clicked element as its
    // argument.
    w.toolkit.onClick(controls::Image1, [&](int index) { seen.push_back(index); });
    w.toolkit.click(controls::Image1(1));
    // Index 1 is clicked before index 0, so a handler fed a running count would record {0, 1} and
    // fail.
    w.toolkit.click(controls::Image1(0));
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST(HeadlessToolkit, DisabledControlTakesNoClick) {
    HeadlessWindow w;
    int clicks = 0;
    w.toolkit.onClick(controls::Command1, [&](int) { ++clicks; });
    // Nothing above disables Command1; the test relies on a new window starting with it disabled.
    w.toolkit.click(controls::Command1);
    EXPECT_EQ(clicks, 0);
}

TEST(HeadlessToolkit, QueuedActionsRunAtTheirPump) {
    HeadlessWindow w;
    std::vector<int> order;
    // The second argument counts pumps from now and defaults to the next one, so this action runs
    // last although it is queued first.
    w.toolkit.atPump([&] { order.push_back(2); }, 2);
    w.toolkit.atPump([&] { order.push_back(1); });
    w.toolkit.pumpEvents();
    EXPECT_EQ(order, std::vector<int>{1});
    w.toolkit.pumpEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(HeadlessToolkit, RecordsBoxesWithTheApplicationNameAndScriptedAnswers) {
    HeadlessWindow w;
    w.toolkit.answerNextQuestion(platform::Answer::Yes);
    EXPECT_EQ(w.toolkit.messageBox("Sure?", platform::Buttons::YesNo), platform::Answer::Yes);
    EXPECT_EQ(w.toolkit.messageBox("Done", platform::Buttons::Ok, std::string("T")), platform::Answer::Ok);
    EXPECT_EQ(w.toolkit.journal(),
              std::string("box YesNo [") + testing_support::TestProductName + "] Sure? -> 6\nbox Ok [T] Done -> 1\n");
    // The single queued Yes was used up by the first question, so this one throws instead of
    // getting an invented answer.
    EXPECT_THROW(w.toolkit.messageBox("Again?", platform::Buttons::YesNo), platform::UnscriptedQuestion);
}

struct ThrowCase {
    const char* name;
    // Runs inside the click handler; whatever it throws is the failure under test.
    std::function<void(platform::Toolkit&)> fail;
    std::string shown;  // the text of the box
};

class HandlerFailure : public testing::TestWithParam<ThrowCase> {};

// Guards against a failure in a click handler ending the program: it is shown and the window goes on.
TEST_P(HandlerFailure, IsShownInAnOkBoxAndTheWindowGoesOn) {
    HeadlessWindow w;
    auto& t = w.toolkit;
    int clicks = 0;
    t.onClick(controls::Command2, [&](int) {
        // The count goes up before the throw, so only the first click fails and the second one
        // leaves it at 2.
        if (++clicks == 1) GetParam().fail(t);
    });
    // True means the program goes on, even though the handler threw; a click that ends the program
    // returns false.
    EXPECT_TRUE(t.click(controls::Command2));
    EXPECT_EQ(t.journal(),
              std::string("beep\nbox Ok [") + testing_support::TestProductName + "] " + GetParam().shown + " -> 1\n");
    EXPECT_TRUE(t.click(controls::Command2));
    EXPECT_EQ(clicks, 2) << "the next click runs as usual";
    EXPECT_FALSE(t.ended());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Throws, HandlerFailure,
    testing::Values(
        ThrowCase{"BadAlloc", [](platform::Toolkit&) { throw std::bad_alloc(); }, "std::bad_alloc"},
        ThrowCase{"FilesystemError",
                  [](platform::Toolkit&) {
                      // The expected text is taken from what() of an identical error, because its
                      // wording depends on the standard library.
                      throw std::filesystem::filesystem_error("copy", std::make_error_code(std::errc::no_space_on_device));
                  },
                  std::filesystem::filesystem_error("copy", std::make_error_code(std::errc::no_space_on_device)).what()},
        ThrowCase{"ControlNotInTheWindow",
                  [](platform::Toolkit& t) { t.text(platform::Control("txtNUM_FILES")); },
                  "no control txtNUM_FILES"},
        ThrowCase{"NotAStandardException", [](platform::Toolkit&) { throw 42; }, "Errore imprevisto"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(HeadlessToolkit, EndOfTheProgramAndAMissingAnswerPassTheHandlersEdge) {
    HeadlessWindow w;
    auto& t = w.toolkit;
    t.onClick(controls::Command2, [&t](int) { t.messageBox("Sure?", platform::Buttons::YesNo); });
    EXPECT_THROW(t.click(controls::Command2), platform::UnscriptedQuestion);
    t.clearEvents();
    t.onClick(controls::Command3, [&t](int) { t.endProgram(); });
    // This registration has to replace the earlier one for Command2, whose unanswered question
    // would throw again. The end of the program is raised two clicks deep and still makes the
    // outer click return false.
    t.onClick(controls::Command2, [&t](int) { t.click(controls::Command3); });
    EXPECT_FALSE(t.click(controls::Command2));
    EXPECT_TRUE(t.ended());
    EXPECT_EQ(t.journal(), "") << "no failure shown";
}

TEST(HeadlessToolkit, RemovingTheFocusedEntryMovesTheFocus) {
    HeadlessWindow w;
    auto& t = w.toolkit;
    for (const char* e : {"a", "b", "c"}) t.listAppend(controls::List1, e);
    t.clickListEntry(controls::List1, 2);
    // Entry 2 was the last one, so the focus falls back to 1, the new last entry; clearing the
    // list leaves -1, no focus.
    t.listRemove(controls::List1, 2);
    EXPECT_EQ(t.listFocused(controls::List1), 1);
    t.listClear(controls::List1);
    EXPECT_EQ(t.listFocused(controls::List1), -1);
}

TEST(HeadlessToolkit, ListRangesKeepTheirContract) {
    HeadlessWindow w;
    testing_support::checkListRanges(w.toolkit,
                                     [&w](int position) { w.toolkit.clickListEntry(controls::List1, position); });
}

}  // namespace
