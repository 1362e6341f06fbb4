#pragma once

// Where the program keeps its backups and its default log.

#include <string>

namespace platform {

// The executable's folder when its user can write there, as when the program runs from its
// build or an unpacked folder. An installed program's folder is not writable by its users, so
// then it is the program's own folder in the user's data folder, made when missing: on Linux
// $XDG_DATA_HOME/tessitore, or ~/.local/share/tessitore, or without a home tessitore in the
// temporary folder; on Windows %LOCALAPPDATA%\Tessitore, or without it Tessitore in the temporary
// folder. Where the host has no such folder it stays the executable's folder. Never throws, so
// the window opens whatever the host lacks. Host paths in and out.
std::string programDataFolder(const std::string& executableFolder);

// The folder of the running program's executable, a host path; a drive's root keeps its
// backslash.
std::string executableFolder();

// The program folder of the running program, in the system's form: programDataFolder of its
// executable's folder. The window and the undo program find it so.
std::string programFolder();

}  // namespace platform
