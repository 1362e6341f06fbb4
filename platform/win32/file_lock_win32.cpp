#include <windows.h>

#include "platform/file_lock.h"
#include "platform/files.h"

// LockFileEx on the lock file: the lock belongs to the handle, so two holders in one process
// exclude each other too, and the system drops it when the handle closes or the process ends in
// any way.

namespace platform {

namespace {

HANDLE openLockFile(const std::string& path) {
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    constexpr DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, flags, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    // A read-only lock file in a folder that cannot be written to still takes a lock.
    return CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
}

}  // namespace

FileLock::Outcome FileLock::take(const std::string& path) {
    release();
    const HANDLE handle = openLockFile(hostPath(path));
    if (handle == INVALID_HANDLE_VALUE) return Outcome::Unavailable;
    OVERLAPPED whole{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole) == FALSE) {
        const bool busy = GetLastError() == ERROR_LOCK_VIOLATION;
        CloseHandle(handle);
        return busy ? Outcome::HeldElsewhere : Outcome::Unavailable;
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return Outcome::Taken;
}

void FileLock::release() {
    if (handle_ < 0) return;
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle_)));
    handle_ = -1;
}

}  // namespace platform
