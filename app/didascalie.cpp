/*
 * Sets the window's captions in Italian or English from one fixed table whose rows identify a
 * control by its name as text. A flag click picks the language from the picture index and goes
 * through the rows in order, sending each text to the toolkit. One reserved name stands for the
 * window itself and is sent through a different call. No language is remembered between clicks, so
 * each click writes the whole table again.
 */
#include "app/didascalie.h"

namespace app {

// Falls back to English for any value but Italian, the same rule as Didascalia::in().
std::string Nome_Prodotto(Lingua lingua) {
    return lingua == Lingua::Italiano ? "Cerca e Sostituisci - Tessitore" : "Search and Replace - Tessitore";
}

std::string Nome_Prodotto_Avvio() { return "Tessitore - Cerca e Sostituisci"; }

// The table is filled on the first call and then reused, so the returned reference stays valid
// until the program ends. Indexed controls carry the index in their name, as in "Label6(4)"; a
// typing error in such a name is not caught at compile time.
const std::vector<Didascalia>& Tabella_Didascalie() {
    const auto nome = [](Lingua lingua) { return Nome_Prodotto(lingua); };
    static const std::vector<Didascalia> tabella = {
        {"Label1", "Cartella di input immagini", "Folder input immagini"},
        {"Label2", "Ricerca files con estensione", "Search files with extension"},
        {"Label3", " ( * per tutti i files) o (gif / jpg / png / bmp)", " ( * for all files) or (gif / jpg / png / bmp)"},
        {"Label4", "N.files trovati", "N.files found"},
        {"Label5", "Cartella di output", "Folder of output"},
        {"Label6(4)", nome(Lingua::Italiano), nome(Lingua::Inglese)},
        {"Label6(5)", nome(Lingua::Italiano), nome(Lingua::Inglese)},
        {std::string(Didascalia_Finestra), nome(Lingua::Italiano), nome(Lingua::Inglese)},
        {"Label8", "Nome files con", "Name files with"},
        {"Option1", "Maiuscole", "Uper case"},
        {"Option2", "Minuscole", "Lower"},
        {"Option3(0)", "Selez.tutti", "Select all"},
        {"Option3(1)", "Deselez.tutti", "Not select all"},
        {"Command1", "Cerca il testo", "Search Text"},
        {"Command8", "Sostituisci con il testo", "Replace with Text "},
        {"Command2", "Nuovo elenco files", "New dir files"},
        {"Command3", "Sfoglia / Ricerca   Cartella/Directory...", "Search Folder..."},
        {"cmdCANC_FILE", "Elimina files selez. da elenco", "Delete only select files"},
        {"cmdCONFERMA", "Carica i nomi dei files della estensione indicata",
         "Loads only files of the indicated extension"},
        {"cmdFINE", "F I N E", "E N D"},
        {"cmdIns_File", "Inserisce un solo file in elenco", "Insert only one file"},
        {"Check1", "Chiede conferma sostituzione", "Input confirm modify"},
        {"Check3", "Elimina files e cartelle inutili", "Delete files and empy folders"},
    };
    return tabella;
}

void Image1_Click(platform::Toolkit& toolkit, int index) {
    // Index 0 gives Italian; 1, or any other number, gives English.
    const auto lingua = index == 0 ? Lingua::Italiano : Lingua::Inglese;
    for (const auto& d : Tabella_Didascalie()) {
        // Compares the characters, not addresses. The test has to come before setText(), because
        // "frmALBUM" names the window and not a control in it.
        if (d.controllo == Didascalia_Finestra) {
            toolkit.setWindowCaption(d.in(lingua));
        } else {
            toolkit.setText(d.controllo, d.in(lingua));
        }
    }
}

}  // namespace app
