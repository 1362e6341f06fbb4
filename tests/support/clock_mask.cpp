/*
 * Copies a text from left to right, putting a mark where a whole date or time stands and keeping
 * other characters. At each position maskClock tries a date, then a time, and accepts one only if
 * no digit touches it on either side. The field checks rest on number, whose -1 for a non-digit or
 * a text too short fails their range tests.
 */
#include "tests/support/clock_mask.h"

#include <cstddef>

namespace testing_support {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by the digits at text[at, at + count), or -1 when one of them is not a digit.
int number(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool separatorAt(std::string_view text, std::size_t at, char separator) {
    return at < text.size() && text[at] == separator;
}

// Two-digit, two-digit, four-digit fields, "-" between: a month 01-12 and a day 01-31.
bool dateAt(std::string_view text, std::size_t at) {
    // In "03-15-2024" the month is at 0, the day at 3 and the year at 6. Days are not checked
    // against the month, so 02-31 passes.
    const int month = number(text, at, 2);
    const int day = number(text, at + 3, 2);
    return month >= 1 && month <= 12 && separatorAt(text, at + 2, '-') && day >= 1 && day <= 31 &&
           separatorAt(text, at + 5, '-') && number(text, at + 6, 4) >= 0;
}

// Three two-digit fields, ":" between: 00-23, 00-59, 00-59.
bool timeAt(std::string_view text, std::size_t at) {
    const int hours = number(text, at, 2);
    const int minutes = number(text, at + 3, 2);
    const int seconds = number(text, at + 6, 2);
    return hours >= 0 && hours <= 23 && separatorAt(text, at + 2, ':') && minutes >= 0 && minutes <= 59 &&
           separatorAt(text, at + 5, ':') && seconds >= 0 && seconds <= 59;
}

constexpr std::size_t DateLength = 10;
constexpr std::size_t TimeLength = 8;

}  // namespace

std::string maskClock(std::string_view text, ClockMarks marks) {
    std::string masked;
    masked.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        // Looks at the source text, not at the masked copy. In "112:30:45" the time starting at
        // the second digit is refused because a digit precedes it.
        const bool fieldStart = at == 0 || !isDigit(text[at - 1]);
        const auto endsField = [&](std::size_t length) {
            // Refuses "12:30:456", where the eight characters match but a digit follows.
            return at + length == text.size() || !isDigit(text[at + length]);
        };
        if (fieldStart && dateAt(text, at) && endsField(DateLength)) {
            masked += marks.date;
            at += DateLength;
        } else if (fieldStart && timeAt(text, at) && endsField(TimeLength)) {
            masked += marks.time;
            at += TimeLength;
        } else {
            masked += text[at++];
        }
    }
    return masked;
}

}  // namespace testing_support
