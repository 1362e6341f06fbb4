#pragma once

#include <string>

#include "platform/toolkit.h"

namespace pickers {

// The folder pickers: the input folder (Command3, Command7) and the log folder (Command6).
class Selettori {
public:
    Selettori(platform::Toolkit& toolkit, std::string& Ultima_Cartella)
        : toolkit_(toolkit), Ultima_Cartella_(Ultima_Cartella) {}

    void Command3_Click();
    void Command7_Click();
    void Command6_Click();

private:
    platform::Toolkit& toolkit_;
    std::string& Ultima_Cartella_;
};

}  // namespace pickers
