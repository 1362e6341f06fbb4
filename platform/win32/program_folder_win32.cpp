#include <windows.h>

#include <string>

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
