#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_lock.h"
#include "platform/files/files.h"
#include "platform/files/internal/files_common.h"
#include "platform/messages/messages.h"
#include "platform/posix/posix_host.h"

namespace platform {

namespace {

constexpr int OpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;

// A read-only lock file in a folder that cannot be written to still takes a lock: flock needs no
// write access. A symbolic link is never followed, so no other file is made or opened.
int openLockFile(const std::string& path, bool& readOnlyFolder) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | OpenFlags, 0666);
    if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) return fd;
    const int readOnly = open(path.c_str(), O_RDONLY | OpenFlags);
    readOnlyFolder = readOnly < 0 && errno == ENOENT;
    return readOnly;
}

FileError lockRefusal(int error, const std::string& path) {
    if (error == ELOOP) return files_common::makeError(ErrFileAlreadyExists, platform::messages::ASymbolicLink);
    return host::errorFor(error, path);
}

}  // namespace

FileLock::Outcome FileLock::take(const std::string& path) {
    release();
    failure_ = {};
    const auto host = hostPath(path);
    bool readOnlyFolder = false;
    const int fd = openLockFile(host, readOnlyFolder);
    if (fd < 0) {
        if (readOnlyFolder) return Outcome::Unavailable;
        failure_ = lockRefusal(errno, host);
        return Outcome::Refused;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        failure_ = files_common::makeError(ErrPathFileAccess, platform::messages::NotARegularFile);
        return Outcome::Refused;
    }
    // flock, not fcntl: its lock belongs to the open file, so two holders in one process exclude
    // each other too, and it is dropped with the last descriptor.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return Outcome::HeldElsewhere;
        failure_ = lockRefusal(error, host);
        return Outcome::Refused;
    }
    handle_ = fd;
    return Outcome::Taken;
}

void FileLock::release() {
    if (handle_ < 0) return;
    close(static_cast<int>(handle_));
    handle_ = -1;
}

}  // namespace platform
