#pragma once

// The line editor: what becomes of one line of a file in a pass.

#include <string>

#include "edit/stato_riga.h"
#include "platform/toolkit.h"

namespace edit {

struct Esito_Riga {
    std::string nuova;  // the line after editing
    Stato_Riga stato = Stato_Riga::Nessuna;
};

// Searches the line for the text of Text1 without regard to letter case and, when Text2 trimmed
// is not empty, replaces each occurrence with Text2, asking for confirmation while Check1 is
// ticked. fullPath only names the file in the message boxes' titles.
Esito_Riga Modifica_Riga(platform::Toolkit& toolkit, const std::string& riga, const std::string& fullPath);

}  // namespace edit
