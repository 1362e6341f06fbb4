#pragma once

// The controls the line editor reads and writes: Text1, Text2 and Check1.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"
#include "platform/toolkit/toolkit.h"

namespace edit {

// Text1, Text2 and Check1 as the window holds them, read when made and read again after every
// message box the editor shows and after its own unticking of Check1. Between those moments the
// values cannot change: while a pass runs no event reaches the window except through the pass's
// own modal boxes, so a value read once stays right until the next box. One reader serves a whole
// file of a pass; the editor makes one per line when called without one.
class EditorControls {
public:
    // beforeBox, when given, runs before every box is shown (a pass hands its log to the system),
    // afterBox once it is answered.
    explicit EditorControls(platform::Toolkit& toolkit, std::function<void()> beforeBox = {},
                            std::function<void()> afterBox = {});

    // From here on the lines edited are in these characters (a file's, text.h): the texts below
    // are Text1 and Text2 in them, and what a box shows of a line is in the system's code page.
    // Until told, they are the system's. wholeCharacters: every line to come is known to be whole
    // characters (its file is valid UTF-8 throughout), so none is looked at again to be shown.
    void useCharacters(platform::Characters characters, bool wholeCharacters = false);
    platform::Characters characters() const { return characters_; }

    // Text1 and Text2 exactly as typed, blanks included, in the characters of the lines. A Text1
    // they cannot hold is searched as the empty text, which matches nothing; a Text2 they cannot
    // hold is kept as typed, and holdsReplacement tells.
    const std::string& search() const { return search_; }
    const std::string& replacement() const { return replacement_; }
    bool holdsReplacement() const { return holdsReplacement_; }
    // The search for Text1, made again only when Text1 changes.
    const platform::CaseBlindMatcher& matcher() const { return *matcher_; }
    // Search-only mode: Text2 without the blanks at both ends is empty.
    bool searchOnly() const { return searchOnly_; }
    // Confirmation is on when Check1 is ticked (value 1).
    bool withConfirmation() const { return withConfirmation_; }

    // A Yes/No box titled "File: " followed by fullPath, which keeps the stretch shown of the
    // prompt in view, the text found or put in; true when the answer is Yes. The prompt is given
    // as pieces laid end to end, in the characters of the lines, and the stretch in its bytes.
    bool asksConsent(const std::vector<std::string_view>& prompt, platform::PromptStretch shown,
                     const std::string& fullPath);
    // A text in the characters of the lines as the system's code page shows it (text.h's
    // toSystemText): what the log and the boxes show of a line.
    std::string shown(std::string_view text) const;
    // Whether shown gives text back as it is.
    bool showsAsIs(std::string_view text) const;
    // Whether it does so for every line to come, whatever it holds.
    bool showsEveryLineAsIs() const;
    void untickConfirmation();

private:
    void read();
    bool answered(const std::string& prompt, platform::PromptStretch stretch, const std::string& fullPath);

    platform::Toolkit& toolkit_;
    std::function<void()> beforeBox_;
    std::function<void()> afterBox_;
    std::string search_;
    std::optional<platform::CaseBlindMatcher> matcher_;
    std::string replacement_;
    platform::Characters characters_ = platform::systemCharacters();
    bool wholeCharacters_ = false;
    bool holdsReplacement_ = true;
    bool searchOnly_ = true;
    bool withConfirmation_ = false;
};

}  // namespace edit
