/*
 * Runs one fixed sequence of list operations on a toolkit and compares the flags, focus and texts
 * after each stage. The steps share the list's state, so their order matters: each expected value
 * builds on what the earlier calls left.
 */
#include "tests/support/list_ranges.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/controls.h"

namespace testing_support {

namespace {

// Reads the flags through the single-entry call, as a check on listSelection, which returns them
// all at once.
std::vector<bool> flagsOneByOne(const platform::Toolkit& toolkit) {
    std::vector<bool> flags;
    for (int i = 0; i < toolkit.listCount(controls::List1); ++i)
        flags.push_back(toolkit.listSelected(controls::List1, i));
    return flags;
}

}  // namespace

void checkListRanges(platform::Toolkit& toolkit, const std::function<void(int position)>& focusEntry) {
    const auto list = controls::List1;
    for (int i = 0; i < 8; ++i) toolkit.listAppend(list, "\\data\\file" + std::to_string(i) + ".txt");
    focusEntry(1);
    const std::vector<bool> focusedOnly{false, true, false, false, false, false, false, false};
    // A mismatch here ends the function, since the later expectations all start from entry 1 alone
    // being selected.
    ASSERT_EQ(flagsOneByOne(toolkit), focusedOnly);

    toolkit.listSetRangeSelected(list, 2, 5, true);
    EXPECT_EQ(flagsOneByOne(toolkit), (std::vector<bool>{false, true, true, true, true, true, false, false}));
    // Entries 1 to 5 are selected by now; clearing 3 and 4 leaves 1, 2 and 5.
    toolkit.listSetRangeSelected(list, 3, 4, false);
    const std::vector<bool> afterBoth{false, true, true, false, false, true, false, false};
    EXPECT_EQ(flagsOneByOne(toolkit), afterBoth);
    EXPECT_EQ(toolkit.listSelection(list), afterBoth);
    EXPECT_EQ(toolkit.listFocused(list), 1) << "the focus stays where it was";

    toolkit.listSetRangeSelected(list, 4, 3, true);
    EXPECT_EQ(toolkit.listSelection(list), afterBoth) << "a range with last below first changes nothing";
    // With eight entries the last position is 7. Both ranges lie partly inside the list, so a
    // toolkit that worked up to the bad position would show it: 6 and 7 would become selected, or
    // 1 and 2 cleared.
    EXPECT_THROW(toolkit.listSetRangeSelected(list, 6, 8, true), std::out_of_range);
    EXPECT_THROW(toolkit.listSetRangeSelected(list, -1, 2, false), std::out_of_range);
    EXPECT_EQ(toolkit.listSelection(list), afterBoth) << "a range outside the list changes nothing";

    toolkit.listSetRangeSelected(list, 0, 7, true);
    EXPECT_EQ(toolkit.listSelection(list), std::vector<bool>(8, true));
    toolkit.listSetRangeSelected(list, 0, 7, false);
    EXPECT_EQ(toolkit.listSelection(list), std::vector<bool>(8, false));

    // The byte E9 before a dot is not valid UTF-8, so a lossy conversion would show, and the
    // repeated name must stay two entries.
    const std::vector<std::string> rebuilt{"\\data\\caf\xe9.txt", "\\data\\b.txt", "\\data\\b.txt"};
    // Selects the positions the rebuilt entries will take, so that a flag carried over by the
    // rebuild would be seen.
    toolkit.listSetRangeSelected(list, 0, 3, true);
    toolkit.listReplace(list, rebuilt);
    std::vector<std::string> texts;
    for (int i = 0; i < toolkit.listCount(list); ++i) texts.push_back(toolkit.listText(list, i));
    EXPECT_EQ(texts, rebuilt) << "the bytes of every entry come back";
    EXPECT_EQ(toolkit.listSelection(list), std::vector<bool>(3, false));
    EXPECT_EQ(toolkit.listFocused(list), -1);
    toolkit.listReplace(list, {});
    EXPECT_EQ(toolkit.listCount(list), 0);
}

}  // namespace testing_support
