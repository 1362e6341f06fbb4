#pragma once

#include <string>

#include "platform/messages/messages.h"
#include "platform/toolkit/toolkit.h"

namespace pickers {

// The title that the add command and the input-folder picker give the open-file dialog.
inline const char* const FolderSearchTitle = platform::messages::FolderSearchTitle.c_str();

// Stores the folder part of pathText (used untrimmed) in Ultima_Cartella, then shows the modal
// open-file dialog with the given title, starting in that folder (the toolkit chooses when it is
// empty), for any file. Pumps events once after the dialog has closed. Returns the chosen full
// path without leading and trailing blanks; an empty text means that nothing was chosen, which
// is also what a cancel or a failed dialog gives.
std::string Scegli_File(platform::Toolkit& toolkit, std::string& Ultima_Cartella, const std::string& pathText,
                        const std::string& title);

}  // namespace pickers
