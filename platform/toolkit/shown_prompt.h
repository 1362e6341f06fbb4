#pragma once

// How much of a long prompt a box shows: one rule for every toolkit, and for the core, which
// hands a box a prompt it has shortened already, so a line of any size is never copied whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"
#include "platform/toolkit/toolkit.h"

namespace platform {

// What stands where a prompt leaves text out: three plain dots, which every code page has, so
// each toolkit shows the same notes.
inline constexpr std::string_view Ellipsis = "...";

// A prompt as a box shows it, in the system's code page. Lines are broken by LF alone.
struct ShownPrompt {
    std::string text;
    // Where the stretch to be seen stands in text, in bytes; none for a plain prompt.
    std::optional<PromptStretch> marked;
};

// The prompt as a box shows it. CR LF, a lone CR and LF each break a line. A plain prompt keeps
// the first 10,000 characters of each line and its whole last line (the question), and at most
// about 100,000 characters in all; around a stretch, a prompt longer than 10,000 characters keeps
// its first 300, the stretch's ends (3,000 characters each) with 2,000 on each side, and its last
// 300. Each part left out is named in the system's language with the number of its characters:
// "... [altri 123 caratteri non mostrati]" at a line's end, " ... [123 caratteri non mostrati] ... "
// between two parts kept. Cuts fall on character boundaries of the system's code page.
ShownPrompt shortenedPrompt(std::string_view prompt, std::optional<PromptStretch> stretch = std::nullopt);

// The same around a stretch for a prompt given as pieces laid end to end, in the characters
// given (each piece made of whole characters), without joining them: only what the box keeps is
// copied, and turned into the system's code page. The stretch is in bytes of the whole prompt.
ShownPrompt shortenedPrompt(const std::vector<std::string_view>& pieces, PromptStretch stretch,
                            Characters characters = systemCharacters());

}  // namespace platform
