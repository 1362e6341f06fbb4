#pragma once

// The host hooks of the program folder's choice (platform/program/program_folder.cpp), each host's in
// its program_folder_<host>.cpp. Paths are the host's.

#include "platform/internal_only.h"

#include <string>
#include <vector>

namespace platform::host {

// Whether folder is the program's user's own: one they can make files in and, where the host
// tells owners at no cost (POSIX), one they own.
bool isUsersOwnFolder(const std::string& folder);

// The folders below which the system installs programs (program_folder.h).
std::vector<std::string> systemFolders();

// The program's own folder in the user's data folder, made when missing (a failure to make it is
// reported by the first write into it); empty when the host has no folder for it.
std::string ownDataFolder();

}  // namespace platform::host
