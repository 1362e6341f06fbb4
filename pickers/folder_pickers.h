#pragma once

#include <string>

#include "platform/toolkit/toolkit.h"

namespace pickers {

// The folder pickers: the input folder (Command3, Command7) and the log folder (Command6). Each
// beeps, opens the open-file dialog through Scegli_File and keeps only the folder of the chosen
// file. They change txtPATH_RICERCA, txtNOME_FILE_LOG and Ultima_Cartella, nothing else; a cancel
// leaves both boxes as they were. Nothing is checked on disk.
class FolderPickers {
public:
    FolderPickers(platform::Toolkit& toolkit, std::string& Ultima_Cartella)
        : toolkit_(toolkit), Ultima_Cartella_(Ultima_Cartella) {}

    // The input folder becomes the folder of the chosen file, or, when that has none, the folder
    // part of the box's previous text.
    void Command3_Click();
    // Exactly what Command3 does.
    void Command7_Click();
    // The log file keeps its name and moves to the folder of the chosen file; when that has no
    // folder the log path stays as it was.
    void Command6_Click();

private:
    // Beeps and shows the dialog for the text of box; empty when nothing was chosen.
    std::string chooseStartingFrom(platform::Control box, const char* title);

    platform::Toolkit& toolkit_;
    std::string& Ultima_Cartella_;
};

}  // namespace pickers
