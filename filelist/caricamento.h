#pragma once

#include <string>

#include "platform/files.h"
#include "platform/toolkit.h"

namespace filelist {

// The load command and the folder scan that fills List1.
class Caricamento {
public:
    Caricamento(platform::Toolkit& toolkit, platform::FileSystem& files) : toolkit_(toolkit), files_(files) {}

    void cmdCONFERMA_Click();
    void Legge_Dir(const std::string& Path_Ricerca);

private:
    platform::Toolkit& toolkit_;
    platform::FileSystem& files_;
};

}  // namespace filelist
