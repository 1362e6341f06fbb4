#include "platform/files/text_encoding.h"

#include <cstring>

namespace platform {

namespace {

constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
constexpr std::uint64_t LowBits = 0x0101010101010101ULL;

// The high bit of a byte that is 0 or above 0x7F is set (and maybe some others, after a 0).
std::uint64_t notPlain(std::uint64_t word) { return (word | (word - LowBits)) & HighBits; }

// The first of the bytes from at on that may be 0 or above 0x7F: 32 bytes at a time, then 8,
// so a file of plain text is told at the speed of memory.
const unsigned char* pastPlainAscii(const unsigned char* at, const unsigned char* end) {
    constexpr std::size_t Words = 4;
    constexpr std::size_t Block = Words * sizeof(std::uint64_t);
    for (; static_cast<std::size_t>(end - at) >= Block; at += Block) {
        std::uint64_t words[Words];
        std::memcpy(words, at, Block);
        if ((notPlain(words[0]) | notPlain(words[1]) | notPlain(words[2]) | notPlain(words[3])) != 0) break;
    }
    for (; static_cast<std::size_t>(end - at) >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        if (notPlain(word) != 0) break;
    }
    return at;
}

}  // namespace

void EncodingDetector::add(std::string_view bytes) {
    const bool markSeen = size_ >= 2 && utf16MarkBytes();
    for (std::size_t i = 0; i < bytes.size() && size_ + i < 3; ++i) {
        first_[size_ + i] = static_cast<unsigned char>(bytes[i]);
    }
    // Behind a UTF-16 mark only the number of bytes counts, and a NUL byte for an odd number (no
    // UTF-8 begins with FF or FE).
    if (markSeen || (size_ + bytes.size() >= 2 && utf16MarkBytes())) {
        size_ += bytes.size();
        validUtf8_ = false;
        nul_ = nul_ || std::memchr(bytes.data(), 0, bytes.size()) != nullptr;
        return;
    }
    size_ += bytes.size();
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = at + bytes.size();
    while (at < end) {
        // Most text is ASCII, stepped over while no sequence is open.
        if (due_ == 0) {
            at = pastPlainAscii(at, end);
            if (at == end) break;
        }
        const unsigned char byte = *at++;
        if (byte == 0) nul_ = true;
        if (!validUtf8_) {
            // Only a NUL byte can tell more.
            if (nul_) return;
            const auto* nul = static_cast<const unsigned char*>(std::memchr(at, 0, static_cast<std::size_t>(end - at)));
            nul_ = nul != nullptr;
            return;
        }
        if (due_ > 0) {
            if (byte < low_ || byte > high_) validUtf8_ = false;
            low_ = 0x80;
            high_ = 0xBF;
            --due_;
            continue;
        }
        if (byte < 0x80) continue;
        if (byte >= 0xC2 && byte <= 0xDF) {
            due_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            due_ = 2;
            if (byte == 0xE0) low_ = 0xA0;   // no overlong forms
            if (byte == 0xED) high_ = 0x9F;  // no surrogates
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            due_ = 3;
            if (byte == 0xF0) low_ = 0x90;
            if (byte == 0xF4) high_ = 0x8F;  // nothing above U+10FFFF
        } else {
            validUtf8_ = false;
        }
    }
}

bool EncodingDetector::utf16MarkBytes() const {
    return (first_[0] == 0xFF && first_[1] == 0xFE) || (first_[0] == 0xFE && first_[1] == 0xFF);
}

bool EncodingDetector::utf16Mark() const { return size_ >= 2 && size_ % 2 == 0 && utf16MarkBytes(); }

TextEncoding EncodingDetector::encoding() const {
    if (utf16Mark()) return first_[0] == 0xFF ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
    if (nul_) return TextEncoding::NotText;
    if (!validUtf8_ || due_ > 0) return TextEncoding::CodePage;
    return size_ >= 3 && first_[0] == 0xEF && first_[1] == 0xBB && first_[2] == 0xBF ? TextEncoding::Utf8WithMark
                                                                                     : TextEncoding::Utf8;
}

TextEncoding encodingOf(std::string_view wholeFile) {
    EncodingDetector detector;
    detector.add(wholeFile);
    return detector.encoding();
}

Characters charactersOf(TextEncoding encoding) {
    return encoding == TextEncoding::CodePage ? Characters::CodePage : Characters::Utf8;
}

std::string_view markOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8WithMark: return "\xEF\xBB\xBF";
    case TextEncoding::Utf16Le: return "\xFF\xFE";
    case TextEncoding::Utf16Be: return "\xFE\xFF";
    default: return {};
    }
}

bool canHold(TextEncoding encoding, std::string_view text) {
    return !isUtf16(encoding) || isWholeCharacters(text, Characters::Utf8);
}

std::string encodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf8WithMark: return "UTF-8 (BOM)";
    case TextEncoding::Utf16Le: return "UTF-16 LE";
    case TextEncoding::Utf16Be: return "UTF-16 BE";
    case TextEncoding::CodePage: return codePageName();
    case TextEncoding::NotText: break;
    }
    return "-";
}

bool isValidUtf8(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8WithMark;
}

bool isUtf16(TextEncoding encoding) { return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be; }

}  // namespace platform
