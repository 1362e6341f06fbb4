#pragma once

// What a reader ahead of a pass (files_content_ahead.h) does with a file read whole: tells its
// encoding, turns its bytes into its lines as TextInput hands them out, and searches them for the
// pass's text in their characters.

#include "platform/internal_only.h"

#include <optional>
#include <string_view>

#include "platform/files/files_content_ahead.h"
#include "platform/text/text.h"

namespace platform {

class AheadSearch {
public:
    // text: in the system's code page. Shared by the readers.
    explicit AheadSearch(std::string_view text);

    // file.bytes as read: sets its encoding, its bytes as lines, what was searched and where it
    // was found first.
    void prepare(AheadFile& file) const;

private:
    static CaseBlindMatcher matcherFor(std::string_view text, Characters characters);

    CaseBlindMatcher utf8_;
    CaseBlindMatcher codePage_;
};

}  // namespace platform
