#pragma once

// The entries of a pass's range, so the pass can tell when one of its own files (the log, a
// backup) or a case-blind lookup would land on a file of the range.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/files.h"
#include "platform/toolkit/toolkit.h"

namespace edit {

// A path as the system compares paths: "/" and "\" alike, letter case ignored.
std::string comparablePath(std::string_view path);

class RangeEntries {
public:
    // The entries of List1 numbered from to to (counting from 1), as listed.
    RangeEntries(const platform::Toolkit& toolkit, const platform::FileSystem& files, int from, int to);

    // Whether path names an entry of the range: spelled alike by the system's rules, or the same
    // existing file under its own name reached by another way (a linked folder, "." and "..").
    bool holds(const std::string& path) const;
    // The same, and also when path is a link to, or another name (a hard link) of, the file of any
    // entry: only such a path costs a look at every entry's file.
    bool holdsByAnyName(const std::string& path) const;

    // Whether entry names no file as written, yet reaches by another letter case a file that
    // another entry of the range names as written: that file is that entry's, not this one's.
    bool reachesAnotherEntry(const std::string& entry) const;

private:
    // The entries whose name part is path's without regard to letter case.
    const std::vector<std::string>* sameName(std::string_view path) const;

    const platform::FileSystem& files_;
    std::unordered_map<std::string, std::vector<std::string>> byName_;  // by upper-cased name part
};

}  // namespace edit
