#include "platform/files/program_folder.h"

#include "platform/files/files.h"
#include "platform/files/internal/program_folder_host.h"

namespace platform {

std::string programDataFolder(const std::string& executableFolder) {
    if (host::canWriteIn(executableFolder)) return executableFolder;
    auto own = host::ownDataFolder();
    // Without a folder of its own the executable's stays: what cannot be written there is
    // reported when it is written.
    return own.empty() ? executableFolder : own;
}

std::string programFolder() { return systemPath(programDataFolder(executableFolder())); }

}  // namespace platform
