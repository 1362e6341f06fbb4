/*
 * Holds a snapshot of the search settings; each method here that may change the controls calls
 * read() before returning, so the getters never ask the toolkit.
 */
#include "edit/editor_controls.h"

#include "common/controls.h"
#include "platform/text/text.h"

namespace edit {

EditorControls::EditorControls(platform::Toolkit& toolkit, std::function<void()> beforeBox)
    : toolkit_(toolkit), beforeBox_(std::move(beforeBox)) {
    read();
}

void EditorControls::read() {
    search_ = toolkit_.text(controls::Text1);
    // emplace destroys the old matcher, so a reference from matcher() dies when Text1 changes.
    if (!matcher_ || matcher_->text() != search_) matcher_.emplace(search_);
    replacement_ = toolkit_.text(controls::Text2);
    searchOnly_ = platform::trim(replacement_).empty();
    withConfirmation_ = toolkit_.value(controls::Check1) == 1;
}

bool EditorControls::asksConsent(const std::string& prompt, platform::PromptStretch shown,
                                 const std::string& fullPath) {
    if (beforeBox_) beforeBox_();
    const auto answer = toolkit_.messageBoxAround(prompt, shown, platform::Buttons::YesNo, "File: " + fullPath);
    read();
    return answer == platform::Answer::Yes;
}

void EditorControls::untickConfirmation() {
    toolkit_.setValue(controls::Check1, 0);
    // Without this, withConfirmation() would stay true for the next lines of the file.
    read();
}

}  // namespace edit
