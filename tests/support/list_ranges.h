#pragma once

#include <functional>

#include "platform/toolkit/toolkit.h"

namespace testing_support {

// Checks the whole-range list operations of a toolkit against their contract on List1, which
// must be empty: ranges selected and cleared keep the other flags and the focus, a range outside
// the list changes nothing, the selection reads back whole, and a rebuild leaves exactly its
// entries, none selected or focused. focusEntry gives the entry at a position the focus as a
// user's click does.
void checkListRanges(platform::Toolkit& toolkit, const std::function<void(int position)>& focusEntry);

}  // namespace testing_support
