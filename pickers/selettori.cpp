#include "pickers/selettori.h"

#include <string_view>

#include "pickers/dividi_percorso.h"
#include "pickers/scegli_file.h"

namespace pickers {

namespace {

constexpr const char* Titolo_Cartella_Log = "Indicare cartella/directory dove salvare Elenco_Files_Variati.txt";

// The folder of a chosen path: the part before its first "/", up to and including its last
// backslash; empty when that part holds no backslash.
std::string Cartella_Scelta(std::string_view chosen) {
    const auto cut = chosen.substr(0, chosen.find('/'));
    return Dividi_Percorso(cut).cartella;
}

}  // namespace

std::string Selettori::chooseStartingFrom(const char* box, const char* title) {
    toolkit_.beep();
    return Scegli_File(toolkit_, Ultima_Cartella_, toolkit_.text(box), title);
}

void Selettori::Command3_Click() {
    const auto chosen = chooseStartingFrom("txtPATH_RICERCA", Titolo_Ricerca_Cartelle);
    if (chosen.empty()) return;
    const auto folder = Cartella_Scelta(chosen);
    // Without a folder in the choice, Ultima_Cartella still holds the folder part of the box.
    if (!folder.empty()) Ultima_Cartella_ = folder;
    toolkit_.setText("txtPATH_RICERCA", Ultima_Cartella_);
}

void Selettori::Command7_Click() { Command3_Click(); }

void Selettori::Command6_Click() {
    const auto chosen = chooseStartingFrom("txtNOME_FILE_LOG", Titolo_Cartella_Log);
    if (chosen.empty()) return;
    const auto folder = Cartella_Scelta(chosen);
    if (!folder.empty()) Ultima_Cartella_ = folder;
    const auto logName = Dividi_Percorso(toolkit_.text("txtNOME_FILE_LOG")).nome;
    toolkit_.setText("txtNOME_FILE_LOG", Ultima_Cartella_ + logName);
}

}  // namespace pickers
