#pragma once

// The rules of the load that need no window and no file system: the start folder taken from the
// input folder text, and the extension rule that tells which file names are listed.

#include <string>
#include <string_view>

namespace filelist {

// The folder the load scans for the text of the input folder box: trimmed of blanks, "c:\" when
// that leaves nothing, then shortened by one character as long as any of its last three
// characters is "*" ("C:\docs\*.*" gives "C:\docs\", "*.*" gives an empty text).
std::string startFolder(std::string_view text);

// Whether file names match the extension box's text. A name's extension part is everything after
// its first ".", trimmed and upper-cased; it must equal the box's text trimmed and upper-cased or,
// when that text is exactly "*", be one of TXT, DOC, BAS, RTF and INI. A name without "." and a
// blank box match nothing. A scan tests many names against the box's text: the text's trimmed,
// upper-cased form is worked out again only when the text differs from the last one.
class ExtensionRule {
public:
    bool matches(std::string_view name, std::string_view extension);

private:
    std::string extension_;
    std::string wanted_;  // extension_ trimmed and upper-cased
};

}  // namespace filelist
