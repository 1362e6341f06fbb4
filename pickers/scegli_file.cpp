#include "pickers/scegli_file.h"

#include "common/dividi_percorso.h"
#include "platform/text/text.h"

namespace pickers {

std::string Scegli_File(platform::Toolkit& toolkit, std::string& Ultima_Cartella, const std::string& pathText,
                        const std::string& title) {
    // Set before the dialog opens, so it holds even when the user cancels.
    Ultima_Cartella = common::Dividi_Percorso(pathText).folder;

    platform::OpenDialogRequest request;
    request.title = title;
    request.initialFolder = Ultima_Cartella;
    request.filter = "*.*";
    request.defaultExtension = "*.*";
    const auto chosen = toolkit.openFileDialog(request);
    toolkit.pumpEvents();
    return platform::trim(chosen);
}

}  // namespace pickers
