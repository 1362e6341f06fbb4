#pragma once

#include <string>

#include "edit/comandi_esecuzione.h"
#include "filelist/caricamento.h"
#include "filelist/comandi_elenco.h"
#include "pickers/selettori.h"
#include "platform/files.h"
#include "platform/toolkit.h"

namespace app {

// The main window: builds its controls on the toolkit, runs the load steps and routes every
// click to the command that owns it.
class FrmAlbum {
public:
    FrmAlbum(platform::Toolkit& toolkit, platform::FileSystem& files);
    FrmAlbum(const FrmAlbum&) = delete;
    FrmAlbum& operator=(const FrmAlbum&) = delete;

    void Show();

private:
    void Form_Load();
    void connectClicks();

    platform::Toolkit& toolkit_;
    std::string Ultima_Cartella_;
    filelist::Caricamento caricamento_;
    filelist::ComandiElenco comandiElenco_;
    edit::ComandiEsecuzione comandiEsecuzione_;
    pickers::Selettori selettori_;
};

}  // namespace app
