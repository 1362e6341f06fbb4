#include "platform/files/internal/files_read_ahead.h"

#include <algorithm>

#include "platform/files/internal/ahead_pace.h"
#include "platform/files/internal/files_common.h"
#include "platform/text/text.h"

namespace platform {

namespace fc = files_common;
using ahead_pace::Step;

// Why the scan never waits for ever. It waits only for the folder the reader is reading, which
// ends, or for the folder the reader reads next; before waiting for that one it drops every
// listing waiting, and the reader's only wait is for room among those, so it takes the folder up
// at once. A listing is handed over as soon as it is read, and the scan is woken. A reader that
// fails leaves nothing to wait for. One lock guards it all; no thread holds it while it reads.

std::optional<host::EntryKind> recordedKind(std::string_view name, std::string_view patternName,
                                            host::OpenFolder* folder) {
    if (!fc::matchesPattern(name, patternName)) return std::nullopt;
    if (fc::isDotOrDotDot(name)) return host::EntryKind::Folder;
    if (host::isHiddenName(name)) return std::nullopt;
    // A system path cannot spell a name holding "\": it would name another entry.
    if (findCharacter(name, '\\') != std::string_view::npos) return std::nullopt;
    return host::lastKind(folder);
}

ListingReadAhead::ListingReadAhead(std::string root, std::string patternName)
    : patternName_(std::move(patternName)), reading_(std::move(root)) {
    reader_ = std::thread([this] {
        try {
            run();
        } catch (...) {
            // Out of memory, say: the reader stops and the scan reads every folder itself.
            const std::lock_guard lock(mutex_);
            reading_.clear();
            toRead_.clear();
            changed_.notify_all();
        }
    });
}

ListingReadAhead::~ListingReadAhead() {
    ahead_pace::at(Step::Stopping, 0);
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

std::optional<FolderListing> ListingReadAhead::take(const std::string& folder, const std::string& patternName) {
    if (patternName != patternName_) return std::nullopt;
    std::unique_lock lock(mutex_);
    bool told = false;
    for (;;) {
        const auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                        [&folder](const Read& read) { return read.folder == folder; });
        if (found != waiting_.end()) {
            auto listing = std::move(found->listing);
            waiting_.erase(waiting_.begin(), found + 1);
            lock.unlock();
            changed_.notify_all();
            return listing;
        }
        const bool beingRead = reading_ == folder;
        if (!beingRead && (toRead_.empty() || toRead_.back() != folder)) break;
        if (!beingRead) {
            // Next to be read: what was read before it, the scan has gone past.
            waiting_.clear();
            changed_.notify_all();
        }
        if (!told) {
            // Told outside the lock; then all is looked at again before the wait.
            told = true;
            lock.unlock();
            ahead_pace::at(Step::CallerWaits, 0);
            lock.lock();
            continue;
        }
        changed_.wait(lock);
    }
    // Not read and not being read: the reader is behind the scan, or off its way. What it has
    // read is of no more use either way.
    waiting_.clear();
    lock.unlock();
    changed_.notify_all();
    return std::nullopt;
}

void ListingReadAhead::run() {
    std::unique_lock lock(mutex_);
    for (std::size_t taken = 0;; ++taken) {
        if (reading_.empty()) {
            lock.unlock();
            ahead_pace::at(Step::Idle, taken);
            lock.lock();
            changed_.wait(lock, [this] { return stopping_ || (!toRead_.empty() && waiting_.size() < MostWaiting); });
            if (stopping_) break;
            reading_ = std::move(toRead_.back());
            toRead_.pop_back();
        }
        if (stopping_) break;
        // Only the reader changes reading_ while it is not empty.
        const auto& folder = reading_;
        lock.unlock();
        ahead_pace::at(Step::Reading, taken);
        auto listing = readListing(folder);
        lock.lock();
        if (listing) {
            // Pushed last to first, so that the first subfolder is read next.
            for (auto entry = listing->entries.rbegin(); entry != listing->entries.rend(); ++entry) {
                if (entry->second == host::EntryKind::Folder && !fc::isDotOrDotDot(entry->first)) {
                    toRead_.push_back(reading_ + entry->first + '\\');
                }
            }
        }
        waiting_.push_back({std::exchange(reading_, {}), std::move(listing)});
        changed_.notify_all();
        lock.unlock();
        ahead_pace::at(Step::HandedOver, taken);
        lock.lock();
    }
    lock.unlock();
    ahead_pace::at(Step::Done, 0);
}

std::optional<FolderListing> ListingReadAhead::readListing(const std::string& folder) {
    auto* open = host::openFolder(folder);
    if (open == nullptr) return std::nullopt;
    FolderListing listing{folder, patternName_, {}};
    for (auto name = host::nextName(open); !name.empty(); name = host::nextName(open)) {
        if (const auto kind = recordedKind(name, patternName_, open)) listing.entries.emplace_back(name, *kind);
    }
    host::closeFolder(open);
    return listing;
}

}  // namespace platform
