#pragma once

// Expected logs without the clock: every date the file layer writes (mm-dd-yyyy) and every time
// (hh:mm:ss, 24-hour clock) in a text put as a fixed mark, so a whole log compares as text.

#include <string>
#include <string_view>

namespace testing_support {

struct ClockMarks {
    std::string_view date = "mm-dd-yyyy";
    std::string_view time = "hh:mm:ss";
};

// The text with each date and each time replaced by its mark. A reading out of range (month 13,
// day 32, hour 24, minute or second 60) is left as it is, so the comparison shows it.
std::string maskClock(std::string_view text, ClockMarks marks = {});

}  // namespace testing_support
