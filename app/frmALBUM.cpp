#include "app/frmALBUM.h"

#include "app/didascalie.h"
#include "app/window_layout.h"

namespace app {

FrmAlbum::FrmAlbum(platform::Toolkit& toolkit, platform::FileSystem& files)
    : toolkit_(toolkit),
      caricamento_(toolkit, files),
      comandiElenco_(toolkit, Ultima_Cartella_),
      comandiEsecuzione_(toolkit, files),
      selettori_(toolkit, Ultima_Cartella_) {
    const auto name = Nome_Prodotto_Avvio();
    toolkit_.setApplicationName(name);
    toolkit_.createWindow(frmALBUM_layout(name));
    connectClicks();
    Form_Load();
}

void FrmAlbum::Show() { toolkit_.showWindow(); }

void FrmAlbum::Form_Load() {
    toolkit_.setEnabled("Command1", false);
    toolkit_.setEnabled("Command8", false);
    toolkit_.setText("txtNOME_FILE_LOG", toolkit_.programFolder() + "\\Elenco_Files_Modificati.txt");
}

void FrmAlbum::connectClicks() {
    auto& t = toolkit_;
    t.onClick("cmdFINE", [&t](int) { t.endProgram(); });
    t.onClick("cmdCONFERMA", [this](int) { caricamento_.cmdCONFERMA_Click(); });
    t.onClick("cmdIns_File", [this](int) { comandiElenco_.cmdIns_File_Click(); });
    t.onClick("cmdCANC_FILE", [this](int) { comandiElenco_.cmdCANC_FILE_Click(); });
    t.onClick("Command2", [this](int) { comandiElenco_.Command2_Click(); });
    t.onClick("Option3", [this](int index) { comandiElenco_.Option3_Click(index); });
    t.onClick("Command3", [this](int) { selettori_.Command3_Click(); });
    t.onClick("Command7", [this](int) { selettori_.Command7_Click(); });
    t.onClick("Command6", [this](int) { selettori_.Command6_Click(); });
    t.onClick("Command8", [this](int) { comandiEsecuzione_.Command8_Click(); });
    t.onClick("Command1", [this](int) { comandiEsecuzione_.Command1_Click(); });
    t.onClick("Image1", [&t](int index) { Image1_Click(t, index); });
}

}  // namespace app
