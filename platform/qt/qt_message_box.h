#pragma once

// The modal message box. A prompt of any size (a proposed line of megabytes) opens at once and
// fits on the screen: a long prompt is shown in a scrollable read-only area, and only a bounded
// part of a huge one is laid out, with a note of how much was left out.

#include <QString>
#include <QWidget>
#include <string_view>

#include "platform/toolkit.h"

namespace platform::qt {

// The prompt as shown: CR LF, CR and LF each break a line; very long lines and very long prompts
// are cut, keeping the last line (the question) whole.
QString promptForDisplay(std::string_view prompt);

// Shows the box over parent (may be null) and waits for the answer: Ok, Yes or No. Closing a
// Yes/No box without choosing answers No.
Answer runMessageBox(QWidget* parent, const QString& title, std::string_view prompt, Buttons buttons);

}  // namespace platform::qt
