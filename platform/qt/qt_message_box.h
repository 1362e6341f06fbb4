#pragma once

// The modal message box. A prompt of any size (a proposed line of megabytes) opens at once and
// fits on the screen: a long prompt is shown in a scrollable read-only area, and only the part
// shownPrompt keeps of a huge one is laid out. A stretch the user must see (the new text of a long
// line) stays in what is shown, in view and marked.

#include <QString>
#include <QWidget>
#include <optional>
#include <string_view>

#include "platform/toolkit/toolkit.h"

namespace platform::qt {

// Shows the box over parent (may be null) and waits for the answer: Ok, Yes or No. Closing a
// Yes/No box without choosing answers No. With a stretch to show, a prompt in a scrollable area
// opens scrolled to it and marks it.
Answer runMessageBox(QWidget* parent, const QString& title, std::string_view prompt, Buttons buttons,
                     std::optional<PromptStretch> shown = std::nullopt);

}  // namespace platform::qt
