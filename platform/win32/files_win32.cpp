#include <windows.h>
// After windows.h, which it builds on.
#include <winternl.h>

#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "platform/files/files.h"
#include "platform/files/internal/files_common.h"
#include "platform/files/internal/files_host.h"
#include "platform/messages/messages.h"
#include "platform/win32/win32_host.h"

// The Win32 hooks of the file layer, on the ANSI functions. A system path is already a host
// path here: the drive, "\" as the current drive's root and names that ignore letter case are
// the file system's own. Reparse points (links, junctions, which could lead a scan round a loop)
// count as system entries, and so do hidden and system entries met by an enumeration.

namespace platform {

namespace fc = files_common;

std::string hostPath(std::string_view systemPath) { return systemPath.empty() ? "." : std::string(systemPath); }

std::string systemPath(std::string_view hostPath) { return std::string(hostPath); }

namespace host {

namespace {

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file)); }

FileHandle fileOf(HANDLE handle) { return FileHandle(reinterpret_cast<std::intptr_t>(handle)); }

// The system's own words for an error, without the closing period and line end.
std::string reasonFor(DWORD error) {
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = length > 0 && text != nullptr ? std::string(text, length)
                                                       : platform::messages::SystemErrorNumber + std::to_string(error);
    if (text != nullptr) LocalFree(text);
    while (!reason.empty() &&
           (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason;
}

}  // namespace

// The error numbers of the file layer for the system's error codes, as the desktop gives them: a
// missing file 53, a missing folder or drive 76, a file or folder that may not be read or written
// (no access, a read-only file or medium) 75, a file another program holds 70, a full disk 61, a
// failing device 57, too many open files 67, reading past the end 62. The system's words go along
// only where they tell more than the number: a file too large for its disk, and whatever else
// falls under 75.
FileError errorFor(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return fc::makeError(ErrFileNotFound);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return fc::makeError(ErrPathNotFound);
    case ERROR_ACCESS_DENIED: return fc::makeError(ErrPathFileAccess);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return fc::makeError(ErrPermissionDenied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return fc::makeError(ErrDiskFull);
    case ERROR_FILE_TOO_LARGE: return fc::makeError(ErrDiskFull, reasonFor(error));
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_IO_DEVICE: return fc::makeError(fc::ErrDeviceIo);
    case ERROR_TOO_MANY_OPEN_FILES: return fc::makeError(fc::ErrTooManyFiles);
    case ERROR_HANDLE_EOF: return fc::makeError(fc::ErrInputPastEnd);
    default: return fc::makeError(ErrPathFileAccess, reasonFor(error));
    }
}

FileError lastError() { return errorFor(GetLastError()); }

namespace {

// What an entry is by its type: a device or a reparse point is a system entry.
EntryKind kindOf(DWORD attributes) {
    if ((attributes & (FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return EntryKind::SystemEntry;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::Folder;
    return EntryKind::NormalFile;
}

// What an enumeration makes of an entry: hidden and system entries too are system entries, so
// the scan neither lists nor enters them. A path named outright is taken by its type alone (a
// drive's root is hidden and system).
EntryKind listedKindOf(DWORD attributes) {
    if ((attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) return EntryKind::SystemEntry;
    return kindOf(attributes);
}

// A device where a file is wanted; the path in the message says which. A hidden file is a file: a
// hidden file listed by hand is read and written as any other, and a link to a file opens the
// file.
FileError refused() { return fc::makeError(ErrPathFileAccess); }

// A handle on a disk file, or the refusal of anything else (a console, a pipe, a port).
Opened checked(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) return {NoFile, lastError()};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return {NoFile, refused()};
    }
    return {fileOf(handle), {}};
}

FileIdentity identityFrom(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Without the volume's serial number, which under Wine costs another process's answer for every
// file; a host without the file index query gives the whole identity.
std::optional<FileStamp> stampOf(HANDLE handle) {
    if (const auto node = nodeOf(fileOf(handle))) {
        LARGE_INTEGER size{};
        FILETIME written{};
        if (GetFileSizeEx(handle, &size) == FALSE || GetFileTime(handle, nullptr, nullptr, &written) == FALSE) {
            return std::nullopt;
        }
        return FileStamp{{0, *node}, static_cast<std::uint64_t>(size.QuadPart), nanosecondsSince1970(written), 0};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info) == FALSE) return std::nullopt;
    return FileStamp{identityFrom(info), (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                     nanosecondsSince1970(info.ftLastWriteTime), 0};
}

}  // namespace

// No look at the attributes first: each look resolves the path anew, under Wine a tenth of a
// file's cost, and the open refuses a folder itself (access denied, 75, as a refusal) while a
// device opens and is refused as no disk file.
Opened openForReading(std::string_view systemPath, Found* found) {
    auto path = hostPath(systemPath);
    auto opened = checked(
        CreateFileA(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (found == nullptr || opened.error.failed()) return opened;
    const auto stamp = stampOf(handleOf(opened.file));
    if (!stamp) {
        const auto error = lastError();
        fc::closeAfterReading(opened.file);
        return {NoFile, error};
    }
    *found = {std::move(path), false, *stamp};
    return opened;
}

std::optional<FileStamp> stampAt(const std::string& foundHostPath) {
    const HANDLE handle =
        CreateFileA(foundHostPath.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const auto stamp = stampOf(handle);
    CloseHandle(handle);
    return stamp;
}

// OPEN_ALWAYS and a cut to length rather than CREATE_ALWAYS, which refuses a hidden file and
// would give an existing file new attributes. A folder or a device is refused as when reading.
Opened openForWriting(std::string_view systemPath, ExistingContent existing, WhenMissing missing) {
    const auto path = hostPath(systemPath);
    // The attributes' reading right lets a rewrite look at the file's size and times between its
    // writes; sharing reading alone holds the file against every other writer meanwhile.
    auto opened = checked(CreateFileA(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                      missing == WhenMissing::Create ? OPEN_ALWAYS : OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (opened.file == NoFile || existing == ExistingContent::Overwrite) return opened;
    if (auto error = cutToLength(opened.file, 0); error.failed()) {
        ignoreFailure(close(opened.file), "the failed cut is the one reported");
        return {NoFile, std::move(error)};
    }
    return opened;
}

Result<std::size_t> readSome(FileHandle file, char* buffer, std::size_t size) {
    DWORD read = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
    if (ReadFile(handleOf(file), buffer, wanted, &read, nullptr) == FALSE) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return std::size_t{0};
        return errorFor(error);
    }
    return std::size_t{read};
}

Result<std::size_t> writeSome(FileHandle file, const char* data, std::size_t size) {
    DWORD wrote = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
    if (WriteFile(handleOf(file), data, wanted, &wrote, nullptr) == FALSE) return lastError();
    // A write that took nothing and reported nothing is a full disk.
    if (wrote == 0) return errorFor(ERROR_DISK_FULL);
    return std::size_t{wrote};
}

FileError cutToLength(FileHandle file, std::uint64_t size) {
    const HANDLE handle = handleOf(file);
    LARGE_INTEGER current{};
    if (GetFileSizeEx(handle, &current) != FALSE && static_cast<std::uint64_t>(current.QuadPart) == size) return {};
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(size);
    if (SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) == FALSE || SetEndOfFile(handle) == FALSE)
        return lastError();
    return {};
}

FileError syncData(FileHandle file) {
    if (FlushFileBuffers(handleOf(file)) == FALSE) return lastError();
    return {};
}

FileError close(FileHandle file) {
    if (CloseHandle(handleOf(file)) == FALSE) return lastError();
    return {};
}

std::optional<EntryInfo> lookUp(std::string_view systemPath, Links links) {
    auto path = hostPath(systemPath);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == FALSE) return std::nullopt;
    const bool followed = links == Links::Followed;
    if (!followed && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return EntryInfo{EntryKind::SystemEntry, {}, std::move(path)};
    }
    // A folder opens only with backup semantics; no access right is asked, so a file another
    // program holds is looked at all the same.
    const HANDLE handle =
        CreateFileA(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | (followed ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != FALSE;
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    CloseHandle(handle);
    if (!known || !disk) return EntryInfo{EntryKind::SystemEntry, {}, std::move(path)};
    // The link's target decides once the link is followed.
    return EntryInfo{kindOf(info.dwFileAttributes & ~static_cast<DWORD>(followed ? FILE_ATTRIBUTE_REPARSE_POINT : 0)),
                     identityFrom(info), std::move(path)};
}

std::optional<FileStamp> stampOf(FileHandle file) { return stampOf(handleOf(file)); }

// The rewrite's own open shares no writing: no other open for writing gets the file meanwhile.
FileError holdForRewrite(FileHandle) { return {}; }

// The attributes alone: the whole look-up opens the entry and, under Wine, asks another process
// for its volume.
std::optional<EntryKind> kindAt(std::string_view systemPath) {
    const DWORD attributes = GetFileAttributesA(hostPath(systemPath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return listedKindOf(attributes);
}

std::optional<FileIdentity> identityOf(FileHandle file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handleOf(file), &info) == FALSE) return std::nullopt;
    return identityFrom(info);
}

namespace {

// The system's own query behind GetFileInformationByHandle, which the program can ask for the
// file's index alone: the volume's serial that GetFileInformationByHandle reads besides costs a
// millisecond a file under Wine, a round trip to its mount manager. Looked up, not imported, so
// the program still imports only the libraries it names; null where the system lacks it.
using QueryInformationFile = NTSTATUS(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, ULONG);
constexpr ULONG FileInternalInformationClass = 6;

QueryInformationFile queryInformationFile() {
    static const auto query = reinterpret_cast<QueryInformationFile>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
    return query;
}

}  // namespace

std::optional<std::uint64_t> nodeOf(FileHandle file) {
    const auto query = queryInformationFile();
    if (query == nullptr) return std::nullopt;
    IO_STATUS_BLOCK status{};
    LARGE_INTEGER index{};
    if (query(handleOf(file), &status, &index, sizeof index, FileInternalInformationClass) < 0) return std::nullopt;
    return static_cast<std::uint64_t>(index.QuadPart);
}

// One FindFirstFileA / FindNextFileA walk with the pattern "*.*".
struct OpenFolder {
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAA data{};
    bool firstPending = true;
    bool ended = false;
    std::string path;  // the folder as given, with its closing "\"
    bool finalPathRead = false;
    std::optional<std::string> finalPath;  // the folder's own, with its closing "\", once a file asked
};

namespace {

// Wine shows a symbolic link to a file as a plain file, with no reparse point, where Windows
// marks every link (a symbolic link, a junction, a WSL link) as a reparse point; under Wine the
// file's final path, the target's, tells a link from a file.
bool linksShowAsFiles() {
    static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// The final path of the entry open at handle, without the "\\?\" in front; none when it cannot
// be had.
std::optional<std::string> finalPathOf(HANDLE handle) {
    std::string final(MAX_PATH, '\0');
    DWORD length = GetFinalPathNameByHandleA(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = GetFinalPathNameByHandleA(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    }
    if (length == 0 || length >= final.size()) return std::nullopt;
    final.resize(length);
    if (final.starts_with("\\\\?\\")) final.erase(0, 4);
    return final;
}

std::optional<std::string> finalPathOf(const std::string& path) {
    const HANDLE handle = CreateFileA(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    auto final = finalPathOf(handle);
    CloseHandle(handle);
    return final;
}

// The final path of a folder with its closing "\"; none when it cannot be had.
std::optional<std::string> finalFolderPath(const std::string& folder) {
    auto final = finalPathOf(folder.empty() ? std::string(".") : folder);
    if (final && !fc::endsWithSeparator(*final)) *final += '\\';
    return final;
}

bool sameNameNoCase(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

// Whether the file just found is a link that shows as a plain file: its final path is not its
// folder's followed by its name. A file whose final path cannot be had is taken as a file.
bool isHiddenLink(OpenFolder& folder) {
    if (!linksShowAsFiles()) return false;
    if (!std::exchange(folder.finalPathRead, true)) folder.finalPath = finalFolderPath(folder.path);
    if (!folder.finalPath) return false;
    const auto final = finalPathOf(folder.path + folder.data.cFileName);
    return final && !sameNameNoCase(*final, *folder.finalPath + folder.data.cFileName);
}

}  // namespace

bool isLinkShownAsFile(std::string_view path) {
    if (!linksShowAsFiles()) return false;
    const std::string name(path);
    const HANDLE handle = CreateFileA(name.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool link = reachedThroughLink(handle, name);
    CloseHandle(handle);
    return link;
}

bool reachedThroughLink(HANDLE handle, std::string_view path) {
    if (!linksShowAsFiles()) return false;
    const auto [folder, name] = fc::splitPattern(path);
    const auto final = finalPathOf(handle);
    const auto folderFinal = finalFolderPath(folder);
    return final && folderFinal && !sameNameNoCase(*final, *folderFinal + name);
}

namespace {
std::atomic<std::uint64_t> listings{0};
}  // namespace

std::uint64_t folderListings() { return listings; }

bool isHiddenName(std::string_view) { return false; }

// Windows finds a name in another letter case itself: there are no names to keep.
void keepNames(bool) {}

OpenFolder* openFolder(std::string_view systemFolder) {
    ++listings;
    std::string pattern(systemFolder);
    if (!pattern.empty() && !fc::endsWithSeparator(pattern) && pattern.back() != ':') pattern += '\\';
    auto* folder = new OpenFolder;
    folder->path = pattern;
    pattern += "*.*";
    folder->find = FindFirstFileA(pattern.c_str(), &folder->data);
    if (folder->find == INVALID_HANDLE_VALUE) {
        delete folder;
        return nullptr;
    }
    return folder;
}

std::string_view nextName(OpenFolder* folder) {
    if (folder->ended) return {};
    if (!folder->firstPending && FindNextFileA(folder->find, &folder->data) == FALSE) {
        folder->ended = true;
        return {};
    }
    folder->firstPending = false;
    return folder->data.cFileName;
}

EntryKind lastKind(OpenFolder* folder) {
    if (folder->firstPending || folder->ended) return EntryKind::SystemEntry;
    const auto kind = listedKindOf(folder->data.dwFileAttributes);
    if (kind == EntryKind::NormalFile && isHiddenLink(*folder)) return EntryKind::SystemEntry;
    return kind;
}

void closeFolder(OpenFolder* folder) {
    FindClose(folder->find);
    delete folder;
}

LocalTime localNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace host

}  // namespace platform
