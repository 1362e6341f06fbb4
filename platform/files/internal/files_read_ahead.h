#pragma once

// Folder listings read ahead of a scan, on a thread of their own, so that the disk is read while
// the scan works on what it has. The scan visits a folder, then each of its subfolders' trees in
// listing order; the reader visits them in that same order, a bounded number of folders ahead.
// What the reader hands out is a reading of the folder made a little earlier than the scan's own
// would be; a scan that asks for a folder the reader has not read, or under another pattern,
// reads it itself, so the scan's result never depends on how far the reader got.

#include "platform/internal_only.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/internal/files_host.h"

namespace platform {

// What an enumeration reads of its folder: every name its pattern takes that is not hidden, with
// its kind, in order ("." and ".." among them, as folders).
struct FolderListing {
    std::string folder;  // the pattern's folder part, as given: ends in its separator
    std::string patternName;
    std::vector<std::pair<std::string, host::EntryKind>> entries;
};

// The kind under which an enumeration of patternName records name, just read from folder; none
// for a name it leaves out.
std::optional<host::EntryKind> recordedKind(std::string_view name, std::string_view patternName,
                                            host::OpenFolder* folder);

class ListingReadAhead {
public:
    // Starts reading at root (a folder ending in its separator) under patternName.
    ListingReadAhead(std::string root, std::string patternName);
    ~ListingReadAhead();
    ListingReadAhead(const ListingReadAhead&) = delete;
    ListingReadAhead& operator=(const ListingReadAhead&) = delete;

    // The listing of folder under patternName when the reader has read it, waiting while the
    // reader is at it; none when it has not, or could not open the folder. The listings read
    // before it are dropped: the scan has gone past them.
    std::optional<FolderListing> take(const std::string& folder, const std::string& patternName);

private:
    struct Read {
        std::string folder;
        std::optional<FolderListing> listing;  // none: the folder could not be opened
    };

    // At most this many listings wait for the scan.
    static constexpr std::size_t MostWaiting = 256;

    void run();
    std::optional<FolderListing> readListing(const std::string& folder);

    const std::string patternName_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> toRead_;  // a stack: the next folder in the scan's order on top
    std::deque<Read> waiting_;         // in the order they were read
    std::string reading_;              // the folder being read, empty between two
    bool stopping_ = false;
    std::thread reader_;
};

}  // namespace platform
