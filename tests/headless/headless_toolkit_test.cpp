#include <gtest/gtest.h>

#include "tests/support/headless_window.h"

namespace {

using testing_support::HeadlessWindow;

TEST(HeadlessToolkit, OptionButtonsExcludeEachOtherWithinTheirContainer) {
    HeadlessWindow w;
    auto& t = w.toolkit;
    t.click("Option1");
    t.click("Option3(1)");
    EXPECT_EQ(t.value("Option1"), 1);
    EXPECT_EQ(t.value("Option3(1)"), 1);
    t.click("Option2");
    EXPECT_EQ(t.value("Option1"), 0);
    EXPECT_EQ(t.value("Option2"), 1);
    EXPECT_EQ(t.value("Option3(1)"), 1) << "the frame's group is another group";
}

TEST(HeadlessToolkit, ClickReachesTheArrayHandlerWithItsIndex) {
    HeadlessWindow w;
    std::vector<int> seen;
    w.toolkit.onClick("Image1", [&](int index) { seen.push_back(index); });
    w.toolkit.click("Image1(1)");
    w.toolkit.click("Image1(0)");
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST(HeadlessToolkit, DisabledControlTakesNoClick) {
    HeadlessWindow w;
    int clicks = 0;
    w.toolkit.onClick("Command1", [&](int) { ++clicks; });
    w.toolkit.click("Command1");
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
    w.toolkit.answerNextQuestion(platform::Yes);
    EXPECT_EQ(w.toolkit.messageBox("Sure?", platform::Buttons::YesNo), platform::Yes);
    EXPECT_EQ(w.toolkit.messageBox("Done", platform::Buttons::Ok, std::string("T")), platform::Ok);
    EXPECT_EQ(w.toolkit.journal(), std::string("box YesNo [") + testing_support::TestProductName +
                                       "] Sure? -> 6\nbox Ok [T] Done -> 1\n");
    EXPECT_THROW(w.toolkit.messageBox("Again?", platform::Buttons::YesNo), platform::UnscriptedQuestion);
}

TEST(HeadlessToolkit, RemovingTheFocusedEntryMovesTheFocus) {
    HeadlessWindow w;
    auto& t = w.toolkit;
    for (const char* e : {"a", "b", "c"}) t.listAppend("List1", e);
    t.clickListEntry("List1", 2);
    t.listRemove("List1", 2);
    EXPECT_EQ(t.listFocused("List1"), 1);
    t.listClear("List1");
    EXPECT_EQ(t.listFocused("List1"), -1);
}

}  // namespace
