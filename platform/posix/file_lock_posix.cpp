#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_lock.h"
#include "platform/files.h"

namespace platform {

namespace {

// A read-only lock file in a folder that cannot be written to still takes a lock: flock needs no
// write access. A symbolic link is never followed, so no other file is made or opened.
int openLockFile(const std::string& path) {
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | flags, 0666);
    if (fd >= 0 || errno == ELOOP) return fd;
    return open(path.c_str(), O_RDONLY | flags);
}

}  // namespace

FileLock::Outcome FileLock::take(const std::string& path) {
    release();
    const int fd = openLockFile(hostPath(path));
    if (fd < 0) return Outcome::Unavailable;
    // flock, not fcntl: its lock belongs to the open file, so two holders in one process exclude
    // each other too, and it is dropped with the last descriptor.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? Outcome::HeldElsewhere : Outcome::Unavailable;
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
