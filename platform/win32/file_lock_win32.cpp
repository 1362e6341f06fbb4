#include <windows.h>

#include "platform/files/file_lock.h"
#include "platform/files/files.h"
#include "platform/files/internal/files_common.h"
#include "platform/messages/messages.h"
#include "platform/win32/win32_host.h"

// LockFileEx on the lock file: the lock belongs to the handle, so two holders in one process
// exclude each other too, and the system drops it when the handle closes or the process ends in
// any way. The holder marks the file for deletion as it lets go, so the file goes when the last
// handle on it closes; one a killed holder left is taken as any other.

namespace platform {

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD Flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
// A lock file marked for deletion refuses every open until its last handle closes, which another
// holder's attempt does at once: the opens are tried again for this long.
constexpr int DeletionWaits = 20;
constexpr DWORD DeletionWaitMilliseconds = 5;

// A reparse point at the name is opened as itself, never followed, and refused below.
HANDLE openLockFileOnce(const std::string& path, bool& readOnlyFolder) {
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, ShareAll, nullptr,
                                      OPEN_ALWAYS, Flags, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT) return handle;
    // A read-only lock file in a folder that cannot be written to still takes a lock.
    const HANDLE readOnly = CreateFileA(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING, Flags, nullptr);
    readOnlyFolder = readOnly == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND;
    if (readOnly == INVALID_HANDLE_VALUE) SetLastError(error);
    return readOnly;
}

HANDLE openLockFile(const std::string& path, bool& readOnlyFolder) {
    for (int wait = 0;; ++wait) {
        const HANDLE handle = openLockFileOnce(path, readOnlyFolder);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED || wait == DeletionWaits) {
            return handle;
        }
        Sleep(DeletionWaitMilliseconds);
    }
}

// Marks the lock file to go when its last handle closes; a read-only one (its handle cannot
// delete) stays.
void deleteWhenClosed(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

// Only a plain disk file serves as a lock file.
bool isPlainFile(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) != FALSE &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

}  // namespace

FileLock::Outcome FileLock::take(const std::string& path) {
    release();
    failure_ = {};
    bool readOnlyFolder = false;
    const HANDLE handle = openLockFile(hostPath(path), readOnlyFolder);
    if (handle == INVALID_HANDLE_VALUE) {
        if (readOnlyFolder) return Outcome::Unavailable;
        failure_ = host::lastError();
        return Outcome::Refused;
    }
    if (!isPlainFile(handle) || host::reachedThroughLink(handle, hostPath(path))) {
        CloseHandle(handle);
        failure_ = files_common::makeError(ErrFileAlreadyExists, platform::messages::ASymbolicLink);
        return Outcome::Refused;
    }
    OVERLAPPED whole{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole) == FALSE) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        if (error == ERROR_LOCK_VIOLATION) return Outcome::HeldElsewhere;
        failure_ = host::errorFor(error);
        return Outcome::Refused;
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return Outcome::Taken;
}

void FileLock::release() {
    if (handle_ < 0) return;
    const auto handle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle_));
    deleteWhenClosed(handle);
    CloseHandle(handle);
    handle_ = -1;
}

}  // namespace platform
