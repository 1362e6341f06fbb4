#pragma once

// Folder listings read ahead of a scan, on threads of their own, so that the disk is read while
// the scan works on what it has. The scan visits a folder, then each of its subfolders' trees in
// listing order; the readers take up the folders they know of in that same order, each reading
// a folder of its own, a bounded number of folders ahead. What a reader hands out is a reading of
// the folder made a little earlier than the scan's own would be; a scan that asks for a folder
// the readers do not know of, or under another pattern, reads it itself, so the scan's result
// never depends on how far the readers got.

#include "platform/internal_only.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/files/internal/files_host.h"

namespace platform {

// What an enumeration reads of its folder: every name its pattern takes that is not hidden, with
// its kind, in order ("." and ".." among them, as folders). The names are kept one after the
// other in one text, so that a listing costs a few allocations, not one a name.
class FolderListing {
public:
    FolderListing() = default;
    FolderListing(std::string folderPart, std::string namePart)
        : folder(std::move(folderPart)), patternName(std::move(namePart)) {}

    // Empties it for another folder, keeping its room.
    void reuseFor(const std::string& folderPart, const std::string& namePart);
    void add(std::string_view name, host::EntryKind kind);
    std::size_t size() const { return ends_.size(); }
    std::string_view name(std::size_t position) const;
    host::EntryKind kind(std::size_t position) const { return ends_[position].kind; }

    std::string folder;  // the pattern's folder part, as given: ends in its separator
    std::string patternName;

private:
    struct End {
        std::size_t end;  // where the name ends in names_
        host::EntryKind kind;
    };
    std::string names_;
    std::vector<End> ends_;
};

// The kind under which an enumeration of patternName records name, just read from folder; none
// for a name it leaves out.
std::optional<host::EntryKind> recordedKind(std::string_view name, std::string_view patternName,
                                            host::OpenFolder* folder);

class ListingReadAhead {
public:
    // Starts readers (at least one) reading at root (a folder ending in its separator) under
    // patternName.
    ListingReadAhead(std::string root, std::string patternName, unsigned readers = defaultReaders());
    ~ListingReadAhead();
    ListingReadAhead(const ListingReadAhead&) = delete;
    ListingReadAhead& operator=(const ListingReadAhead&) = delete;

    // The listing of folder under patternName when a reader has read it, waiting while one reads
    // it or is about to; none when the readers do not know of the folder, or could not open it.
    // The folders that come before it in the scan's order are dropped: the scan has gone past
    // them.
    std::optional<FolderListing> take(const std::string& folder, const std::string& patternName);

    // Gives back a listing the scan is done with, so that its room serves a reader again. Called
    // only by the thread that takes, as take is: the listing goes to the readers at the next take.
    void recycle(FolderListing listing);

    // The readers a scan starts: the cores but one, and no more than were measured to pay.
    static unsigned defaultReaders();

private:
    // Where a folder comes in the scan's order: its position among its parent's subfolders,
    // after those of each folder above it up to the root. The scan visits folders in the
    // lexicographic order of their places.
    using Place = std::vector<std::uint32_t>;

    // A folder taken up by a reader: being read, or read and waiting for the scan.
    struct Ahead {
        std::string path;
        bool read = false;
        std::optional<FolderListing> listing;  // once read; none: it could not be opened
    };

    // At most this many folders are being read or wait for the scan, the one it waits for aside.
    static constexpr std::size_t MostAhead = 256;
    // Readers that wait for room are woken once this much of it is free, not at every folder the
    // scan takes: each wake costs the scan a call to the system.
    static constexpr std::size_t RoomToWakeFor = 32;
    // At most this many listings given back wait to be read into.
    static constexpr std::size_t MostSpare = 16;

    void run();
    // Whether a reader may take up the first folder still to read: there is room, or the scan
    // waits for it.
    bool mayTakeUp() const;
    void dropBefore(const Place& place);
    // Gives the listing of a folder read to the scan, and makes its subfolders known.
    void handOver(const Place& place, std::optional<FolderListing> listing,
                  std::vector<std::pair<Place, std::string>>& subfolders);
    // What is spent is freed by a reader, outside the lock: the memory is the reader's, and a
    // thread that frees another's memory waits for it.
    void freeSpent(std::unique_lock<std::mutex>& lock);
    // Wakes readers for that many folders to take up, no more than wait.
    void wakeReaders(std::size_t folders);
    // Wakes the readers that wait for room once there is room enough.
    void wakeReadersForRoom();
    std::optional<FolderListing> readListing(const std::string& folder, FolderListing listing) const;

    const std::string patternName_;
    mutable std::mutex mutex_;
    // Each side is woken only when there is something for it: a reader when a folder to take up
    // or room comes, the scan when it waits and a folder is handed over.
    std::condition_variable readersWake_;
    std::condition_variable scanWakes_;
    unsigned idleReaders_ = 0;
    bool readersWantRoom_ = false;
    bool scanWaits_ = false;
    // Every folder known and not yet taken by the scan is in one of these two, in the scan's order.
    std::map<Place, std::string> toRead_;
    std::map<Place, Ahead> ahead_;
    std::unordered_map<std::string, Place> places_;  // the place of each of them, by path
    // Folders the scan has taken or gone past, and listings it gave back.
    struct Spent {
        std::vector<std::map<Place, std::string>::node_type> toRead;
        std::vector<std::map<Place, Ahead>::node_type> ahead;
        std::vector<std::unordered_map<std::string, Place>::node_type> places;
        bool empty() const { return toRead.empty() && ahead.empty() && places.empty(); }
        void clear() {
            toRead.clear();
            ahead.clear();
            places.clear();
        }
    };
    Spent spent_;
    std::vector<FolderListing> spare_;
    std::vector<FolderListing> givenBack_;  // the taking thread's own, not under the lock
    std::optional<Place> awaited_;          // the folder still to read that the scan waits for
    std::size_t takenUp_ = 0;
    bool stopping_ = false;
    bool failed_ = false;  // a reader failed: the scan reads every folder itself
    std::vector<std::thread> readers_;
};

}  // namespace platform
