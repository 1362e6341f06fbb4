#pragma once

// Where the program keeps its backups and its default log.

#include <string>
#include <vector>

namespace platform {

// The executable's folder when it is its user's own, as when the program runs from its build or
// an unpacked folder: one its user owns and can write in, below none of the system's folders. An
// installed program's folder is a system one (below the install prefix, or of another user's),
// whoever runs it, the superuser too, so then it is the program's own folder in the user's data
// folder, made when missing: on Linux $XDG_DATA_HOME/tessitore, or ~/.local/share/tessitore
// (/root/.local/share/tessitore for root), or without a home tessitore in the temporary folder; on
// Windows %LOCALAPPDATA%\Tessitore, or without it Tessitore in the temporary folder. Where the
// host has no such folder it stays the executable's folder. Never throws, so the window opens
// whatever the host lacks. Host paths in and out.
std::string programDataFolder(const std::string& executableFolder);
// The same with the given system folders.
std::string programDataFolder(const std::string& executableFolder, const std::vector<std::string>& systemFolders);

// The folders below which a program is installed by the system, not by its user: on Linux the
// install prefix and the package's (/usr); on Windows the programs' and the system's folders.
std::vector<std::string> systemFolders();

// The folder of the running program's executable, a host path; a drive's root keeps its
// backslash.
std::string executableFolder();

// The program folder of the running program, in the system's form: programDataFolder of its
// executable's folder. The window and the undo program find it so.
std::string programFolder();

}  // namespace platform
