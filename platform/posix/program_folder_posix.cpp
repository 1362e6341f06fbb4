/*
 * Finds the program's folders on the host: where its executable lies, which prefixes belong to the
 * system, and a data folder of the user's own. The data folder comes from the environment, then
 * the password database, then the temporary folder. A failing look-up ends in a fallback or an
 * empty result.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/program/internal/program_folder_host.h"
#include "platform/program/program_folder.h"

namespace platform::host {

namespace {

// A folder the environment names is taken only when it is the user's own: under sudo it may be
// another user's, where the superuser's files have no place.
bool isOwnedByTheUser(const char* folder) {
    struct stat info {};
    // A folder that cannot be looked up passes too: it may just not exist yet, and ownDataFolder
    // makes it.
    return stat(folder, &info) != 0 || info.st_uid == geteuid();
}

std::filesystem::path userDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/' && isOwnedByTheUser(xdg)) {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0' && !isOwnedByTheUser(home)) {
        // With user 0 and HOME owned by user 1000, the home comes from user 0's password entry.
        const auto* user = getpwuid(geteuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share";
    std::error_code none;
    return std::filesystem::temp_directory_path(none);  // empty when there is none
}

}  // namespace

bool isUsersOwnFolder(const std::string& folder) {
    struct stat info {};
    return access(folder.c_str(), W_OK) == 0 && stat(folder.c_str(), &info) == 0 && info.st_uid == geteuid();
}

std::vector<std::string> systemFolders() {
    std::vector<std::string> folders;
    const std::string prefixes = TESSITORE_INSTALL_PREFIXES;
    for (std::size_t from = 0; from < prefixes.size();) {
        // For "/usr/local::/usr" the cuts are 10, 11 and 16: the empty piece is skipped, and min
        // turns a missing colon into the length, which ends the loop.
        const auto cut = std::min(prefixes.find(':', from), prefixes.size());
        if (cut > from) folders.push_back(prefixes.substr(from, cut - from));
        from = cut + 1;
    }
    return folders;
}

std::string ownDataFolder() {
    const auto base = userDataFolder();
    if (base.empty()) return {};
    const auto own = base / "tessitore";
    std::error_code ignored;
    std::filesystem::create_directories(own, ignored);
    return own.string();
}

}  // namespace platform::host

namespace platform {

std::string executableFolder() {
    std::error_code failure;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) return std::filesystem::current_path(failure).string();
    return executable.parent_path().string();
}

}  // namespace platform
