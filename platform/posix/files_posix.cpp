#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "platform/files_common.h"
#include "platform/posix/host_files.h"

namespace platform {

namespace fc = files_common;

namespace {

enum class EntryKind { NormalFile, Folder, SystemEntry };

// Symbolic links are system entries: the scan neither lists nor enters them, so a link that
// leads back up the tree cannot send it round a loop.
EntryKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::NormalFile;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    return EntryKind::SystemEntry;
}

EntryKind kindOf(DIR* dir, const dirent& entry) {
    switch (entry.d_type) {
    case DT_REG: return EntryKind::NormalFile;
    case DT_DIR: return EntryKind::Folder;
    case DT_UNKNOWN: {
        struct stat info {};
        if (fstatat(dirfd(dir), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::SystemEntry;
        return kindOf(info.st_mode);
    }
    default: return EntryKind::SystemEntry;
    }
}

std::string_view lastName(std::string_view systemPath) {
    while (!systemPath.empty() && (systemPath.back() == '\\' || systemPath.back() == '/')) systemPath.remove_suffix(1);
    const auto cut = systemPath.find_last_of("\\/");
    return cut == std::string_view::npos ? systemPath : systemPath.substr(cut + 1);
}

bool statOf(const std::string& systemPath, struct stat& info) {
    std::string used;
    return posix::onHostPath(systemPath, used, [&info](const char* p) { return stat(p, &info); }) == 0;
}

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    return fields;
}

int attributesOf(EntryKind kind, std::string_view name) {
    int attributes = 0;
    if (kind == EntryKind::Folder) attributes |= FolderAttribute;
    if (kind == EntryKind::SystemEntry) attributes |= fc::SystemAttribute;
    if (fc::isHiddenName(name)) attributes |= fc::HiddenAttribute;
    return attributes;
}

}  // namespace

// The cursor also remembers the kind of the name it gave last, so that the attributes of that
// entry, asked for right after, need no second look at the disk.
struct FileSystem::Cursor {
    DIR* dir = nullptr;
    EntryKinds kinds = EntryKinds::NormalFiles;
    std::string folder;  // the pattern's folder part, as given
    std::string patternName;
    std::string lastName;
    EntryKind lastKind = EntryKind::SystemEntry;

    ~Cursor() { end(); }

    void end() {
        if (dir != nullptr) closedir(dir);
        dir = nullptr;
        lastName.clear();
    }

    bool takes(const dirent& entry) {
        const std::string_view name = entry.d_name;
        if (!fc::matchesPattern(name, patternName)) return false;
        if (fc::isDotOrDotDot(name)) {
            lastKind = EntryKind::Folder;
            return kinds == EntryKinds::NormalFilesAndFolders;
        }
        if (fc::isHiddenName(name)) return false;
        // A system path cannot spell a name holding "\": it would name another entry.
        if (name.find('\\') != std::string_view::npos) {
            lastKind = EntryKind::SystemEntry;
            return false;
        }
        lastKind = kindOf(dir, entry);
        switch (lastKind) {
        case EntryKind::NormalFile: return true;
        case EntryKind::Folder: return kinds == EntryKinds::NormalFilesAndFolders;
        case EntryKind::SystemEntry: return false;
        }
        return false;
    }

    // Whether path is the folder followed by the name given last.
    bool gaveLast(std::string_view path) const {
        return !lastName.empty() && path.size() == folder.size() + lastName.size() && path.starts_with(folder) &&
               path.ends_with(lastName);
    }
};

// A write beyond the file-size limit must come back as an error the pass can repair from the
// backup, not as the signal that would end the program in the middle of a rewrite.
FileSystem::FileSystem() : cursor_(std::make_unique<Cursor>()) { std::signal(SIGXFSZ, SIG_IGN); }
FileSystem::~FileSystem() = default;

std::string FileSystem::firstEntry(const std::string& pattern, EntryKinds kinds) {
    auto& c = *cursor_;
    c.end();
    auto split = fc::splitPattern(pattern);
    c.kinds = kinds;
    c.folder = std::move(split.folder);
    c.patternName = std::move(split.name);
    std::string used;
    posix::onHostPath(c.folder, used, [&c](const char* p) {
        c.dir = opendir(p);
        return c.dir == nullptr ? -1 : 0;
    });
    return nextEntry();
}

std::string FileSystem::nextEntry() {
    auto& c = *cursor_;
    if (c.dir == nullptr) return {};
    while (const dirent* entry = readdir(c.dir)) {
        if (c.takes(*entry)) {
            c.lastName = entry->d_name;
            return c.lastName;
        }
    }
    c.end();
    return {};
}

std::optional<int> FileSystem::attributes(const std::string& path) const {
    if (cursor_->gaveLast(path)) return attributesOf(cursor_->lastKind, cursor_->lastName);
    std::string used;
    struct stat info {};
    if (posix::onHostPath(path, used, [&info](const char* p) { return lstat(p, &info); }) != 0) return std::nullopt;
    return attributesOf(kindOf(info.st_mode), lastName(path));
}

constexpr std::size_t CopyBufferSize = 256 * 1024;

FileError FileSystem::copyFile(const std::string& source, const std::string& target) const {
    const auto input = posix::openForReading(source);
    if (input.error.failed()) return input.error;
    struct stat sourceInfo {};
    struct stat targetInfo {};
    // Emptying the target first would destroy a source that is the target under another name.
    if (fstat(input.fd, &sourceInfo) == 0 && statOf(target, targetInfo) && sourceInfo.st_dev == targetInfo.st_dev &&
        sourceInfo.st_ino == targetInfo.st_ino) {
        posix::closeFile(input.fd);
        return {};
    }
    const auto output = posix::openForWriting(target, posix::ExistingContent::Overwrite);
    if (output.error.failed()) {
        posix::closeFile(input.fd);
        return output.error;
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(CopyBufferSize);
    FileError failure;
    std::size_t copied = 0;
    for (;;) {
        std::size_t got = 0;
        failure = posix::readSome(input.fd, buffer.get(), CopyBufferSize, got);
        if (failure.failed() || got == 0) break;
        failure = posix::writeAll(output.fd, buffer.get(), got);
        if (failure.failed()) break;
        copied += got;
    }
    // Cut to what was copied even after a failure, so no tail of the old content stays behind.
    const auto cut = posix::truncateTo(output.fd, copied);
    if (!failure.failed()) failure = cut;
    posix::closeFile(input.fd);
    const auto closed = posix::closeFile(output.fd);
    return failure.failed() ? failure : closed;
}

std::optional<FileIdentity> FileSystem::identity(const std::string& path) const {
    struct stat info {};
    if (!statOf(path, info)) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool FileSystem::sameFile(const std::string& first, const std::string& second) const {
    const auto a = identity(first);
    return a && a == identity(second);
}

bool FileSystem::holdsNulByte(const std::string& path) const {
    const auto input = posix::openForReading(path);
    if (input.error.failed()) return false;
    const auto buffer = std::make_unique_for_overwrite<char[]>(CopyBufferSize);
    bool found = false;
    for (;;) {
        std::size_t got = 0;
        if (posix::readSome(input.fd, buffer.get(), CopyBufferSize, got).failed() || got == 0) break;
        if (std::memchr(buffer.get(), '\0', got) != nullptr) {
            found = true;
            break;
        }
    }
    posix::closeFile(input.fd);
    return found;
}

std::string FileSystem::currentDate() const {
    const auto now = localNow();
    return fc::formatDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
}

std::string FileSystem::currentTime() const {
    const auto now = localNow();
    return fc::formatTime(now.tm_hour, now.tm_min, now.tm_sec);
}

}  // namespace platform
