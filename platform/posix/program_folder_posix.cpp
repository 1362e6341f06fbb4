/*
 * Finds the folder the program runs from and a per-user folder for its data, answering failures
 * with a fallback or an empty string.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files/internal/program_folder_host.h"
#include "platform/files/program_folder.h"

namespace platform::host {

namespace {

std::filesystem::path userDataFolder() {
    // A relative XDG_DATA_HOME is passed over, and HOME decides next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share";
    }
    std::error_code none;
    return std::filesystem::temp_directory_path(none);  // empty when there is none
}

}  // namespace

bool canWriteIn(const std::string& folder) { return access(folder.c_str(), W_OK) == 0; }

std::string ownDataFolder() {
    const auto base = userDataFolder();
    if (base.empty()) return {};
    const auto own = base / "tessitore";
    std::error_code ignored;
    // A failure here is not reported and the path is returned all the same; canWriteIn can tell
    // whether it is usable.
    std::filesystem::create_directories(own, ignored);
    return own.string();
}

}  // namespace platform::host

namespace platform {

std::string executableFolder() {
    std::error_code failure;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    // If the link cannot be read, the current folder stands in, or an empty string when that fails
    // too.
    if (failure) return std::filesystem::current_path(failure).string();
    return executable.parent_path().string();
}

}  // namespace platform
