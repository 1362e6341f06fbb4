#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/internal/files_common.h"
#include "platform/files/internal/files_host.h"
#include "platform/files/internal/host_journal.h"
#include "platform/messages/messages.h"
#include "platform/posix/posix_host.h"

// The POSIX hooks of the file layer, and the POSIX half of its path model: a system path's drive
// prefix is dropped, "\" and "/" separate folders, and a name that does not exist as written is
// resolved without regard to letter case.

namespace platform {

namespace fc = files_common;

std::string hostPath(std::string_view systemPath) {
    if (fc::hasDrivePrefix(systemPath)) systemPath.remove_prefix(2);
    std::string path;
    path.reserve(systemPath.size());
    for (const char c : systemPath) {
        if (!fc::isSeparator(c)) {
            path += c;
        } else if (path.empty() || path.back() != '/') {
            path += '/';
        }
    }
    return path.empty() ? "." : path;
}

std::string systemPath(std::string_view hostPath) {
    std::string path(hostPath);
    for (auto& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

namespace host {

namespace {

std::vector<std::string> splitHostPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::string parentOf(const std::string& path) {
    auto end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const auto cut = path.rfind('/', end - 1);
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string resolveNoCase(const std::string& path) {
    const auto parts = splitHostPath(path);
    std::string resolved = path.starts_with('/') ? "/" : "";
    // Mostly only the last name is missing (the caller has just found the path missing): one look
    // at its folder spares a look at every folder above it and at the name once more. A folder
    // whose names are kept was there when read, and each name kept is checked to exist still.
    std::size_t first = 0;
    if (parts.size() > 1 && (namesKeptOf(parentOf(path)) || exists(parentOf(path)))) {
        resolved = parentOf(path);
        first = parts.size() - 1;
    }
    bool resolving = true;
    for (auto part = parts.begin() + static_cast<std::ptrdiff_t>(first); part != parts.end(); ++part) {
        auto next = joined(resolved, *part);
        const bool knownMissing = first > 0 && part + 1 == parts.end();
        if (resolving && (knownMissing || !exists(next))) {
            const auto match = uniqueNoCaseMatch(resolved, *part);
            if (match.empty()) {
                resolving = false;
            } else {
                next = joined(resolved, match);
            }
        }
        resolved = std::move(next);
    }
    if (path.size() > 1 && path.back() == '/' && !resolved.ends_with('/')) resolved += '/';
    return resolved.empty() ? path : resolved;
}

namespace {

// strerror_r comes in two forms: glibc's returns the text, which may lie outside the buffer;
// POSIX's returns 0 once the text is in the buffer. Only the host's form is called.
[[maybe_unused]] std::string strerrorText(const char* text, const char* /*buffer*/, int /*errnoValue*/) { return text; }
[[maybe_unused]] std::string strerrorText(int failed, const char* buffer, int errnoValue) {
    return failed == 0 ? std::string(buffer) : platform::messages::SystemErrorNumber + std::to_string(errnoValue);
}

// The system's words for an error number. Not strerror: it may share one buffer between threads,
// and files are read on threads of their own.
std::string reasonFor(int errnoValue) {
    std::array<char, 256> buffer{};
    return strerrorText(strerror_r(errnoValue, buffer.data(), buffer.size()), buffer.data(), errnoValue);
}

}  // namespace

FileError errorFor(int errnoValue, const std::string& path) {
    switch (errnoValue) {
    case ENOENT: return fc::makeError(isFolder(parentOf(path)) ? ErrFileNotFound : ErrPathNotFound);
    case ENOTDIR: return fc::makeError(ErrPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS: return fc::makeError(ErrPathFileAccess);
    case ETXTBSY:
    case EBUSY:
    case EAGAIN: return fc::makeError(ErrPermissionDenied);
    case ENOSPC: return fc::makeError(ErrDiskFull);
    case EDQUOT:
    case EFBIG: return fc::makeError(ErrDiskFull, reasonFor(errnoValue));
    case EIO: return fc::makeError(fc::ErrDeviceIo);
    case EMFILE:
    case ENFILE: return fc::makeError(fc::ErrTooManyFiles);
    default: return fc::makeError(ErrPathFileAccess, reasonFor(errnoValue));
    }
}

namespace {

// Symbolic links are system entries: the scan neither lists nor enters them, so a link that
// leads back up the tree cannot send it round a loop.
EntryKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::NormalFile;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    return EntryKind::SystemEntry;
}

FileIdentity identityFrom(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// A folder or a system entry where a file is wanted; the path in the message says which.
FileError notRegular() { return fc::makeError(ErrPathFileAccess); }

std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The descriptor open gave, if it is a regular file; info gets what fstat tells of it.
Opened regularFile(int fd, const std::string& path, struct stat& info) {
    if (fd < 0) return {NoFile, errorFor(errno, path)};
    if (fstat(fd, &info) != 0) {
        const auto error = errorFor(errno, path);
        ::close(fd);
        return {NoFile, error};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return {NoFile, notRegular()};
    }
    return {FileHandle(fd), {}};
}

// O_NONBLOCK keeps an entry that is a FIFO from blocking the open, and the look at the open file
// refuses it. On a regular file the flag only makes a file another program holds under a lease
// refused at once (70) instead of waiting for that program to let it go.
constexpr int OpenFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Opens an entry already known to be a regular file, or refuses it if it became something else.
Opened openChecked(const std::string& path, int flags) {
    struct stat info {};
    return regularFile(::open(path.c_str(), flags | OpenFlags, 0666), path, info);
}

// A write beyond the file-size limit must come back as an error the pass can repair from the
// backup, not as the signal that would end the program in the middle of a rewrite.
void ignoreFileSizeSignal() {
    static const bool ignored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

}  // namespace

FileStamp stampFrom(const struct stat& info) {
    return {identityFrom(info), static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim)};
}

Opened openForReading(std::string_view systemPath, Found* found) {
    std::string path;
    int tries = 0;
    const int fd = onHostPath(systemPath, path, [&tries](const char* p) {
        ++tries;
        return ::open(p, O_RDONLY | OpenFlags);
    });
    struct stat info {};
    auto opened = regularFile(fd, path, info);
    if (found != nullptr && !opened.error.failed()) *found = {std::move(path), tries == 1, stampFrom(info)};
    return opened;
}

std::optional<FileStamp> stampAt(const std::string& foundHostPath) {
    struct stat info {};
    if (stat(foundHostPath.c_str(), &info) != 0) return std::nullopt;
    return stampFrom(info);
}

Opened openForWriting(std::string_view systemPath, ExistingContent existing, WhenMissing missing) {
    ignoreFileSizeSignal();
    // A file that must exist already and keeps its content is opened without blocking and looked
    // at once open, as for reading: a system entry is refused then, unwritten.
    if (missing == WhenMissing::Refuse && existing == ExistingContent::Overwrite) {
        std::string path;
        const int fd = onHostPath(systemPath, path, [](const char* p) { return ::open(p, O_WRONLY | OpenFlags); });
        // A folder, or a FIFO nothing reads.
        if (fd < 0 && (errno == EISDIR || errno == ENXIO)) return {NoFile, notRegular()};
        struct stat info {};
        return regularFile(fd, path, info);
    }
    auto path = hostPath(systemPath);
    struct stat info {};
    bool present = stat(path.c_str(), &info) == 0;
    if (!present && (errno == ENOENT || errno == ENOTDIR)) {
        path = resolveNoCase(path);
        present = stat(path.c_str(), &info) == 0;
    }
    if (present && !S_ISREG(info.st_mode)) return {NoFile, notRegular()};
    const int create = missing == WhenMissing::Create ? O_CREAT : 0;
    auto opened = openChecked(path, O_WRONLY | create | (existing == ExistingContent::Empty ? O_TRUNC : 0));
    if (!present && opened.file != NoFile) noteMade(path);
    if (auto* journal = hostJournal(); journal != nullptr && opened.file != NoFile) {
        if (!present) journal->created(path);
        if (present && existing == ExistingContent::Empty) journal->cut(opened.file, 0);
    }
    return opened;
}

Result<std::size_t> readSome(FileHandle file, char* buffer, std::size_t size) {
    for (;;) {
        const auto n = read(descriptor(file), buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return errorFor(errno, {});
    }
}

Result<std::size_t> writeSome(FileHandle file, const char* data, std::size_t size) {
    for (;;) {
        const auto n = write(descriptor(file), data, size);
        if (n >= 0) {
            // Where the write went is told by where it ended: a file open for appending writes at its end.
            if (auto* journal = hostJournal(); journal != nullptr && n > 0) {
                const auto end = lseek(descriptor(file), 0, SEEK_CUR);
                journal->wrote(file, static_cast<std::uint64_t>(end - n), {data, static_cast<std::size_t>(n)});
            }
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) return errorFor(errno, {});
    }
}

FileError cutToLength(FileHandle file, std::uint64_t size) {
    struct stat info {};
    if (fstat(descriptor(file), &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size) return {};
    while (ftruncate(descriptor(file), static_cast<off_t>(size)) != 0) {
        if (errno != EINTR) return errorFor(errno, {});
    }
    if (auto* journal = hostJournal()) journal->cut(file, size);
    return {};
}

FileError syncData(FileHandle file) {
    while (fdatasync(descriptor(file)) != 0) {
        if (errno != EINTR) return errorFor(errno, {});
    }
    if (auto* journal = hostJournal()) journal->synced(file);
    return {};
}

FileError close(FileHandle file) {
    if (::close(descriptor(file)) != 0 && errno != EINTR) return errorFor(errno, {});
    return {};
}

std::optional<EntryInfo> lookUp(std::string_view systemPath, Links links) {
    std::string used;
    struct stat info {};
    const auto look = [&info, links](const char* p) {
        return links == Links::Followed ? stat(p, &info) : lstat(p, &info);
    };
    if (onHostPath(systemPath, used, look) != 0) return std::nullopt;
    return EntryInfo{kindOf(info.st_mode), identityFrom(info), std::move(used)};
}

std::optional<FileStamp> stampOf(FileHandle file) {
    struct stat info {};
    if (fstat(descriptor(file), &info) != 0) return std::nullopt;
    return stampFrom(info);
}

// flock, which every copy of the program takes on the file it rewrites: a lock of the open file,
// dropped with it however the program ends.
FileError holdForRewrite(FileHandle file) {
    while (flock(descriptor(file), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK)
            return fc::makeError(ErrPermissionDenied, platform::messages::FileInUseByAnotherWindow);
        return errorFor(errno, {});
    }
    return {};
}

std::optional<EntryKind> kindAt(std::string_view systemPath) {
    const auto info = lookUp(systemPath, Links::NotFollowed);
    if (!info) return std::nullopt;
    return info->kind;
}

std::optional<FileIdentity> identityOf(FileHandle file) {
    struct stat info {};
    if (fstat(descriptor(file), &info) != 0) return std::nullopt;
    return identityFrom(info);
}

std::optional<std::uint64_t> nodeOf(FileHandle file) {
    const auto identity = identityOf(file);
    if (!identity) return std::nullopt;
    return identity->node;
}

struct OpenFolder {
    DIR* dir = nullptr;
    const dirent* last = nullptr;
};

OpenFolder* openFolder(std::string_view systemFolder) {
    DIR* dir = nullptr;
    std::string used;
    countListing();
    onHostPath(systemFolder, used, [&dir](const char* p) {
        dir = opendir(p);
        return dir == nullptr ? -1 : 0;
    });
    if (dir == nullptr) return nullptr;
    return new OpenFolder{dir};
}

std::string_view nextName(OpenFolder* folder) {
    folder->last = readdir(folder->dir);
    return folder->last == nullptr ? std::string_view() : std::string_view(folder->last->d_name);
}

bool isHiddenName(std::string_view name) { return !name.empty() && name[0] == '.' && !fc::isDotOrDotDot(name); }

EntryKind lastKind(OpenFolder* folder) {
    const dirent* entry = folder->last;
    if (entry == nullptr) return EntryKind::SystemEntry;
    switch (entry->d_type) {
    case DT_REG: return EntryKind::NormalFile;
    case DT_DIR: return EntryKind::Folder;
    case DT_UNKNOWN: {
        struct stat info {};
        if (fstatat(dirfd(folder->dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::SystemEntry;
        return kindOf(info.st_mode);
    }
    default: return EntryKind::SystemEntry;
    }
}

void closeFolder(OpenFolder* folder) {
    closedir(folder->dir);
    delete folder;
}

LocalTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

}  // namespace host

}  // namespace platform
