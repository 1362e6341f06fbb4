#pragma once

#include <string>

#include "edit/run_commands.h"
#include "filelist/list_commands.h"
#include "filelist/list_loader.h"
#include "pickers/folder_pickers.h"
#include "platform/files/files.h"
#include "platform/toolkit/toolkit.h"

namespace app {

// The main window: builds its controls on the toolkit, runs the load steps and routes every
// click to the command that owns it.
class frmALBUM {
public:
    frmALBUM(platform::Toolkit& toolkit, platform::FileSystem& files);
    frmALBUM(const frmALBUM&) = delete;
    frmALBUM& operator=(const frmALBUM&) = delete;

    void show();

private:
    void runLoadSteps();
    void connectClicks();

    platform::Toolkit& toolkit_;
    std::string Ultima_Cartella_;
    filelist::ListLoader listLoader_;
    filelist::ListCommands listCommands_;
    edit::RunCommands runCommands_;
    pickers::FolderPickers folderPickers_;
};

}  // namespace app
