/*
 * Turns system paths into host paths and opens, reads, writes, cuts and closes regular files
 * through plain descriptors, with failures handed back as FileError. Both open functions try the
 * path as written first and turn to the case-blind, folder-by-folder resolution only when nothing
 * is found there. An entry that stat shows is not a regular file is refused; the rest goes through
 * openChecked, which looks once more at the descriptor itself. The caller owns the descriptor it
 * gets and ends it with closeFile.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/files_common.h"
#include "platform/posix/host_files.h"

namespace platform::posix {

namespace fc = files_common;

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Empty parts are dropped, so "/a//b/" gives "a" and "b"; resolveNoCase has to put the outer
// separators back.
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

// lstat does not follow links, so a link whose target is gone still counts as existing and keeps
// its written name.
bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The one name in folder equal to name without regard to case; empty when there is none or more.
std::string uniqueNoCaseMatch(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return {};
    std::string found;
    int matches = 0;
    while (const dirent* entry = readdir(dir)) {
        if (fc::sameNameNoCase(entry->d_name, name)) {
            found = entry->d_name;
            ++matches;
        }
    }
    closedir(dir);
    // The folder is read to its end even after a hit, because a second match makes the name
    // ambiguous.
    return matches == 1 ? found : std::string();
}

// Trailing separators do not count: "/a/b/" gives "/a", "/a" gives "/", and a bare "a" gives ".".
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

FileError notRegular(const struct stat& info) {
    return fc::makeError(ErrPathFileAccess, S_ISDIR(info.st_mode) ? "Is a directory" : "Not a regular file");
}

// Opens an entry already known to be a regular file; O_NONBLOCK keeps an entry that became a
// FIFO meanwhile from blocking, and the second look refuses it. On a regular file the flag
// changes nothing, so it stays.
Opened openChecked(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return {-1, errorFor(errno, path)};
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        // The error is built before close, which may overwrite errno.
        const auto error = errorFor(errno, path);
        close(fd);
        return {-1, error};
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return {-1, notRegular(info)};
    }
    return {fd, {}};
}

}  // namespace

std::string hostPath(std::string_view systemPath) {
    // For example, "C:\data\\x.txt" becomes "/data/x.txt".
    if (fc::hasDrivePrefix(systemPath)) systemPath.remove_prefix(2);
    std::string path;
    path.reserve(systemPath.size());
    for (const char c : systemPath) {
        if (!isSeparator(c)) {
            path += c;
        } else if (path.empty() || path.back() != '/') {
            path += '/';
        }
    }
    return path.empty() ? "." : path;
}

std::string resolveNoCase(const std::string& path) {
    const auto parts = splitHostPath(path);
    std::string resolved = path.starts_with('/') ? "/" : "";
    bool resolving = true;
    for (const auto& part : parts) {
        auto next = joined(resolved, part);
        if (resolving && !exists(next)) {
            const auto match = uniqueNoCaseMatch(resolved, part);
            if (match.empty()) {
                // Nothing below a missing folder can be looked up, so the remaining parts are only
                // appended.
                resolving = false;
            } else {
                next = joined(resolved, match);
            }
        }
        resolved = std::move(next);
    }
    // Splitting lost the trailing separator. Without it a path that resolved to itself would look
    // changed to onHostPath, which compares the two.
    if (path.size() > 1 && path.back() == '/' && !resolved.ends_with('/')) resolved += '/';
    return resolved.empty() ? path : resolved;
}

FileError errorFor(int errnoValue, const std::string& path) {
    const char* reason = std::strerror(errnoValue);
    switch (errnoValue) {
    case ENOENT: return fc::makeError(isFolder(parentOf(path)) ? ErrFileNotFound : ErrPathNotFound, reason);
    case ENOTDIR: return fc::makeError(ErrPathNotFound, reason);
    case EACCES:
    case EPERM: return fc::makeError(ErrPermissionDenied, reason);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return fc::makeError(ErrDiskFull, reason);
    case EIO: return fc::makeError(fc::ErrDeviceIo, reason);
    case EMFILE:
    case ENFILE: return fc::makeError(fc::ErrTooManyFiles, reason);
    default: return fc::makeError(ErrPathFileAccess, reason);
    }
}

Opened openForReading(std::string_view systemPath) {
    std::string path;
    struct stat info {};
    // Each try refills info, so after success it describes the entry that path now names.
    if (onHostPath(systemPath, path, [&info](const char* p) { return stat(p, &info); }) != 0) {
        return {-1, errorFor(errno, path)};
    }
    if (!S_ISREG(info.st_mode)) return {-1, notRegular(info)};
    return openChecked(path, O_RDONLY);
}

Opened openForWriting(std::string_view systemPath, ExistingContent existing) {
    auto path = hostPath(systemPath);
    struct stat info {};
    bool present = stat(path.c_str(), &info) == 0;
    // The resolved path is kept even when the file is still missing: with a folder "Data",
    // "data/new.txt" is created as "Data/new.txt".
    if (!present && (errno == ENOENT || errno == ENOTDIR)) {
        path = resolveNoCase(path);
        present = stat(path.c_str(), &info) == 0;
    }
    if (present && !S_ISREG(info.st_mode)) return {-1, notRegular(info)};
    // With Overwrite the old tail stays for now: 4 bytes written over 10 leave 6 old ones until
    // truncateTo.
    return openChecked(path, O_WRONLY | O_CREAT | (existing == ExistingContent::Empty ? O_TRUNC : 0));
}

FileError readSome(int fd, char* buffer, std::size_t size, std::size_t& got) {
    for (;;) {
        const auto n = read(fd, buffer, size);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return {};
        }
        // EINTR means that nothing was read yet, so trying again loses no bytes.
        if (errno != EINTR) {
            got = 0;
            return errorFor(errno, {});
        }
    }
}

// If 4 of 10 bytes are taken, the next round starts at the fifth with 6 left. After a failure, the
// bytes already written stay in the file.
FileError writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const auto n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errorFor(errno, {});
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

FileError truncateTo(int fd, std::size_t size) {
    struct stat info {};
    // A file that already has the right size is left alone; if fstat fails, ftruncate decides the
    // outcome.
    if (fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) == size) return {};
    while (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        if (errno != EINTR) return errorFor(errno, {});
    }
    return {};
}

FileError closeFile(int fd) {
    // An interrupted close counts as done: Linux has already released the descriptor, and a second
    // close could hit one another thread has just opened.
    if (close(fd) != 0 && errno != EINTR) return errorFor(errno, {});
    return {};
}

}  // namespace platform::posix
