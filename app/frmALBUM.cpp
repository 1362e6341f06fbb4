#include "app/frmALBUM.h"

#include "app/captions.h"
#include "app/window_layout.h"
#include "common/controls.h"

namespace app {

frmALBUM::frmALBUM(platform::Toolkit& toolkit, platform::FileSystem& files)
    : toolkit_(toolkit),
      listLoader_(toolkit, files),
      listCommands_(toolkit, Ultima_Cartella_),
      runCommands_(toolkit, files),
      folderPickers_(toolkit, Ultima_Cartella_) {
    const auto name = startupProductName();
    toolkit_.setApplicationName(name);
    toolkit_.createWindow(windowLayout(name));
    // The start texts are Italian.
    setAccessibleNames(toolkit_, Language::Italian);
    connectClicks();
    runLoadSteps();
}

void frmALBUM::show() { toolkit_.showWindow(); }

void frmALBUM::runLoadSteps() {
    toolkit_.setEnabled(controls::Command1, false);
    toolkit_.setEnabled(controls::Command8, false);
    toolkit_.setText(controls::txtNOME_FILE_LOG, toolkit_.programFolder() + "\\Elenco_Files_Modificati.txt");
}

void frmALBUM::connectClicks() {
    auto& t = toolkit_;
    t.onClick(controls::cmdFINE, [&t](int) { t.endProgram(); });
    t.onClick(controls::cmdCONFERMA, [this](int) { listLoader_.cmdCONFERMA_Click(); });
    t.onClick(controls::cmdIns_File, [this](int) { listCommands_.cmdIns_File_Click(); });
    t.onClick(controls::cmdCANC_FILE, [this](int) { listCommands_.cmdCANC_FILE_Click(); });
    t.onClick(controls::Command2, [this](int) { listCommands_.Command2_Click(); });
    t.onClick(controls::Option3, [this](int index) { listCommands_.Option3_Click(index); });
    t.onClick(controls::Command3, [this](int) { folderPickers_.Command3_Click(); });
    t.onClick(controls::Command7, [this](int) { folderPickers_.Command7_Click(); });
    t.onClick(controls::Command6, [this](int) { folderPickers_.Command6_Click(); });
    t.onClick(controls::Command8, [this](int) { runCommands_.Command8_Click(); });
    t.onClick(controls::Command1, [this](int) { runCommands_.Command1_Click(); });
    t.onClick(controls::Image1, [&t](int index) { Image1_Click(t, index); });
}

}  // namespace app
