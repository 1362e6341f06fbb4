/*
 * Gets a file's bytes ready for searching and notes where the text first occurs in them. The
 * constructor builds two matchers for one text, one for each set of characters, and prepare picks
 * between them by the encoding it detects. The order matters: encoding first, then decoding or
 * dropping the mark, then the search, so firstOccurrence counts in the converted bytes and not in
 * those on the disk.
 */
#include "platform/files/internal/ahead_text.h"

#include <algorithm>

#include "platform/files/internal/utf16_text.h"
#include "platform/files/text_encoding.h"

namespace platform {

AheadSearch::AheadSearch(std::string_view text)
    : utf8_(matcherFor(text, Characters::Utf8)), codePage_(matcherFor(text, Characters::CodePage)) {}

// A text the characters cannot hold is in no file of them: it is searched as the empty text.
CaseBlindMatcher AheadSearch::matcherFor(std::string_view text, Characters characters) {
    return CaseBlindMatcher(fromSystemText(text, characters).value_or(std::string()), characters);
}

void AheadSearch::prepare(AheadFile& file) const {
    auto& bytes = file.bytes;
    file.encoding = encodingOf(std::string_view(bytes.data(), bytes.size()));
    // What is not text keeps its bytes as they were, and neither searched nor firstOccurrence is
    // set here.
    if (file.encoding == TextEncoding::NotText) return;
    const auto mark = markOf(file.encoding).size();
    if (isUtf16(file.encoding)) {
        utf16_text::Decoder decoder(file.encoding == TextEncoding::Utf16Le ? utf16_text::Order::LittleEndian
                                                                           : utf16_text::Order::BigEndian);
        std::string lines;
        // Only a starting size: lines grows when the text decodes to more bytes than it came from.
        lines.reserve(bytes.size());
        decoder.decode(std::string_view(bytes.data() + mark, bytes.size() - mark), lines);
        // Detection counted an even number of bytes: no half unit is left.
        static_cast<void>(decoder.finish(lines));
        bytes.assign(lines.begin(), lines.end());
    } else if (mark > 0) {
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(mark));
    }
    const auto& search = charactersOf(file.encoding) == Characters::Utf8 ? utf8_ : codePage_;
    // Stored also when nothing is found, so the result tells which form of the text was looked
    // for.
    file.searched = search.text();
    if (const auto match = search.find(std::string_view(bytes.data(), bytes.size()))) {
        file.firstOccurrence = match->start;
    }
}

}  // namespace platform
