#pragma once

// The lock a pass holds on the program folder for its whole run, so two windows started from
// one folder never work on its backups, or on one log path, at the same time.

#include <string>

#include "platform/file_lock.h"

namespace edit {

// A name that no backup can take, as every backup's name ends with "_".
inline std::string passLockPath(const std::string& programFolder) { return programFolder + "\\tessitore.lock"; }

// Takes the lock of the program folder. A folder where the lock file can be neither made nor
// opened counts as taken: nothing the lock guards can be written there, and a search-only pass
// must still run.
inline bool takePassLock(platform::FileLock& lock, const std::string& programFolder) {
    return lock.take(passLockPath(programFolder)) != platform::FileLock::Outcome::HeldElsewhere;
}

}  // namespace edit
