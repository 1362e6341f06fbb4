#pragma once

#include <string>

#include "platform/toolkit.h"

namespace filelist {

// Editing the list by hand: add one file, remove the selected entries, empty the list, select
// or deselect every entry.
class ComandiElenco {
public:
    ComandiElenco(platform::Toolkit& toolkit, std::string& Ultima_Cartella)
        : toolkit_(toolkit), Ultima_Cartella_(Ultima_Cartella) {}

    void cmdIns_File_Click();
    void cmdCANC_FILE_Click();
    void Command2_Click();
    void Option3_Click(int index);

private:
    platform::Toolkit& toolkit_;
    std::string& Ultima_Cartella_;
};

}  // namespace filelist
