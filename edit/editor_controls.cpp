/*
 * Keeps a converted copy of the window's search text, replacement and confirmation tick, so that
 * editing a line needs no call to the toolkit. Every path that can make the copy stale ends in
 * read(), which takes all three again: construction, a change of characters, an answered box, the
 * unticking. Consent runs the hook before the box, shortens the prompt, shows it, runs the hook
 * after, then reads.
 */
#include "edit/editor_controls.h"

#include "common/controls.h"
#include "platform/messages/messages.h"
#include "platform/text/text.h"
#include "platform/toolkit/shown_prompt.h"

namespace edit {

EditorControls::EditorControls(platform::Toolkit& toolkit, std::function<void()> beforeBox,
                               std::function<void()> afterBox)
    : toolkit_(toolkit), beforeBox_(std::move(beforeBox)), afterBox_(std::move(afterBox)) {
    read();
}

void EditorControls::useCharacters(platform::Characters characters, bool wholeCharacters) {
    characters_ = characters;
    wholeCharacters_ = wholeCharacters;
    read();
}

void EditorControls::read() {
    search_ = platform::fromSystemText(toolkit_.text(controls::Text1), characters_).value_or(std::string());
    // The characters count as well as the text: the same Text1 needs another matcher once the
    // lines' encoding changes.
    if (!matcher_ || matcher_->text() != search_ || matcher_->characters() != characters_) {
        matcher_.emplace(search_, characters_);
    }
    auto typed = toolkit_.text(controls::Text2);
    auto replacement = platform::fromSystemText(typed, characters_);
    holdsReplacement_ = replacement.has_value();
    replacement_ = holdsReplacement_ ? std::move(*replacement) : std::move(typed);
    // A Text2 of three blanks sets search-only mode, yet replacement_ still holds the three
    // blanks.
    searchOnly_ = platform::trim(replacement_).empty();
    withConfirmation_ = toolkit_.value(controls::Check1) == 1;
}

std::string EditorControls::shown(std::string_view text) const { return platform::toSystemText(text, characters_); }

// A huge line would be read through once more only to be found whole.
bool EditorControls::showsAsIs(std::string_view text) const {
    return showsEveryLineAsIs() || platform::isSystemTextAsIs(text, characters_);
}

bool EditorControls::showsEveryLineAsIs() const {
    // Matching characters suffice only for a code page; otherwise a line may hold bytes that form
    // no character, unless wholeCharacters_ rules that out.
    return characters_ == platform::systemCharacters() &&
           (wholeCharacters_ || characters_ == platform::Characters::CodePage);
}

bool EditorControls::asksConsent(const std::vector<std::string_view>& prompt, platform::PromptStretch stretch,
                                 const std::string& fullPath) {
    if (beforeBox_) beforeBox_();
    // The box gets only what it shows of the prompt, in the system's characters: a line is never
    // copied whole.
    const auto shown = platform::shortenedPrompt(prompt, stretch, characters_);
    return answered(shown.text, shown.marked.value_or(platform::PromptStretch{}), fullPath);
}

bool EditorControls::answered(const std::string& prompt, platform::PromptStretch stretch, const std::string& fullPath) {
    const auto answer = toolkit_.messageBoxAround(prompt, stretch, platform::Buttons::YesNo,
                                                  platform::messages::ConfirmationTitle + fullPath);
    if (afterBox_) afterBox_();
    // May reassign search_ and replacement_, so views into them taken before the box must not be
    // used after it.
    read();
    return answer == platform::Answer::Yes;
}

void EditorControls::untickConfirmation() {
    toolkit_.setValue(controls::Check1, 0);
    read();
}

}  // namespace edit
