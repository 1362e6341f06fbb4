#include "platform/files/files.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/files/internal/files_common.h"
#include "platform/files/internal/files_host.h"
#include "platform/files/internal/files_read_ahead.h"

// The half of FileSystem that every host shares, over the host hooks of files_host.h.

namespace platform {

namespace fc = files_common;

namespace {

using host::EntryKind;

int attributesOf(EntryKind kind, std::string_view name) {
    int attributes = 0;
    if (kind == EntryKind::Folder) attributes |= FolderAttribute;
    if (kind == EntryKind::SystemEntry) attributes |= fc::SystemAttribute;
    if (host::isHiddenName(name)) attributes |= fc::HiddenAttribute;
    return attributes;
}

constexpr std::size_t CopyBufferSize = 256 * 1024;

}  // namespace

std::optional<std::string> existingFolder(std::string_view systemPath) {
    auto info = host::lookUp(systemPath, host::Links::Followed);
    if (!info || info->kind != EntryKind::Folder) return std::nullopt;
    return std::move(info->hostPath);
}

CaseBlindNames::CaseBlindNames() { host::keepNames(true); }
CaseBlindNames::~CaseBlindNames() { host::keepNames(false); }

// The cursor also remembers the kind of the name it gave last, so that the attributes of that
// entry, asked for right after, need no second look at the disk.
struct FileSystem::Cursor {
    host::OpenFolder* folderOpen = nullptr;
    EntryKinds kinds = EntryKinds::NormalFiles;
    std::string folder;  // the pattern's folder part, as given
    std::string patternName;
    std::string lastName;
    EntryKind lastKind = EntryKind::SystemEntry;
    bool reuse = false;
    bool recording = false;
    FolderListing read;                  // while recording: what this enumeration has read so far
    std::optional<FolderListing> kept;   // what the last enumeration read, to its end
    std::optional<FolderListing> given;  // the listing this enumeration gives, read before it
    std::size_t givenAt = 0;
    bool givenReadAhead = false;                  // given comes from the reader ahead, not from the last enumeration
    std::unique_ptr<ListingReadAhead> readAhead;  // while listings are reused

    ~Cursor() { end(); }

    void end() {
        if (folderOpen != nullptr) host::closeFolder(folderOpen);
        folderOpen = nullptr;
        lastName.clear();
        recording = false;
        letGo(given);
    }

    // Drops a listing; one read ahead goes back to the readers, to be read into again.
    void letGo(std::optional<FolderListing>& listing) {
        if (listing && readAhead) readAhead->recycle(std::move(*listing));
        listing.reset();
    }

    bool keptFor(const std::string& f, const std::string& name) const {
        return reuse && kept && kept->folder == f && kept->patternName == name;
    }

    // The listing of the folder read before this enumeration: kept from the one just before, or
    // read ahead; none when it must be read now.
    std::optional<FolderListing> readBefore() {
        givenReadAhead = false;
        if (keptFor(folder, patternName)) return std::exchange(kept, std::nullopt);
        if (!reuse) return std::nullopt;
        if (!readAhead) readAhead = std::make_unique<ListingReadAhead>(folder, patternName);
        auto listing = readAhead->take(folder, patternName);
        givenReadAhead = listing.has_value();
        return listing;
    }

    bool takesKind(EntryKind kind) const {
        switch (kind) {
        case EntryKind::NormalFile: return true;
        case EntryKind::Folder: return kinds == EntryKinds::NormalFilesAndFolders;
        case EntryKind::SystemEntry: return false;
        }
        return false;
    }

    bool takes(std::string_view name) {
        const auto kind = recordedKind(name, patternName, folderOpen);
        if (!kind) return false;
        lastKind = *kind;
        if (recording) read.add(name, *kind);
        return takesKind(*kind);
    }

    // Whether path is the folder followed by the name given last.
    bool gaveLast(std::string_view path) const {
        return !lastName.empty() && path.size() == folder.size() + lastName.size() && path.starts_with(folder) &&
               path.ends_with(lastName);
    }
};

// The local date and time as texts, read from the host only when the second has changed: a pass
// writes them into the header of every file. The seconds come from the clock the hosts' local
// time reads, so the texts are never behind it.
struct FileSystem::Clock {
    std::optional<std::time_t> second;
    std::string date;
    std::string time;

    void update() {
        const auto now = std::time(nullptr);
        if (second == now) return;
        const auto local = host::localNow();
        date = fc::formatDate(local.year, local.month, local.day);
        time = fc::formatTime(local.hour, local.minute, local.second);
        second = now;
    }
};

FileSystem::FileSystem() : cursor_(std::make_unique<Cursor>()), clock_(std::make_unique<Clock>()) {}
FileSystem::~FileSystem() = default;

const std::string& FileSystem::firstEntry(const std::string& pattern, EntryKinds kinds) {
    auto& c = *cursor_;
    c.end();
    auto split = fc::splitPattern(pattern);
    c.kinds = kinds;
    c.folder = std::move(split.folder);
    c.patternName = std::move(split.name);
    c.given = c.readBefore();
    c.givenAt = 0;
    if (!c.given) {
        c.folderOpen = host::openFolder(c.folder);
        c.recording = c.reuse && c.folderOpen != nullptr;
        if (c.recording) c.read = FolderListing(c.folder, c.patternName);
    }
    c.letGo(c.kept);
    return nextEntry();
}

const std::string& FileSystem::nextEntry() {
    auto& c = *cursor_;
    if (c.given) {
        while (c.givenAt < c.given->size()) {
            const auto at = c.givenAt++;
            const auto kind = c.given->kind(at);
            if (!c.takesKind(kind)) continue;
            c.lastName = c.given->name(at);
            c.lastKind = kind;
            return c.lastName;
        }
        // Read ahead, it stands for this enumeration's own reading, which the next one may reuse.
        if (c.reuse && c.givenReadAhead) c.kept = std::exchange(c.given, std::nullopt);
        c.end();
        return c.lastName;
    }
    if (c.folderOpen == nullptr) return c.lastName;
    for (auto name = host::nextName(c.folderOpen); !name.empty(); name = host::nextName(c.folderOpen)) {
        if (c.takes(name)) {
            c.lastName = name;
            return c.lastName;
        }
    }
    if (c.recording) c.kept = std::move(c.read);
    c.end();
    return c.lastName;
}

void FileSystem::reuseListings(bool reuse) {
    cursor_->reuse = reuse;
    if (reuse) return;
    cursor_->kept.reset();
    cursor_->readAhead.reset();
}

std::optional<int> FileSystem::attributes(const std::string& path) const {
    if (cursor_->gaveLast(path)) return attributesOf(cursor_->lastKind, cursor_->lastName);
    const auto info = host::lookUp(path, host::Links::NotFollowed);
    if (!info) return std::nullopt;
    return attributesOf(info->kind, fc::lastName(path));
}

bool FileSystem::isFolderNow(const std::string& path) const {
    if (host::isHiddenName(fc::lastName(path))) return false;
    return host::kindAt(path) == host::EntryKind::Folder;
}

std::optional<FileIdentity> FileSystem::identity(const std::string& path) const {
    const auto info = host::lookUp(path, host::Links::Followed);
    if (!info) return std::nullopt;
    return info->identity;
}

std::optional<TextEncoding> FileSystem::encodingOf(const std::string& path) const {
    const auto input = host::openForReading(path);
    if (input.error.failed()) return std::nullopt;
    const auto buffer = std::make_unique_for_overwrite<char[]>(CopyBufferSize);
    EncodingDetector detector;
    bool failed = false;
    while (!detector.notTextWhatever()) {
        const auto got = host::readSome(input.file, buffer.get(), CopyBufferSize);
        failed = got.failed();
        if (failed || *got == 0) break;
        detector.add(std::string_view(buffer.get(), *got));
    }
    fc::closeAfterReading(input.file);
    if (failed) return std::nullopt;
    return detector.encoding();
}

std::string FileSystem::currentDate() const {
    clock_->update();
    return clock_->date;
}

std::string FileSystem::currentTime() const {
    clock_->update();
    return clock_->time;
}

}  // namespace platform
