#pragma once

// The bytes of a file in its encoding as the line reader hands its lines out (text_encoding.h):
// its mark passed over and UTF-16 decoded into UTF-8, whatever the reads give at a time (a read
// may end inside a unit or between the halves of a pair).

#include "platform/internal_only.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/files/file_error.h"
#include "platform/files/internal/utf16_text.h"
#include "platform/files/text_encoding.h"

namespace platform {

class EncodedInput {
public:
    // Reads up to count bytes of the file into to: how many, 0 at its end.
    using ReadSome = std::function<Result<std::size_t>(char* to, std::size_t count)>;

    // None where the bytes are handed out as they are (UTF-8 without a mark, the code page).
    static std::optional<EncodedInput> of(TextEncoding encoding);

    // Fills some of the room at to: how many bytes, 0 at the end of the file (ended() then tells)
    // or when the room is too small for what a read may give. Half a UTF-16 unit left at the end
    // is a failure.
    Result<std::size_t> read(char* to, std::size_t room, const ReadSome& readSome);
    bool ended() const { return ended_; }

private:
    explicit EncodedInput(TextEncoding encoding);
    std::size_t passOverMark(char* data, std::size_t count);

    std::size_t markLeft_ = 0;
    std::optional<utf16_text::Decoder> utf16_;
    std::string raw_;
    std::string decoded_;
    bool ended_ = false;
};

}  // namespace platform
