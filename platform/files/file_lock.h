#pragma once

// A lock that one holder at a time takes on a lock file, as two copies of the program started
// from one folder must not work on its backups at once. The host lets the lock go when its holder
// releases it, closes it or ends in any way, killed included, so no stale lock is ever left.

#include <string>

#include "platform/files/files.h"

namespace platform {

class FileLock {
public:
    enum class Outcome {
        Taken,
        HeldElsewhere,  // another holder has it: nothing was changed
        Unavailable,    // the lock file can be neither made nor opened: its folder is read-only
        Refused,        // anything else (a link or no regular file at the name, a host without
                        // locks): failure tells why, and nothing may be done that the lock guards
    };

    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on the file at path (system form), made when missing; never waits. A lock
    // already held by this object is released first. Two objects are two holders, also in one
    // process. A symbolic link at the name is never followed: it is refused.
    Outcome take(const std::string& path);
    // Why the last take was refused.
    const FileError& failure() const { return failure_; }
    void release();
    bool held() const { return handle_ >= 0; }

private:
    long long handle_ = -1;  // the host's handle of the open lock file
    FileError failure_;
};

}  // namespace platform
