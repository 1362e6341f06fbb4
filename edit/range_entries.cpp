/*
 * Tells whether a path names a file among a range of List1's entries. The constructor copies the
 * range into a map keyed by the upper-cased last path component, so later changes to the list go
 * unseen. Lookups narrow by that key, then compare path text, then file identity, which also
 * matches differently spelled paths.
 */
#include "edit/range_entries.h"

#include "common/controls.h"
#include "platform/files/file_keeping.h"
#include "platform/text/text.h"

namespace edit {

namespace {

std::string_view namePart(std::string_view path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

// "c/a.txt" and "C\A.TXT" both give "C\A.TXT".
std::string comparablePath(std::string_view path) {
    auto text = platform::toUpper(path);
    for (auto& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

RangeEntries::RangeEntries(const platform::Toolkit& toolkit, const platform::FileSystem& files, int from, int to)
    : files_(files) {
    // The range counts from 1, the list from 0: 0 to 9 over four entries reads indexes 0 to 3.
    const int last = std::min(to, toolkit.listCount(controls::List1));
    for (int n = std::max(from, 1); n <= last; ++n) {
        auto entry = toolkit.listText(controls::List1, n - 1);
        byName_[platform::toUpper(namePart(entry))].push_back(std::move(entry));
    }
}

const std::vector<std::string>* RangeEntries::sameName(std::string_view path) const {
    const auto found = byName_.find(platform::toUpper(namePart(path)));
    return found == byName_.end() ? nullptr : &found->second;
}

bool RangeEntries::holds(const std::string& path) const {
    const auto* entries = sameName(path);
    if (entries == nullptr) return false;
    const auto form = comparablePath(path);
    const auto identity = files_.identity(path);
    for (const auto& entry : *entries) {
        if (comparablePath(entry) == form) return true;
        // Without the first test, two paths that both lack an identity would compare equal.
        if (identity && files_.identity(entry) == identity) return true;
    }
    return false;
}

bool RangeEntries::holdsByAnyName(const std::string& path) const {
    if (holds(path)) return true;
    // The key misses entries with another last component; only a path with other names is worth
    // comparing with every entry.
    if (!platform::hasOtherNames(path)) return false;
    const auto identity = files_.identity(path);
    if (!identity) return false;
    for (const auto& [name, entries] : byName_) {
        for (const auto& entry : entries) {
            if (files_.identity(entry) == identity) return true;
        }
    }
    return false;
}

// An identical duplicate does not count: the other entry must be spelled differently and exist as
// written.
bool RangeEntries::reachesAnotherEntry(const std::string& entry) const {
    if (platform::existsAsWritten(entry)) return false;
    const auto identity = files_.identity(entry);
    const auto* entries = sameName(entry);
    if (!identity || entries == nullptr) return false;
    for (const auto& other : *entries) {
        if (other != entry && platform::existsAsWritten(other) && files_.identity(other) == identity) return true;
    }
    return false;
}

}  // namespace edit
