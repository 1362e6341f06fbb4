#pragma once

#include "platform/files.h"
#include "platform/toolkit.h"

namespace edit {

// The two run commands: replace (Command8) and search only (Command1).
class ComandiEsecuzione {
public:
    ComandiEsecuzione(platform::Toolkit& toolkit, platform::FileSystem& files) : toolkit_(toolkit), files_(files) {}

    void Command8_Click();
    void Command1_Click();

private:
    platform::Toolkit& toolkit_;
    platform::FileSystem& files_;
};

}  // namespace edit
