#include "platform/files/text_encoding.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
constexpr std::uint64_t LowBits = 0x0101010101010101ULL;

// The bytes of the word that are 0 or above 0x7F, by their high bits. The first in memory of
// them is exact: the borrow of a 0 byte flags only bytes after it.
std::uint64_t notPlainAscii(std::uint64_t word) { return (word | (word - LowBits)) & HighBits; }

// How many bytes of the eight lie before the first that notPlainAscii flags (flagged not 0).
std::size_t plainBefore(std::uint64_t flagged) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(flagged)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(flagged)) / 8;
    }
}

constexpr std::size_t BlockSize = 64;

#if defined(__SSE2__)
// Whether the 64 bytes at are text in UTF-8 of one or two bytes a character alone, each whole:
// no NUL byte, and every byte above 0x7F a lead byte C2 to DF right before a continuation byte
// 80 to BF, or that continuation. Most text in Latin scripts is; anything else is told byte by
// byte.
bool shortUtf8Block(const unsigned char* at) {
    std::uint64_t high = 0;
    std::uint64_t lead = 0;
    std::uint64_t continuation = 0;
    std::uint64_t nul = 0;
    const __m128i zero = _mm_setzero_si128();
    // As signed bytes, continuations are -128 to -65 and the leads -62 to -33.
    const __m128i aboveContinuation = _mm_set1_epi8(-65);
    const __m128i belowLead = _mm_set1_epi8(-63);
    const __m128i aboveLead = _mm_set1_epi8(-33);
    for (std::size_t i = 0; i < BlockSize / 16; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
        const auto shift = 16 * i;
        const auto mask = [shift](__m128i flags) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(flags))) << shift;
        };
        high |= mask(bytes);
        nul |= mask(_mm_cmpeq_epi8(bytes, zero));
        continuation |= mask(_mm_cmplt_epi8(bytes, aboveContinuation));
        lead |= mask(_mm_and_si128(_mm_cmpgt_epi8(bytes, belowLead), _mm_cmplt_epi8(bytes, aboveLead)));
    }
    return nul == 0 && high == (lead | continuation) && continuation == (lead << 1) && (lead >> 63) == 0;
}
#else
bool shortUtf8Block(const unsigned char*) { return false; }
#endif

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
    // A block that is not all short UTF-8 is told byte by byte to its end before the next is tried.
    const auto* byBytesUntil = at;
    while (at < end) {
        if (due_ == 0 && validUtf8_ && at >= byBytesUntil && static_cast<std::size_t>(end - at) >= BlockSize) {
            if (shortUtf8Block(at)) {
                at += BlockSize;
                continue;
            }
            byBytesUntil = at + BlockSize;
        }
        // Most text is ASCII: eight bytes at a time while no sequence is open, up to the first
        // byte that is not.
        if (due_ == 0 && end - at >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, at, sizeof word);
            const auto flagged = notPlainAscii(word);
            if (flagged == 0) {
                at += 8;
                continue;
            }
            at += plainBefore(flagged);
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
