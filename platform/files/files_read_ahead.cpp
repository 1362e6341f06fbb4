#include "platform/files/internal/files_read_ahead.h"

#include <algorithm>
#include <system_error>

#include "platform/files/internal/ahead_pace.h"
#include "platform/files/internal/files_common.h"
#include "platform/text/text.h"

namespace platform {

namespace fc = files_common;
using ahead_pace::Step;

// Why the scan never waits for ever. It waits only for a folder a reader is reading, which
// ends, or for the first folder still to read in the scan's order, which it marks as awaited:
// before waiting it drops every folder that comes before the one it asks for. A reader waits
// only for a folder to take up and room for it, and the awaited folder needs no room: marking it
// wakes a reader at once (readers waiting for room are woken only once some is free), and the
// first reader free takes it up; a reader is free again once its folder is read. Readers take
// folders up in the scan's order, so room goes first to the folders the scan comes to first. A
// listing is handed over as soon as it is read, and the scan is woken. A reader that fails ends
// the reading ahead, leaving the scan nothing to wait for. One lock guards it all; no thread
// holds it while it reads.

void FolderListing::reuseFor(const std::string& folderPart, const std::string& namePart) {
    folder = folderPart;
    patternName = namePart;
    names_.clear();
    ends_.clear();
}

void FolderListing::add(std::string_view name, host::EntryKind kind) {
    names_ += name;
    ends_.push_back({names_.size(), kind});
}

std::string_view FolderListing::name(std::size_t position) const {
    const auto begin = position == 0 ? 0 : ends_[position - 1].end;
    return std::string_view(names_).substr(begin, ends_[position].end - begin);
}

namespace {

// The readers hold the lock for a few steps at a time: the scan, finding it held, tries again a
// while before it sleeps, as being woken would cost it more than the wait.
void lockSoon(std::unique_lock<std::mutex>& lock) {
    constexpr int Tries = 200;
    for (int tried = 0; tried < Tries; ++tried) {
        if (lock.try_lock()) return;
    }
    lock.lock();
}

// The subfolders of a folder read, with their places: made before the lock is taken.
void subfoldersOf(const FolderListing& listing, const std::vector<std::uint32_t>& place,
                  std::vector<std::pair<std::vector<std::uint32_t>, std::string>>& subfolders) {
    auto child = place;
    child.push_back(0);
    for (std::size_t position = 0; position < listing.size(); ++position) {
        const auto name = listing.name(position);
        if (listing.kind(position) != host::EntryKind::Folder || fc::isDotOrDotDot(name)) continue;
        auto path = listing.folder;
        path += name;
        path += '\\';
        subfolders.emplace_back(child, std::move(path));
        ++child.back();
    }
}

}  // namespace

std::optional<host::EntryKind> recordedKind(std::string_view name, std::string_view patternName,
                                            host::OpenFolder* folder) {
    if (!fc::matchesPattern(name, patternName)) return std::nullopt;
    if (fc::isDotOrDotDot(name)) return host::EntryKind::Folder;
    if (host::isHiddenName(name)) return std::nullopt;
    // A system path cannot spell a name holding "\": it would name another entry.
    if (findCharacter(name, '\\') != std::string_view::npos) return std::nullopt;
    return host::lastKind(folder);
}

// Two readers kept the scan fed best on the benchmark's trees (measured with one to eight): the
// scan, not the reading, is then the longer work, and more readers slow it, sharing its lock and
// its memory's bookkeeping.
constexpr unsigned MostReaders = 2;

unsigned ListingReadAhead::defaultReaders() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1, 1u, MostReaders);
}

ListingReadAhead::ListingReadAhead(std::string root, std::string patternName, unsigned readers)
    : patternName_(std::move(patternName)) {
    places_.emplace(root, Place{});
    toRead_.emplace(Place{}, std::move(root));
    // Room for every reader first: a thread started and not kept would end the program.
    readers_.reserve(std::max(readers, 1u));
    for (unsigned started = 0; started < std::max(readers, 1u); ++started) {
        try {
            readers_.emplace_back([this] {
                try {
                    run();
                } catch (...) {
                    // Out of memory, say: the readers stop and the scan reads every folder itself.
                    const std::lock_guard lock(mutex_);
                    failed_ = true;
                    readersWake_.notify_all();
                    scanWakes_.notify_all();
                }
            });
        } catch (const std::system_error&) {
            // No more threads to be had: those started read, or none and the scan reads alone.
            if (readers_.empty()) failed_ = true;
            break;
        }
    }
}

ListingReadAhead::~ListingReadAhead() {
    ahead_pace::at(Step::Stopping, 0);
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    readersWake_.notify_all();
    for (auto& reader : readers_) reader.join();
}

std::optional<FolderListing> ListingReadAhead::take(const std::string& folder, const std::string& patternName) {
    if (patternName != patternName_) return std::nullopt;
    std::unique_lock lock(mutex_, std::defer_lock);
    lockSoon(lock);
    while (!givenBack_.empty() && spare_.size() < MostSpare) {
        spare_.push_back(std::move(givenBack_.back()));
        givenBack_.pop_back();
    }
    bool told = false;
    for (;;) {
        const auto known = places_.find(folder);
        // Not known: off the readers' way, so what they read stays for the folders after it.
        if (failed_ || known == places_.end()) return std::nullopt;
        const auto place = known->second;
        dropBefore(place);
        if (const auto found = ahead_.find(place); found != ahead_.end() && found->second.read) {
            auto listing = std::move(found->second.listing);
            spent_.ahead.push_back(ahead_.extract(found));
            spent_.places.push_back(places_.extract(known));
            wakeReadersForRoom();
            return listing;
        }
        wakeReadersForRoom();
        if (toRead_.contains(place) && awaited_ != place) {
            // The first still to read, as all before it are dropped: a free reader takes it up.
            awaited_ = place;
            wakeReaders(1);
        }
        if (!told) {
            // Told outside the lock; then all is looked at again before the wait.
            told = true;
            lock.unlock();
            ahead_pace::at(Step::CallerWaits, 0);
            lock.lock();
            continue;
        }
        scanWaits_ = true;
        scanWakes_.wait(lock);
        scanWaits_ = false;
    }
}

void ListingReadAhead::wakeReadersForRoom() {
    if (!readersWantRoom_ || ahead_.size() + RoomToWakeFor > MostAhead) return;
    readersWantRoom_ = false;
    wakeReaders(MostAhead - ahead_.size());
}

void ListingReadAhead::wakeReaders(std::size_t folders) {
    if (folders >= idleReaders_) {
        readersWake_.notify_all();
        return;
    }
    for (std::size_t woken = 0; woken < folders; ++woken) readersWake_.notify_one();
}

void ListingReadAhead::dropBefore(const Place& place) {
    const auto drop = [this, &place](auto& folders, auto& spent, auto pathOf) {
        while (!folders.empty() && folders.begin()->first < place) {
            spent.push_back(folders.extract(folders.begin()));
            spent_.places.push_back(places_.extract(pathOf(spent.back().mapped())));
        }
    };
    drop(toRead_, spent_.toRead, [](const std::string& path) -> const std::string& { return path; });
    drop(ahead_, spent_.ahead, [](const Ahead& ahead) -> const std::string& { return ahead.path; });
}

void ListingReadAhead::recycle(FolderListing listing) {
    if (givenBack_.size() < MostSpare) givenBack_.push_back(std::move(listing));
}

void ListingReadAhead::freeSpent(std::unique_lock<std::mutex>& lock) {
    if (spent_.empty()) return;
    Spent spent;
    std::swap(spent, spent_);
    lock.unlock();
    spent.clear();
    lock.lock();
    // The room stays with the bins.
    if (spent_.empty()) std::swap(spent, spent_);
}

bool ListingReadAhead::mayTakeUp() const {
    return !toRead_.empty() && (ahead_.size() < MostAhead || awaited_ == toRead_.begin()->first);
}

void ListingReadAhead::run() {
    std::vector<std::pair<Place, std::string>> subfolders;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!stopping_ && !failed_ && !mayTakeUp()) {
            const auto taken = takenUp_;
            lock.unlock();
            ahead_pace::at(Step::Idle, taken);
            lock.lock();
            if (!toRead_.empty()) readersWantRoom_ = true;
            ++idleReaders_;
            readersWake_.wait(lock, [this] { return stopping_ || failed_ || mayTakeUp(); });
            --idleReaders_;
        }
        if (stopping_ || failed_) break;
        freeSpent(lock);
        if (!mayTakeUp()) continue;
        auto next = toRead_.begin();
        const auto place = next->first;
        const auto& path =
            ahead_.insert_or_assign(place, Ahead{std::move(next->second), false, std::nullopt}).first->second.path;
        toRead_.erase(next);
        if (awaited_ == place) awaited_.reset();
        const auto index = takenUp_++;
        // A copy: the scan may drop the folder while it is read.
        const auto folder = path;
        FolderListing room;
        if (!spare_.empty()) {
            room = std::move(spare_.back());
            spare_.pop_back();
        }
        lock.unlock();
        ahead_pace::at(Step::Reading, index);
        auto listing = readListing(folder, std::move(room));
        subfolders.clear();
        if (listing) subfoldersOf(*listing, place, subfolders);
        lock.lock();
        handOver(place, std::move(listing), subfolders);
        if (subfolders.size() > 1) wakeReaders(subfolders.size() - 1);
        if (scanWaits_) scanWakes_.notify_one();
        lock.unlock();
        ahead_pace::at(Step::HandedOver, index);
        lock.lock();
    }
    lock.unlock();
    ahead_pace::at(Step::Done, 0);
}

// Under the lock. A folder the scan has dropped meanwhile is of no more use, nor is any below it.
void ListingReadAhead::handOver(const Place& place, std::optional<FolderListing> listing,
                                std::vector<std::pair<Place, std::string>>& subfolders) {
    const auto found = ahead_.find(place);
    if (found == ahead_.end()) {
        subfolders.clear();
        return;
    }
    for (auto& [child, path] : subfolders) {
        if (places_.emplace(path, child).second) toRead_.emplace(std::move(child), std::move(path));
    }
    found->second.listing = std::move(listing);
    found->second.read = true;
}

std::optional<FolderListing> ListingReadAhead::readListing(const std::string& folder, FolderListing listing) const {
    auto* open = host::openFolder(folder);
    if (open == nullptr) return std::nullopt;
    listing.reuseFor(folder, patternName_);
    for (auto name = host::nextName(open); !name.empty(); name = host::nextName(open)) {
        if (const auto kind = recordedKind(name, patternName_, open)) listing.add(name, *kind);
    }
    host::closeFolder(open);
    return listing;
}

}  // namespace platform
