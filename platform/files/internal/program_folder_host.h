#pragma once

// The host hooks of the program folder's choice (platform/files/program_folder.cpp), each host's in
// its program_folder_<host>.cpp. Paths are the host's.

#include "platform/internal_only.h"

#include <string>

namespace platform::host {

// Whether the program's user can make files in folder.
bool canWriteIn(const std::string& folder);

// The program's own folder in the user's data folder, made when missing (a failure to make it is
// reported by the first write into it); empty when the host has no folder for it.
std::string ownDataFolder();

}  // namespace platform::host
