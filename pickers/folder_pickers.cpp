#include "pickers/folder_pickers.h"

#include <string_view>

#include "common/controls.h"
#include "common/dividi_percorso.h"
#include "pickers/scegli_file.h"
#include "platform/messages/messages.h"

namespace pickers {

namespace {

const char* const LogFolderTitle = platform::messages::LogFolderTitle.c_str();

// The folder of a chosen path: the part before its first "/", up to and including its last
// backslash; empty when that part holds no backslash.
std::string chosenFolder(std::string_view chosen) {
    const auto cut = chosen.substr(0, chosen.find('/'));
    return common::Dividi_Percorso(cut).folder;
}

}  // namespace

std::string FolderPickers::chooseStartingFrom(platform::Control box, const char* title) {
    toolkit_.beep();
    return Scegli_File(toolkit_, Ultima_Cartella_, toolkit_.text(box), title);
}

void FolderPickers::Command3_Click() {
    const auto chosen = chooseStartingFrom(controls::txtPATH_RICERCA, FolderSearchTitle);
    if (chosen.empty()) return;
    const auto folder = chosenFolder(chosen);
    // Without a folder in the choice, Ultima_Cartella still holds the folder part of the box.
    if (!folder.empty()) Ultima_Cartella_ = folder;
    toolkit_.setText(controls::txtPATH_RICERCA, Ultima_Cartella_);
}

void FolderPickers::Command7_Click() { Command3_Click(); }

void FolderPickers::Command6_Click() {
    const auto chosen = chooseStartingFrom(controls::txtNOME_FILE_LOG, LogFolderTitle);
    if (chosen.empty()) return;
    const auto folder = chosenFolder(chosen);
    if (!folder.empty()) Ultima_Cartella_ = folder;
    const auto logName = common::Dividi_Percorso(toolkit_.text(controls::txtNOME_FILE_LOG)).name;
    toolkit_.setText(controls::txtNOME_FILE_LOG, Ultima_Cartella_ + logName);
}

}  // namespace pickers
