/*
 * Chooses where the program keeps its data: beside the executable when that folder is the user's
 * own and below no system folder, otherwise in the host's data folder. The host hooks supply the
 * facts; the choice is made here.
 */
#include "platform/program/program_folder.h"

#include <algorithm>
#include <filesystem>

#include "platform/files/files.h"
#include "platform/program/internal/program_folder_host.h"

namespace platform {

namespace {

bool isBelow(const std::string& folder, const std::string& systemFolder) {
    if (systemFolder.empty()) return false;
    const auto relative = std::filesystem::path(folder).lexically_normal().lexically_relative(
        std::filesystem::path(systemFolder).lexically_normal());
    // Whole path parts are compared: against "/usr", "/usr/bin" gives "bin" and is below,
    // "/usrlocal" gives "../usrlocal" and is not. The system folder itself gives "." and counts as
    // below.
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::string programDataFolder(const std::string& executableFolder) {
    return programDataFolder(executableFolder, systemFolders());
}

std::string programDataFolder(const std::string& executableFolder, const std::vector<std::string>& systemFolders) {
    const bool installed = std::any_of(systemFolders.begin(), systemFolders.end(),
                                       [&](const std::string& system) { return isBelow(executableFolder, system); });
    if (!installed && host::isUsersOwnFolder(executableFolder)) return executableFolder;
    auto own = host::ownDataFolder();
    // Without a folder of its own the executable's stays: what cannot be written there is
    // reported when it is written.
    return own.empty() ? executableFolder : own;
}

std::vector<std::string> systemFolders() { return host::systemFolders(); }

std::string programFolder() { return systemPath(programDataFolder(executableFolder())); }

}  // namespace platform
