#pragma once

// The modal message box. A prompt of any size (a proposed line of megabytes) opens at once and
// fits on the screen: a long prompt is shown in a scrollable read-only area, and only a bounded
// part of a huge one is laid out, with a note of how much was left out. A stretch the user must
// see (the new text of a long line) stays in what is shown, in view and marked.

#include <QString>
#include <QWidget>
#include <optional>
#include <string_view>

#include "platform/toolkit.h"

namespace platform::qt {

// The prompt as shown: CR LF, CR and LF each break a line; very long lines and very long prompts
// are cut, keeping the last line (the question) whole.
QString promptForDisplay(std::string_view prompt);

// The prompt as shown around a stretch that must be seen (given in bytes of the prompt), and where
// that stretch stands in the text shown. A prompt too long to lay out keeps its start, the
// stretch with what surrounds it, and its end; each part left out is named, in Italian, with the
// number of its characters.
struct MarkedPrompt {
    QString text;
    qsizetype markStart = 0;
    qsizetype markLength = 0;
};
MarkedPrompt promptAround(std::string_view prompt, PromptStretch stretch);

// Shows the box over parent (may be null) and waits for the answer: Ok, Yes or No. Closing a
// Yes/No box without choosing answers No. With a stretch to show, a prompt in a scrollable area
// opens scrolled to it and marks it.
Answer runMessageBox(QWidget* parent, const QString& title, std::string_view prompt, Buttons buttons,
                     std::optional<PromptStretch> shown = std::nullopt);

}  // namespace platform::qt
