#include <windows.h>

#include <string>
#include <vector>

#include "platform/program/internal/program_folder_host.h"
#include "platform/program/program_folder.h"
#include "platform/text/text.h"

namespace platform::host {

namespace {

// A name of the program's own in folder, for a probe no other probe shares.
std::string probeName(const std::string& folder, int attempt) {
    const bool endsInBackslash = !folder.empty() && findLastCharacter(folder, '\\') == folder.size() - 1;
    return folder + (endsInBackslash ? "" : "\\") + "tessitore-probe-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount()) + "-" + std::to_string(attempt) + ".tmp";
}

std::string localAppData() {
    char buffer[MAX_PATH * 4];
    const DWORD got = GetEnvironmentVariableA("LOCALAPPDATA", buffer, sizeof buffer);
    if (got > 0 && got < sizeof buffer) return buffer;
    const DWORD temp = GetTempPathA(sizeof buffer, buffer);
    std::string folder(buffer, temp);
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

}  // namespace

// Whether a file can be made in folder: the one sure test, as access rights on Windows come from
// lists the attributes do not show. The probe is created exclusively and removed when closed;
// GetTempFileNameA will not do, as under Wine it reports success in a folder where it made nothing.
bool isUsersOwnFolder(const std::string& folder) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const HANDLE probe = CreateFileA(probeName(folder, attempt).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (probe != INVALID_HANDLE_VALUE) {
            CloseHandle(probe);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

std::vector<std::string> systemFolders() {
    std::vector<std::string> folders;
    for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"}) {
        char buffer[MAX_PATH * 4];
        const DWORD got = GetEnvironmentVariableA(name, buffer, sizeof buffer);
        if (got > 0 && got < sizeof buffer) folders.emplace_back(buffer, got);
    }
    return folders;
}

std::string ownDataFolder() {
    const auto base = localAppData();
    if (base.empty()) return {};
    auto own = base + "\\Tessitore";
    CreateDirectoryA(own.c_str(), nullptr);
    return own;
}

}  // namespace platform::host

namespace platform {

std::string executableFolder() {
    std::string executable(MAX_PATH, '\0');
    for (;;) {
        const DWORD got = GetModuleFileNameA(nullptr, executable.data(), static_cast<DWORD>(executable.size()));
        if (got < executable.size()) {
            executable.resize(got);
            break;
        }
        executable.resize(executable.size() * 2);
    }
    auto folder = executable.substr(0, findLastCharacter(executable, '\\'));
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    return folder;
}

}  // namespace platform
