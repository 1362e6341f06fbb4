#pragma once

// The originals of the files a replace pass changed, kept for that pass in a folder of the
// program folder named by a sequence and the pass's start, "originals-000012-2026-12-22_08-35-12"
// (edit/kept_index.h): each original under its full path below the folder's "files", and an index
// "index.txt" with the pass's texts and one line per file: its path, its kept copy, the facts the
// undo program gives back (mode, owner, group, time) and a mark of what the pass wrote. The
// folders of the five passes of the highest sequences stay; older ones are removed when a pass
// makes its own, so a pass that changes nothing (a search-only pass among them) neither makes a
// folder nor removes one. An older folder is renamed with the prefix "pruned-" when the pass keeps
// its first file, and removed on a thread of its own once the pass is over; one the program left
// so is removed by the next pass that removes any.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_keeping.h"
#include "platform/files/files.h"

namespace keeping {

inline constexpr int KeptPasses = 5;
inline constexpr const char* KeptFolderPrefix = "originals-";
inline constexpr const char* PrunedFolderPrefix = "pruned-";

// What an index line tells of a kept file besides its place: the rewritten file's mode and owner
// with the original's size and time, and what the pass left in the file.
struct KeptFacts {
    platform::FileFacts original;
    platform::ContentMark written;
};

class KeptOriginals {
public:
    // Reads the clock: the folder is named after this moment. The texts go into the index.
    KeptOriginals(const platform::FileSystem& files, std::string programFolder, const std::string& search = {},
                  const std::string& replacement = {});
    // Hands the older passes set aside over for removal.
    ~KeptOriginals();
    KeptOriginals(const KeptOriginals&) = delete;
    KeptOriginals& operator=(const KeptOriginals&) = delete;

    // Keeps backup, which holds the original of listed, as the pass's copy of it: a second name
    // of the backup where the file system allows, otherwise a copy. Called once listed is written
    // and closed: its index line marks what the pass wrote. A file this pass kept already keeps
    // its first original. A failure means the original is not kept. known, where the pass has it,
    // is the index line's facts and mark as the pass knows them from the file's own handle and the
    // bytes it wrote, so neither file is read again for them.
    platform::FileError keep(const std::string& listed, const std::string& backup,
                             const std::optional<KeptFacts>& known = std::nullopt);
    // The pass's folder, made (and older passes set aside) when it is not yet.
    using Result = platform::Result<std::string>;
    Result folder();
    // Makes the index and the names of every copy kept so far durable, on the disk (the pass's
    // folder itself is made so), and the files alongWith too, all at once.
    platform::FileError makeDurable(std::vector<std::string> alongWith = {});
    // What makeDurable would sync, for a caller that syncs it with more; then that it is synced.
    std::vector<std::string> unsyncedFiles() const;
    const std::vector<std::string>& unsyncedFolders() const { return unsynced_; }
    void synced();
    std::string indexPath() const;

private:
    platform::FileError makeFolder();

    std::string programFolder_;
    std::string stamp_;                  // the pass's start, from the clock
    std::string texts_;                  // the index's first lines
    std::string folder_;                 // empty until the first file is kept
    std::vector<std::string> aside_;     // older passes renamed, to be removed
    std::set<std::string> folders_;      // that hold the copies' names, up to the pass's folder
    std::vector<std::string> unsynced_;  // of those, the ones made since the last makeDurable
    bool indexUnsynced_ = false;
};

// Keeps backup as the copy of listed in the pass's folder passFolder, as keep does: where the copy
// is kept.
KeptOriginals::Result keepInPass(const std::string& passFolder, const std::string& listed, const std::string& backup,
                                 const std::optional<KeptFacts>& known = std::nullopt);

}  // namespace keeping
