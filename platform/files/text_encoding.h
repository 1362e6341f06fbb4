#pragma once

// How a text file's bytes stand for its characters, told from the bytes alone:
// - a UTF-16 byte-order mark (FF FE little endian, FE FF big endian) and an even number of bytes:
//   UTF-16, whatever else the bytes hold;
// - otherwise a NUL byte: not text;
// - otherwise valid UTF-8 throughout (shortest forms, no surrogates, at most U+10FFFF), with its
//   mark EF BB BF or without: UTF-8;
// - anything else: the legacy 8-bit code page (text.h's Characters::CodePage).
// The lines of a file (TextInput) are handed out without the mark, UTF-16 as UTF-8 (a lone
// surrogate as its three-byte form, which is no valid UTF-8 character); TextOutput writes them
// back with the mark, in the encoding the file had.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace platform {

enum class TextEncoding { Utf8, Utf8WithMark, Utf16Le, Utf16Be, CodePage, NotText };

// The encoding of bytes handed in, piece after piece, in order.
class EncodingDetector {
public:
    void add(std::string_view bytes);
    // What the bytes added so far are, as a whole file.
    TextEncoding encoding() const;
    // Whether no bytes added later can make them text (a NUL byte and no UTF-16 mark).
    bool notTextWhatever() const { return nul_ && !(size_ >= 2 && utf16MarkBytes()); }

private:
    bool utf16Mark() const;
    bool utf16MarkBytes() const;  // the first two bytes, whatever the size

    unsigned char first_[3] = {};
    std::uint64_t size_ = 0;
    bool nul_ = false;
    bool validUtf8_ = true;
    // Within a UTF-8 sequence: the bytes still due and the range allowed for the next one.
    unsigned due_ = 0;
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
};

TextEncoding encodingOf(std::string_view wholeFile);

// The characters of a file's lines as TextInput hands them out.
Characters charactersOf(TextEncoding encoding);

// The byte-order mark a file of the encoding begins with; empty for none.
std::string_view markOf(TextEncoding encoding);

bool isUtf16(TextEncoding encoding);

// Whether a file of the encoding is valid UTF-8 throughout, and so is every line of it, whatever
// is put in for its occurrences of a search text (all whole characters).
bool isValidUtf8(TextEncoding encoding);

// Whether lines of the encoding can hold text, in the characters of its lines (charactersOf):
// UTF-16 holds whole characters only, the others any bytes.
bool canHold(TextEncoding encoding, std::string_view text);

// The encoding's name as the log gives it: "UTF-8", "UTF-16 LE", ... and the code page's own
// ("Windows-1252").
std::string encodingName(TextEncoding encoding);

}  // namespace platform
