#pragma once

// The window's two caption sets and the language switch on the flag pictures.

#include <optional>
#include <string>
#include <vector>

#include "common/controls.h"
#include "platform/toolkit/toolkit.h"

namespace app {

enum class Language { Italian, English };

// The product's name line in the given language: window caption and title labels once a flag
// has been clicked.
std::string productName(Language language);

// The name line the window shows from the start until a flag is clicked; also the application's
// name in message-box titles.
std::string startupProductName();

// One caption that the switch sets: the control (none for the window's own caption) and its
// text in each language.
struct Caption {
    std::optional<platform::Control> control;
    std::string italian;
    std::string english;

    const std::string& in(Language language) const { return language == Language::Italian ? italian : english; }
};

// The caption table, in the order in which the switch sets it.
const std::vector<Caption>& captionTable();

// What the controls whose captions do not say it are for, as assistive technology announces
// them, in both languages; the others are announced by their captions.
const std::vector<Caption>& accessibleNames();

// Gives the controls of accessibleNames() their names in the given language.
void setAccessibleNames(platform::Toolkit& toolkit, Language language);

// A click on a flag: index 0 sets the Italian captions, any other index the English ones. Only
// the captions of the table change (and, unseen, the names that follow the language).
void Image1_Click(platform::Toolkit& toolkit, int index);

}  // namespace app
