#pragma once

// The names and the index of a folder of kept originals, written by a replace pass and read by
// the undo program.
//
// A folder is named "originals-000012-2026-12-22_08-35-12": a sequence that grows by one with
// every pass that keeps a file, then the pass's start. The sequence, not the clock, orders the
// passes; a name without one (as older versions wrote them) sorts below every name with one.
//
// "index.txt" begins with a line naming its format, then the pass's search and replacement
// texts ("search" or "replacement", a TAB, the text), then one line per kept file, TABs between
// its fields: the mode (octal), owner and group (-1 where the host has none), the original's size
// and modification time, what the pass left in the file (size, modification time and the hash
// of its bytes, in hex), the file's path as its host shows it and the path of its kept copy.
// Times are nanoseconds since 1970. Texts and paths are escaped: "%" and every control byte
// (TAB, CR and LF among them) as "%" and two hex digits ("%09" for a TAB, "%25" for "%"); other
// bytes stay as they are, a Windows path's backslashes too. Every line ends with CR LF.
// A file the pass wrote again (listed twice) has a later line of its own: its mark counts, the
// first line's facts and kept copy stay. An index of the older form has no format line and only the two paths,
// unescaped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_keeping.h"

namespace keeping {

inline constexpr const char* KeptIndexName = "index.txt";
inline constexpr const char* KeptIndexFormat = "tessitore kept originals, format 2";

struct KeptFolderName {
    std::uint64_t sequence = 0;  // 0 for an older name
    std::string stamp;           // "2026-12-22_08-35-12"
    std::string name;
};

// The parts of a folder's name; empty when it is no name of kept originals.
std::optional<KeptFolderName> parseKeptFolderName(std::string_view name);
std::string keptFolderName(std::uint64_t sequence, std::string_view stamp);
// Whether first came before second: by sequence, then (two older names) by name.
bool keptBefore(const KeptFolderName& first, const KeptFolderName& second);

std::string escapeField(std::string_view text);
// Empty when the text holds a "%" that starts no escape of escapeField's.
std::optional<std::string> unescapeField(std::string_view text);

struct KeptEntry {
    std::string path;                             // as the host shows it
    std::string kept;                             // the kept copy's host path
    std::optional<platform::FileFacts> original;  // an older index has neither
    std::optional<platform::ContentMark> written;
};

struct KeptIndex {
    bool olderForm = false;
    std::optional<std::string> search;
    std::optional<std::string> replacement;
    std::vector<KeptEntry> entries;
};

// The first lines of a new index.
std::string keptIndexHeader(std::string_view search, std::string_view replacement);
std::string keptIndexLine(const KeptEntry& entry);

struct ParsedIndex {
    std::optional<KeptIndex> index;
    std::size_t badLine = 0;  // the first line that does not parse (counted from 1)
};
// Reads an index. filesFolder, the host path of the folder's "files", tells the two paths of an
// older line apart where a path holds a TAB.
ParsedIndex parseKeptIndex(std::string_view content, std::string_view filesFolder);

}  // namespace keeping
