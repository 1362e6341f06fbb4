#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/internal/files_common.h"
#include "platform/files/internal/keeping_host.h"
#include "platform/messages/messages.h"
#include "platform/win32/win32_host.h"

// The Win32 hooks of the keeping operations. A hard link is CreateHardLinkA's (NTFS has them;
// FAT does not, which makeLink reports as unsupported). A new file takes the access rights of its
// folder, as every file made on Windows does.

namespace platform::host {

namespace fc = files_common;

namespace {

FileError folderRefused() { return fc::makeError(ErrPathFileAccess, platform::messages::IsAFolder); }

// A junction or directory link carries both attributes and so is not a plain folder: callers
// remove it as a name instead of refusing or entering it.
bool isPlainFolder(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Removes a file, or a link of either kind, at path; a read-only file goes too. A link shown as a
// plain file is refused: under Wine its removal by its name removes its target, and leaves it.
FileError removeName(const std::string& path, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && isLinkShownAsFile(path)) {
        return fc::makeError(ErrFileAlreadyExists, platform::messages::ASymbolicLink);
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryA(path.c_str()) != FALSE
                                                                      : DeleteFileA(path.c_str()) != FALSE;
    if (removed || GetLastError() == ERROR_FILE_NOT_FOUND) return {};
    return lastError();
}

// Reads the thread's last error, so it must directly follow the call that produced the handle.
Opened opened(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) return {NoFile, lastError()};
    return {FileHandle(reinterpret_cast<std::intptr_t>(handle)), {}};
}

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file)); }

// Whether the entry at the name is the open file like, under another spelling or another name (a
// hard link): removing it would take the file being copied. Another file index is another file;
// only the same index needs the volume's serial besides, which under Wine is a round trip to
// another process: two for every backup a repeat pass makes again otherwise. A link at the name
// is opened itself, and is never the file.
bool isOpenFile(std::string_view systemPath, FileHandle like) {
    if (like == NoFile) return false;
    const HANDLE standing =
        CreateFileA(hostPath(systemPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (standing == INVALID_HANDLE_VALUE) return false;
    const auto entry = opened(standing).file;
    const auto node = nodeOf(entry);
    const auto likeNode = nodeOf(like);
    bool same = false;
    if (!node || !likeNode || *node == *likeNode) {
        const auto identity = identityOf(entry);
        const auto open = identityOf(like);
        same = identity && open && *identity == *open;
    }
    CloseHandle(standing);
    return same;
}

}  // namespace

// CREATE_NEW: whatever was planted at the name after it was cleared makes this fail. The name is
// looked at only when it is taken, as each look resolves the path anew (under Wine a tenth of a
// backup's cost).
// Windows names are case-blind already: what the caller saw changes nothing here.
Opened createNew(std::string_view systemPath, FileHandle like, NameSeen /*seen*/) {
    const auto path = hostPath(systemPath);
    const auto create = [&] {
        return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    const HANDLE made = create();
    if (made != INVALID_HANDLE_VALUE ||
        (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ACCESS_DENIED)) {
        return opened(made);
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (isPlainFolder(attributes)) return {NoFile, folderRefused()};
        if (isOpenFile(systemPath, like))
            return {NoFile, fc::makeError(ErrPathFileAccess, platform::messages::SameFile)};
        if (auto failure = removeName(path, attributes); failure.failed()) return {NoFile, failure};
    }
    return opened(create());
}

Opened createOnly(std::string_view systemPath) {
    const auto path = hostPath(systemPath);
    // Unlike createNew, this leaves an existing entry untouched and fails.
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // Singled out because errorFor has no case for these two codes and would report them as a path
    // access error.
    if (handle == INVALID_HANDLE_VALUE &&
        (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS))
        return {NoFile, fc::makeError(ErrFileAlreadyExists)};
    return opened(handle);
}

Opened openForAppending(std::string_view systemPath) {
    const auto path = hostPath(systemPath);
    // Append access without general write access makes the system put every write at the current
    // end of the file. OPEN_ALWAYS starts an empty file where none exists and keeps the content of
    // one that does.
    return opened(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

namespace {

// A file of the program's own opened as the reparse point itself where one stands, which is then
// refused; so is a directory, and, for writing, a file with another name (a hard link).
Opened ownFile(std::string_view systemPath, bool writing) {
    const auto path = hostPath(systemPath);
    const DWORD share = writing ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE handle = CreateFileA(path.c_str(), writing ? GENERIC_WRITE | FILE_READ_ATTRIBUTES : GENERIC_READ,
                                      share, nullptr, writing ? OPEN_ALWAYS : OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {NoFile, lastError()};
    BY_HANDLE_FILE_INFORMATION info{};
    FileError failure;
    if (GetFileType(handle) != FILE_TYPE_DISK || GetFileInformationByHandle(handle, &info) == FALSE ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        failure = fc::makeError(ErrPathFileAccess);
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || reachedThroughLink(handle, path)) {
        failure = fc::makeError(ErrFileAlreadyExists, platform::messages::ASymbolicLink);
    } else if (writing && info.nNumberOfLinks > 1) {
        failure = fc::makeError(ErrFileAlreadyExists, platform::messages::AHardLink);
    } else if (writing && (SetFilePointer(handle, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
                           SetEndOfFile(handle) == FALSE)) {
        failure = lastError();
    }
    if (failure.failed()) {
        CloseHandle(handle);
        return {NoFile, failure};
    }
    return opened(handle);
}

}  // namespace

Opened openOwnForReading(std::string_view systemPath) { return ownFile(systemPath, false); }

Opened openOwnCreated(std::string_view systemPath) { return ownFile(systemPath, true); }

namespace {

FileError linkInThePath() { return fc::makeError(ErrFileAlreadyExists, platform::messages::ALinkInThePath); }

// Where the steps of an absolute path begin: after "X:\" or after "\\server\share\"; 0 when
// the path is not absolute.
std::size_t rootLength(const std::string& path) {
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return 3;
    if (!path.starts_with("\\\\")) return 0;
    const auto share = path.find('\\', 2);
    const auto end = share == std::string::npos ? std::string::npos : path.find('\\', share + 1);
    return end == std::string::npos ? 0 : end + 1;
}

// The steps of a path from at on; empty when one is ".", ".." or empty.
std::optional<std::vector<std::string>> stepsFrom(const std::string& path, std::size_t at) {
    std::vector<std::string> steps;
    while (at <= path.size()) {
        const auto cut = std::min(path.find('\\', at), path.size());
        auto step = path.substr(at, cut - at);
        if (step.empty() || step == "." || step == "..") return std::nullopt;
        steps.push_back(std::move(step));
        at = cut + 1;
    }
    return steps;
}

// A folder held open as itself, never through a reparse point, sharing no deletion: while it is
// held it can be neither renamed nor removed, so the path through it stays the one checked.
HANDLE holdFolder(const std::string& path, bool followed, FileError& failure) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followed ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const HANDLE handle = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        failure = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? fc::makeError(ErrPathNotFound)
                                                                                 : errorFor(error);
        return handle;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info) == FALSE) {
        failure = lastError();
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        failure = linkInThePath();
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        failure = fc::makeError(ErrPathNotFound);
    }
    if (!failure.failed()) return handle;
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
}

Opened openHeldFile(const std::string& path, NoLinkAccess access) {
    const DWORD wanted = access == NoLinkAccess::Read        ? GENERIC_READ
                         : access == NoLinkAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE
                                                             : GENERIC_WRITE;
    const DWORD share = access == NoLinkAccess::Read ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    const HANDLE handle = CreateFileA(path.c_str(), wanted | FILE_READ_ATTRIBUTES, share, nullptr,
                                      access == NoLinkAccess::MakeNew ? CREATE_NEW : OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return {NoFile, fc::makeError(ErrFileAlreadyExists)};
        if (error == ERROR_FILE_NOT_FOUND) return {NoFile, fc::makeError(ErrFileNotFound)};
        return {NoFile, errorFor(error)};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    FileError failure;
    if (GetFileType(handle) != FILE_TYPE_DISK || GetFileInformationByHandle(handle, &info) == FALSE ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        failure = fc::makeError(ErrPathFileAccess);
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        failure = linkInThePath();
    }
    if (!failure.failed()) return opened(handle);
    CloseHandle(handle);
    return {NoFile, failure};
}

}  // namespace

Opened openWithoutLinks(std::string_view start, std::string_view path, NoLinkAccess access) {
    auto from = start.empty() ? std::string() : hostPath(start);
    while (fc::endsWithSeparator(from)) from.pop_back();
    auto full = hostPath(path);
    std::size_t stepsAt = 0;
    if (from.empty()) {
        stepsAt = rootLength(full);
        from = full.substr(0, stepsAt);
    } else {
        full = from + "\\" + full;
        stepsAt = from.size() + 1;
    }
    const auto steps = stepsAt == 0 ? std::nullopt : stepsFrom(full, stepsAt);
    if (!steps) return {NoFile, fc::makeError(ErrPathFileAccess, platform::messages::NotAPlainPath)};
    std::vector<HANDLE> held;
    FileError failure;
    held.push_back(holdFolder(from, true, failure));
    std::string reached = from;
    for (std::size_t i = 0; !failure.failed() && i + 1 < steps->size(); ++i) {
        if (!fc::endsWithSeparator(reached)) reached += '\\';
        reached += (*steps)[i];
        held.push_back(holdFolder(reached, false, failure));
    }
    Opened result{NoFile, failure};
    if (!failure.failed()) result = openHeldFile(full, access);
    for (const HANDLE folder : held) {
        if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
    }
    return result;
}

FileError rewind(FileHandle file) {
    if (SetFilePointerEx(handleOf(file), LARGE_INTEGER{}, nullptr, FILE_BEGIN) == FALSE) return lastError();
    return {};
}

bool hasOtherNames(std::string_view systemPath) {
    const auto path = hostPath(systemPath);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // A link answers yes without being opened, since its target can be reached by another path.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
    // Asking for no access right lets a file be examined while another program holds it; backup
    // semantics let a folder open too. An entry that cannot be opened or queried answers no.
    const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool more = GetFileInformationByHandle(handle, &info) != FALSE && info.nNumberOfLinks > 1;
    CloseHandle(handle);
    return more;
}

// The position set first rather than given in an OVERLAPPED: Wine tells its server of every write
// given one, a round trip per write.
FileError writeAt(FileHandle file, std::uint64_t offset, const char* data, std::size_t size) {
    while (size > 0) {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD wrote = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
        if (SetFilePointerEx(handleOf(file), at, nullptr, FILE_BEGIN) == FALSE ||
            WriteFile(handleOf(file), data, wanted, &wrote, nullptr) == FALSE) {
            return lastError();
        }
        if (wrote == 0) return errorFor(ERROR_DISK_FULL);
        data += wrote;
        size -= wrote;
        offset += wrote;
    }
    return {};
}

namespace {

// The reads of readAt, which leave the file's position past what they read.
Result<std::size_t> readAtMoving(FileHandle file, std::uint64_t offset, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset + got);
        at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
        DWORD read = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size - got, 1U << 30));
        if (ReadFile(handleOf(file), buffer + got, wanted, &read, &at) == FALSE) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return lastError();
        }
        if (read == 0) break;
        got += read;
    }
    return got;
}

}  // namespace

Result<std::size_t> readAt(FileHandle file, std::uint64_t offset, char* buffer, std::size_t size) {
    // A read at an offset moves the file's own position; it is put back for the reads in turn.
    LARGE_INTEGER position{};
    if (SetFilePointerEx(handleOf(file), LARGE_INTEGER{}, &position, FILE_CURRENT) == FALSE) return lastError();
    auto got = readAtMoving(file, offset, buffer, size);
    if (SetFilePointerEx(handleOf(file), position, nullptr, FILE_BEGIN) == FALSE) return lastError();
    return got;
}

// FlushFileBuffers needs a handle open for writing; sharing everything, it takes no file from a
// program that holds it.
FileError syncFileAt(std::string_view systemPath) {
    const HANDLE handle =
        CreateFileA(hostPath(systemPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return lastError();
    const bool flushed = FlushFileBuffers(handle) != FALSE;
    const auto failure = flushed ? FileError{} : lastError();
    CloseHandle(handle);
    return failure;
}

FileError syncAllAt(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
    for (const auto& path : files) {
        if (auto failure = syncFileAt(path); failure.failed()) return failure;
    }
    for (const auto& folder : folders) {
        if (auto failure = syncFolder(folder); failure.failed()) return failure;
    }
    return {};
}

// NTFS writes its folders' entries through its own journal, in order; a folder's handle is flushed
// where the system allows it, and one that refuses (most do, without administrator rights) leaves
// that to the journal.
FileError syncFolder(std::string_view systemFolder) {
    const HANDLE handle = CreateFileA(hostPath(systemFolder).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    FlushFileBuffers(handle);
    CloseHandle(handle);
    return {};
}

FileError removeEntry(std::string_view systemPath) {
    const auto path = hostPath(systemPath);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Removing what is not there succeeds, also when its folder is missing.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileError{} : errorFor(error);
    }
    if (isPlainFolder(attributes)) return folderRefused();
    return removeName(path, attributes);
}

Result<Linking> makeLink(std::string_view source, std::string_view target) {
    const auto from = hostPath(source);
    const auto to = hostPath(target);
    if (CreateHardLinkA(to.c_str(), from.c_str(), nullptr) != FALSE) return Linking::Made;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return fc::makeError(ErrFileAlreadyExists, platform::messages::FileExists);
    if (error == ERROR_NOT_SAME_DEVICE || error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_TOO_MANY_LINKS || error == ERROR_CALL_NOT_IMPLEMENTED) {
        return Linking::Unsupported;
    }
    return errorFor(error);
}

FileError makeFolders(std::string_view systemFolder) {
    auto path = hostPath(systemFolder);
    while (fc::endsWithSeparator(path)) path.pop_back();
    // Nothing is left to create for a root: "\" shrinks to an empty path and "C:\" to "C:".
    if (path.empty() || (path.size() == 2 && path[1] == ':')) return {};
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A link to a folder serves as a folder here; a file at the name is an error.
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileError{} : errorFor(ERROR_ALREADY_EXISTS);
    }
    // Parents come first, as CreateDirectoryA makes one level only. "C:\a\b" recurses with "C:\a",
    // then with "C:", which returns at once; the folders are then made on the way back.
    if (const auto cut = fc::afterLastSeparator(path); cut > 1) {
        if (auto failure = makeFolders(path.substr(0, cut - 1)); failure.failed()) return failure;
    }
    // Another process may create the folder after the look above, which is no failure.
    if (CreateDirectoryA(path.c_str(), nullptr) == FALSE && GetLastError() != ERROR_ALREADY_EXISTS) return lastError();
    return {};
}

FileError renameEntry(std::string_view systemPath, std::string_view newSystemPath) {
    const auto from = hostPath(systemPath);
    const auto to = hostPath(newSystemPath);
    // With no flags, an existing target is not replaced and a file is not copied to another
    // volume.
    if (MoveFileExA(from.c_str(), to.c_str(), 0) != FALSE) return {};
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return fc::makeError(ErrFileAlreadyExists);
    return errorFor(error);
}

// Links inside are removed as names, never entered.
FileError removeTree(std::string_view systemFolder) {
    auto folder = hostPath(systemFolder);
    while (fc::endsWithSeparator(folder)) folder.pop_back();
    WIN32_FIND_DATAA entry{};
    const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    FileError failure;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            // Entering these two would walk the same folder or its parent. The continue still runs
            // the loop's condition, so the walk moves on.
            if (name == "." || name == "..") continue;
            const auto path = folder + "\\" + name;
            auto removed =
                isPlainFolder(entry.dwFileAttributes) ? removeTree(path) : removeName(path, entry.dwFileAttributes);
            // Only the first failure is kept, and the walk goes on to remove what it can.
            if (removed.failed() && !failure.failed()) failure = std::move(removed);
        } while (FindNextFileA(find, &entry) != FALSE);
        // The search handle has to be closed before the folder is removed, since it holds the
        // folder open.
        FindClose(find);
    }
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    // A folder that does not exist ends here with success.
    if (attributes == INVALID_FILE_ATTRIBUTES) return failure;
    // After an earlier failure the folder is usually not empty and this fails as well, but the
    // first cause stays the one reported.
    if (auto removed = removeName(folder, attributes); removed.failed() && !failure.failed())
        failure = std::move(removed);
    return failure;
}

bool existsAsWritten(std::string_view systemPath) {
    // Attributes are read from the entry itself, so a link whose target is gone still exists.
    return GetFileAttributesA(hostPath(systemPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string absolutePath(std::string_view systemPath) {
    const auto path = hostPath(systemPath);
    std::string full(MAX_PATH * 4, '\0');
    const DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // On success the length leaves out the closing null. With a buffer of 1040 characters, 1040 or
    // more means the result did not fit, and the path is returned as given.
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    return full;
}

// The attributes a kept original brings back.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// The attributes, the time and the size alone: GetFileInformationByHandle reads the volume's serial
// besides, which under Wine costs a round trip to its mount manager, a millisecond a file.
std::optional<FileFacts> factsOf(FileHandle file) {
    FILE_BASIC_INFO basic{};
    LARGE_INTEGER size{};
    if (GetFileInformationByHandleEx(handleOf(file), FileBasicInfo, &basic, sizeof basic) == FALSE ||
        (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || GetFileSizeEx(handleOf(file), &size) == FALSE) {
        return std::nullopt;
    }
    FILETIME written{};
    written.dwLowDateTime = static_cast<DWORD>(basic.LastWriteTime.QuadPart & 0xFFFFFFFF);
    written.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(basic.LastWriteTime.QuadPart) >> 32);
    return FileFacts{basic.FileAttributes & KeptAttributes, -1, -1, static_cast<std::uint64_t>(size.QuadPart),
                     nanosecondsSince1970(written)};
}

std::optional<StampAndFacts> stampAndFactsOf(FileHandle file) {
    const auto stamp = stampOf(file);
    const auto facts = factsOf(file);
    if (!stamp || !facts) return std::nullopt;
    return StampAndFacts{*stamp, *facts};
}

// Windows has no owner to give here; a kept copy keeps the attributes its folder gave it.
FileError giveFacts(FileHandle file, const FileFacts& facts, FactsGiven given) {
    // Zero in a field of this structure means leave as is, so the creation and access times stay
    // untouched, and so do the attributes unless all facts are given.
    FILE_BASIC_INFO info{};
    info.LastWriteTime.QuadPart = fileTimeSteps(facts.modified);
    if (given == FactsGiven::All) {
        const DWORD attributes = facts.mode & KeptAttributes;
        // Facts without any kept attribute give 0, which would leave the file's present attributes
        // standing; FILE_ATTRIBUTE_NORMAL clears them.
        info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    }
    if (SetFileInformationByHandle(handleOf(file), FileBasicInfo, &info, sizeof info) == FALSE) return lastError();
    return {};
}

}  // namespace platform::host
