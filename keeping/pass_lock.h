#pragma once

// The lock a pass holds on the program folder for its whole run, so two windows started from
// one folder never work on its backups, or on one log path, at the same time.

#include <optional>
#include <string>

#include "platform/files/file_lock.h"
#include "platform/messages/messages.h"
#include "platform/text/text.h"

namespace keeping {

// A name that no backup can take, as every backup's name ends with "_".
inline std::string passLockPath(const std::string& programFolder) { return programFolder + "\\tessitore.lock"; }

// Takes the lock of the program folder; empty when it is taken, otherwise the text that tells the
// user why no pass may start. A read-only program folder counts as taken: nothing the lock guards
// can be written there, and a search-only pass must still run. Any other failure to take it
// refuses the start, so two passes never go unlocked at once.
inline std::optional<std::string> passLockRefusal(platform::FileLock& lock, const std::string& programFolder) {
    const auto path = passLockPath(programFolder);
    switch (lock.take(path)) {
    case platform::FileLock::Outcome::Taken:
    case platform::FileLock::Outcome::Unavailable: return std::nullopt;
    case platform::FileLock::Outcome::HeldElsewhere: return platform::messages::PassInAnotherWindow;
    case platform::FileLock::Outcome::Refused: break;
    }
    return platform::messages::PassNotStartedCannotLock + path +
           "\r\r ERR=" + platform::numberInMessage(lock.failure().code) + " - " + lock.failure().description;
}

inline bool takePassLock(platform::FileLock& lock, const std::string& programFolder) {
    return !passLockRefusal(lock, programFolder);
}

}  // namespace keeping
