/*
 * Turns the raw reads of a file that begins with an encoding mark into its text without the mark,
 * decoding UTF-16 on the way. The caller supplies readSome, and read calls it until there is
 * something to return or the input has ended. An encoding without a mark gets no object.
 */
#include "platform/files/internal/encoded_input.h"

#include <algorithm>
#include <cstring>

#include "platform/files/internal/files_common.h"
#include "platform/messages/messages.h"

namespace platform {

std::optional<EncodedInput> EncodedInput::of(TextEncoding encoding) {
    if (markOf(encoding).empty()) return std::nullopt;
    return EncodedInput(encoding);
}

EncodedInput::EncodedInput(TextEncoding encoding) : markLeft_(markOf(encoding).size()) {
    if (isUtf16(encoding)) {
        utf16_.emplace(encoding == TextEncoding::Utf16Le ? utf16_text::Order::LittleEndian
                                                         : utf16_text::Order::BigEndian);
    }
}

// Drops what is left of the mark from the front of the count bytes at data: how many it took.
std::size_t EncodedInput::passOverMark(char* data, std::size_t count) {
    // The mark may come split over reads: with 3 bytes of it left and 2 read, both are dropped and
    // 1 is still to go at the next read.
    const auto dropped = std::min(markLeft_, count);
    std::memmove(data, data + dropped, count - dropped);
    markLeft_ -= dropped;
    return dropped;
}

Result<std::size_t> EncodedInput::read(char* to, std::size_t room, const ReadSome& readSome) {
    if (!utf16_) {
        for (;;) {
            auto read = readSome(to, room);
            if (read.failed()) return read;
            if (*read == 0) ended_ = true;
            const auto kept = *read - passOverMark(to, *read);
            // A read that held nothing but the mark must not return zero, which would look like
            // the end, so the loop reads again.
            if (kept > 0 || ended_) return kept;
        }
    }
    // Room for what the bytes read may decode to.
    const auto wanted = (room / 3) * 2;
    // A room of 11 gives wanted 6 and returns zero without reading; a room of 12 gives 8, so 4 raw
    // bytes are asked for at a time if mostOutput allows it.
    if (wanted < 8 || utf16_text::Decoder::mostOutput(wanted - 4) > room) return std::size_t{0};
    decoded_.clear();
    raw_.resize(wanted - 4);
    while (decoded_.empty() && !ended_) {
        auto read = readSome(raw_.data(), raw_.size());
        if (read.failed()) return read;
        if (*read == 0) {
            ended_ = true;
            // Half a unit left over shows only at the end of the input, and it fails the read.
            if (!utf16_->finish(decoded_)) {
                return files_common::makeError(ErrPathFileAccess, platform::messages::HalfAUtf16Unit);
            }
            break;
        }
        const auto bytes = *read - passOverMark(raw_.data(), *read);
        utf16_->decode(std::string_view(raw_.data(), bytes), decoded_);
    }
    std::memcpy(to, decoded_.data(), decoded_.size());
    return decoded_.size();
}

}  // namespace platform
