/*
 * Switches the window's texts between Italian and English from two fixed tables whose rows hold a
 * control and its text in both languages. A flag click turns the picture index into a language,
 * writes the matching text of each caption row to the toolkit, and then sets the accessible names.
 * Those names can also be set on their own, which window start-up does because its captions come
 * from the layout. The chosen language is not stored here; it lasts only for the call.
 */
#include "app/captions.h"

namespace app {

// Any value but Italian gives the English line, just as in Caption::in(), so a third language
// would have to be added in both places.
std::string productName(Language language) {
    return language == Language::Italian ? "Cerca e Sostituisci - Tessitore" : "Search and Replace - Tessitore";
}

// The two halves stand in the opposite order to productName(Language::Italian), so even a click on
// the Italian flag changes the title.
std::string startupProductName() { return "Tessitore - Cerca e Sostituisci"; }

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// row with std::nullopt is the window's own caption; it and Label6(4) and Label6(5) take their
// text from productName(), which keeps the three equal. The Italian column is not a copy of the
// start texts: Label5 starts as "Nome Elenco Sostituzioni" and becomes "Cartella di output".
const std::vector<Caption>& captionTable() {
    static const std::vector<Caption> table = {
        {controls::Label1, "Cartella di input immagini", "Folder input immagini"},
        {controls::Label2, "Ricerca files con estensione", "Search files with extension"},
        {controls::Label3, " ( * per tutti i files) o (gif / jpg / png / bmp)",
         " ( * for all files) or (gif / jpg / png / bmp)"},
        {controls::Label4, "N.files trovati", "N.files found"},
        {controls::Label5, "Cartella di output", "Folder of output"},
        {controls::Label6(4), productName(Language::Italian), productName(Language::English)},
        {controls::Label6(5), productName(Language::Italian), productName(Language::English)},
        {std::nullopt, productName(Language::Italian), productName(Language::English)},
        {controls::Label8, "Nome files con", "Name files with"},
        {controls::Option1, "Maiuscole", "Uper case"},
        {controls::Option2, "Minuscole", "Lower"},
        {controls::Option3(0), "Selez.tutti", "Select all"},
        {controls::Option3(1), "Deselez.tutti", "Not select all"},
        {controls::Command1, "Cerca il testo", "Search Text"},
        {controls::Command8, "Sostituisci con il testo", "Replace with Text "},
        {controls::Command2, "Nuovo elenco files", "New dir files"},
        {controls::Command3, "Sfoglia / Ricerca   Cartella/Directory...", "Search Folder..."},
        {controls::cmdCANC_FILE, "Elimina files selez. da elenco", "Delete only select files"},
        {controls::cmdCONFERMA, "Carica i nomi dei files della estensione indicata",
         "Loads only files of the indicated extension"},
        {controls::cmdFINE, "F I N E", "E N D"},
        {controls::cmdIns_File, "Inserisce un solo file in elenco", "Insert only one file"},
        {controls::Check1, "Chiede conferma sostituzione", "Input confirm modify"},
        {controls::Check3, "Elimina files e cartelle inutili", "Delete files and empy folders"},
    };
    return table;
}

// These rows share no control with captionTable(), so neither table overrides the other. Label6 is
// split between them: indexes 0 to 3 and 6 are the step numbers named here, 4 and 5 the title
// labels captioned there.
const std::vector<Caption>& accessibleNames() {
    static const std::vector<Caption> names = {
        {controls::txtNOME_FILE_LOG, "Nome elenco sostituzioni", "Replacement list name"},
        {controls::Command7, "Scegli la cartella di input", "Choose the input folder"},
        {controls::Command6, "Scegli la cartella dell'elenco sostituzioni",
         "Choose the folder of the replacement list"},
        {controls::List1, "Elenco files", "File list"},
        {controls::Frame1, "Selezione dell'elenco", "List selection"},
        {controls::Image1(0), "Didascalie in italiano", "Italian captions"},
        {controls::Image1(1), "Didascalie in inglese", "English captions"},
        {controls::Label6(0), "Passo 1", "Step 1"},
        {controls::Label6(1), "Passo 2", "Step 2"},
        {controls::Label6(2), "Passo 3", "Step 3"},
        {controls::Label6(3), "Passo 4", "Step 4"},
        {controls::Label6(6), "Passo 5", "Step 5"},
        {controls::Text1, "Testo da cercare", "Text to search"},
        {controls::Text2, "Testo sostitutivo", "Replacement text"},
        {controls::Shape1, "Nome files con maiuscole o minuscole", "Name files with upper or lower case"},
    };
    return names;
}

// Dereferences the control of each row without a test, so a row with std::nullopt, valid in
// captionTable(), must not be added to accessibleNames().
void setAccessibleNames(platform::Toolkit& toolkit, Language language) {
    for (const auto& name : accessibleNames()) toolkit.setAccessibleName(*name.control, name.in(language));
}

void Image1_Click(platform::Toolkit& toolkit, int index) {
    const auto language = index == 0 ? Language::Italian : Language::English;
    for (const auto& caption : captionTable()) {
        // An empty control is the marker for the window itself, which has its own toolkit call.
        if (caption.control) {
            toolkit.setText(*caption.control, caption.in(language));
        } else {
            toolkit.setWindowCaption(caption.in(language));
        }
    }
    setAccessibleNames(toolkit, language);
}

}  // namespace app
