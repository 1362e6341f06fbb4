#pragma once

// The search over the lines a text file hands out: the file layer reads, this room finds.

#include <functional>
#include <string_view>

#include "platform/files/files.h"

namespace platform {

class CaseBlindMatcher;

// Reads on over the lines of input from here that hold no occurrence of the matcher's text (as
// it finds one in the line), and hands their bytes, line ends included, to passOver in one or
// more pieces of whole lines; stops before the first line that holds one, at the end of the
// file, or when passOver returns false. It may stop earlier, before a line longer than the
// input's buffer, which the next readLine reads whole. A read failure is reported as by
// readLine. An empty text, or one holding CR or LF, is in no line.
FileError skipLinesWithout(TextInput& input, const CaseBlindMatcher& text,
                           const std::function<bool(std::string_view lines)>& passOver);

// A line longer than the input's buffer searched as it is read in pieces, never held whole
// (TextInput::readLineInPieces): where it lies and whether the text occurs in it.
struct SearchedInPieces {
    TextInput::LineInPieces line;
    bool found = false;
};
// Whether the next line can be searched so: longer than the input's buffer, read from its file as
// it is, for a text of 1 to 4096 characters. Reads on to tell.
bool canSearchInPieces(TextInput& input, const CaseBlindMatcher& text);
// Searches it as find would search it whole, letter case ignored. A read failure is reported as
// by readLine.
Result<SearchedInPieces> searchInPieces(TextInput& input, const CaseBlindMatcher& text);

}  // namespace platform
