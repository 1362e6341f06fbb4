#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "platform/program_folder.h"

namespace platform {

namespace {

std::filesystem::path userDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share";
    }
    std::error_code none;
    return std::filesystem::temp_directory_path(none);  // empty when there is none
}

}  // namespace

std::string programDataFolder(const std::string& executableFolder) {
    if (access(executableFolder.c_str(), W_OK) == 0) return executableFolder;
    const auto base = userDataFolder();
    // Without a home or a temporary folder the executable's folder stays: what cannot be written
    // there is reported when it is written.
    if (base.empty()) return executableFolder;
    const auto own = base / "tessitore";
    std::error_code ignored;
    std::filesystem::create_directories(own, ignored);
    return own.string();
}

std::string executableFolder() {
    std::error_code failure;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) return std::filesystem::current_path(failure).string();
    return executable.parent_path().string();
}

std::string programFolder() { return systemPath(programDataFolder(executableFolder())); }

}  // namespace platform
