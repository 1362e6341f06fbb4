#pragma once

#include <string>

#include "platform/toolkit.h"

namespace pickers {

// Shows the open-file dialog starting in the folder part of pathText (used untrimmed), which is
// first stored in Ultima_Cartella. Returns the chosen full path trimmed of blanks, or an empty
// text when nothing was chosen or the dialog failed.
std::string Scegli_File(platform::Toolkit& toolkit, std::string& Ultima_Cartella, const std::string& pathText,
                        const std::string& title);

}  // namespace pickers
