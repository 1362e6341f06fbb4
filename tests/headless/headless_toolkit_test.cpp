#include <gtest/gtest.h>

#include "common/controls.h"
#include "tests/support/headless_window.h"

namespace {

using testing_support::HeadlessWindow;

TEST(HeadlessToolkit, OptionButtonsExcludeEachOtherWithinTheirContainer) {
    HeadlessWindow w;
    auto& t = w.toolkit;
    t.click(controls::Option1);
    t.click(controls::Option3(1));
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
    w.toolkit.onClick(controls::Image1, [&](int index) { seen.push_back(index); });
    w.toolkit.click(controls::Image1(1));
    w.toolkit.click(controls::Image1(0));
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST(HeadlessToolkit, DisabledControlTakesNoClick) {
    HeadlessWindow w;
    int clicks = 0;
    w.toolkit.onClick(controls::Command1, [&](int) { ++clicks; });
    w.toolkit.click(controls::Command1);
    EXPECT_EQ(clicks, 0);
}

TEST(HeadlessToolkit, QueuedActionsRunAtTheirPump) {
    HeadlessWindow w;
    std::vector<int> order;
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
    EXPECT_EQ(w.toolkit.journal(), std::string("box YesNo [") + testing_support::TestProductName +
                                       "] Sure? -> 6\nbox Ok [T] Done -> 1\n");
    EXPECT_THROW(w.toolkit.messageBox("Again?", platform::Buttons::YesNo), platform::UnscriptedQuestion);
}

TEST(HeadlessToolkit, RemovingTheFocusedEntryMovesTheFocus) {
    HeadlessWindow w;
    auto& t = w.toolkit;
    for (const char* e : {"a", "b", "c"}) t.listAppend(controls::List1, e);
    t.clickListEntry(controls::List1, 2);
    t.listRemove(controls::List1, 2);
    EXPECT_EQ(t.listFocused(controls::List1), 1);
    t.listClear(controls::List1);
    EXPECT_EQ(t.listFocused(controls::List1), -1);
}

}  // namespace
