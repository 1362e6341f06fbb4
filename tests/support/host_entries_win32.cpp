/*
 * Builds the test entries from file attributes, an open handle and symbolic links, with a detour
 * for Wine. Hiding and marking go through addAttributes, which adds bits to those an entry already
 * has. The functions for Unix links first ask unixPathOf for a Unix path; with one they run the
 * Unix ln or rm through startUnix, and without one they use the ordinary file calls.
 */
#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "tests/support/held_file.h"
#include "tests/support/host_entries.h"

namespace testing_support {

namespace {

void addAttributes(const std::filesystem::path& entry, DWORD added) {
    const DWORD attributes = GetFileAttributesW(entry.c_str());
    // SetFileAttributesW replaces the whole set, so the old bits are or-ed in; a failed read stops
    // before the write.
    if (attributes == INVALID_FILE_ATTRIBUTES || SetFileAttributesW(entry.c_str(), attributes | added) == FALSE) {
        throw std::runtime_error("cannot set the attributes of " + entry.string());
    }
}

// The Unix path Wine gives a path of its own; none off Wine.
std::optional<std::string> unixPathOf(const std::filesystem::path& path) {
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    // Looked up at run time because Windows' own kernel32 has no such export: a null result means
    // the host is not Wine.
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (unixFileName == nullptr) return std::nullopt;
    char* name = unixFileName(std::filesystem::absolute(path).c_str());
    if (name == nullptr) return std::nullopt;
    std::string unixPath(name);
    // Wine allocates the name on the process heap, so it is copied out and then freed there.
    HeapFree(GetProcessHeap(), 0, name);
    return unixPath;
}

// Starts a Unix program under Wine, which starts one as it would a Windows program but gives no
// handle to wait on: whether it started.
bool startUnix(std::string commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) ==
        FALSE) {
        return false;
    }
    if (process.hThread != nullptr) CloseHandle(process.hThread);
    if (process.hProcess != nullptr) CloseHandle(process.hProcess);
    return true;
}

}  // namespace

void makeSystemEntries(const TempDir& tree) {
    tree.write("pipe.txt", "x");
    tree.write("fifo folder/inside.txt", "x");
    tree.write("link.txt", "x");
    addAttributes(tree / "pipe.txt", FILE_ATTRIBUTE_SYSTEM);
    addAttributes(tree / "fifo folder", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    addAttributes(tree / "link.txt", FILE_ATTRIBUTE_HIDDEN);
}

std::shared_ptr<void> makeUnwritableFile(const TempDir& tree, const std::string& name) {
    tree.write(name, "kept");
    // The holder shares no writing, so opening the file to write fails until the last copy of this
    // pointer is gone.
    return std::make_shared<HeldFile>(tree / name, HeldFile::Use::Reading);
}

bool hidesDotNames() { return false; }

void hideDotEntry(const std::filesystem::path& entry) { addAttributes(entry, FILE_ATTRIBUTE_HIDDEN); }

bool makeFolderLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    constexpr DWORD WithoutPrivilege = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    // A Windows that does not know the unprivileged flag rejects the call, so it is tried again
    // without it.
    const bool made =
        CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | WithoutPrivilege) != FALSE ||
        CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != FALSE;
    // Wine may report success and leave no link there: a link only counts when it is seen as one.
    std::error_code unseen;
    return made && std::filesystem::is_symlink(link, unseen);
}

bool makeFileLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    constexpr DWORD WithoutPrivilege = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    const bool made = CreateSymbolicLinkW(link.c_str(), target.c_str(), WithoutPrivilege) != FALSE ||
                      CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) != FALSE;
    std::error_code unseen;
    return made && std::filesystem::is_symlink(link, unseen);
}

bool makeUnixFileLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    const auto unixLink = unixPathOf(link);
    const auto unixTarget = unixPathOf(target);
    if (!unixLink || !unixTarget) return makeFileLink(link, target);
    // With -r, ln stores the target relative to the link's folder; the quotes keep paths with
    // spaces whole.
    if (!startUnix("Z:\\bin\\ln -s -r \"" + *unixTarget + "\" \"" + *unixLink + "\"")) return false;
    std::error_code unseen;
    // With no handle to wait on, the link is looked for up to 500 times, 10 ms apart, so for about
    // 5 seconds. exists follows the link, so the target must be there too.
    for (int wait = 0; wait < 500; ++wait) {
        if (std::filesystem::exists(link, unseen)) return true;
        Sleep(10);
    }
    return false;
}

void removeFileLink(const std::filesystem::path& link) {
    std::error_code unseen;
    const auto unixLink = unixPathOf(link);
    if (!unixLink || !startUnix("Z:\\bin\\rm -f \"" + *unixLink + "\"")) {
        std::filesystem::remove(link, unseen);
        return;
    }
    for (int wait = 0; wait < 500 && std::filesystem::is_symlink(link, unseen); ++wait) Sleep(10);
}

void makeHardLink(const std::filesystem::path& existing, const std::filesystem::path& link) {
    std::filesystem::create_hard_link(existing, link);
}

void setKeptMark(const std::filesystem::path& file) { addAttributes(file, FILE_ATTRIBUTE_HIDDEN); }

bool hasKeptMark(const std::filesystem::path& file) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
    // seem hidden.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

}  // namespace testing_support
