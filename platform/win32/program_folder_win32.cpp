#include <windows.h>

#include <string>

#include "platform/program_folder.h"
#include "platform/program_folder_host.h"

namespace platform::host {

namespace {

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

// Making a file is the one sure test, as access rights on Windows come from lists the attributes
// do not show.
bool canWriteIn(const std::string& folder) {
    char probe[MAX_PATH];
    if (GetTempFileNameA(folder.c_str(), "tes", 0, probe) == 0) return false;
    DeleteFileA(probe);
    return true;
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
    auto folder = executable.substr(0, executable.find_last_of('\\'));
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    return folder;
}

}  // namespace platform
