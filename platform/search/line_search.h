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

}  // namespace platform
