/*
 * Handles the commands that edit List1 by hand. An added file comes from the picker and is
 * followed by a refresh of the count. A removal first gathers the unselected texts, then either
 * asks about the single focused entry or rebuilds the list from what was gathered.
 */
#include "filelist/comandi_elenco.h"

#include "pickers/scegli_file.h"
#include "platform/text.h"

namespace filelist {

namespace {

constexpr const char* Elenco = "List1";

}  // namespace

void ComandiElenco::cmdIns_File_Click() {
    toolkit_.beep();
    const auto chosen = pickers::Scegli_File(toolkit_, Ultima_Cartella_, toolkit_.text("txtPATH_RICERCA"),
                                             pickers::Titolo_Ricerca_Cartelle);
    // An empty result means nothing was chosen, so list and count stay as they are.
    if (chosen.empty()) return;
    toolkit_.listAppend(Elenco, chosen);
    Mostra_Numero_File(toolkit_);
}

void ComandiElenco::cmdCANC_FILE_Click() {
    const int count = toolkit_.listCount(Elenco);
    if (count == 0) return;
    const int selected = gatherUnselected();
    // Only a single selection leads to a question. With none selected the rebuild puts the same
    // entries back; with 2 of 5 selected it keeps the other 3.
    if (selected == 1) {
        removeFocusedAfterQuestion(count);
    } else {
        rebuildFromRemaining();
    }
}

int ComandiElenco::gatherUnselected() {
    // The member outlives the command, so texts from an earlier removal must go first.
    File_Restanti_.clear();
    int selected = 0;
    const int count = toolkit_.listCount(Elenco);
    for (int position = 0; position < count; ++position) {
        if (toolkit_.listSelected(Elenco, position)) {
            ++selected;
        } else {
            File_Restanti_.push_back(toolkit_.listText(Elenco, position));
        }
    }
    return selected;
}

void ComandiElenco::removeFocusedAfterQuestion(int count) {
    const int focused = toolkit_.listFocused(Elenco);
    // Focus is separate from selection, so one entry can be selected while none has the focus.
    if (focused == -1) {
        toolkit_.beep();
        toolkit_.messageBox("SELEZIONARE UN FILE IN ELENCO tra i possibili " + platform::numberInMessage(count) + " files !!!",
                            platform::Buttons::Ok);
        return;
    }
    // The focused entry is named and removed: clicking an entry both selects it and focuses it.
    const auto question =
        "Confermi la cancellazione di " + toolkit_.listText(Elenco, focused) + " dal solo elenco (S/N) ";
    if (toolkit_.messageBox(question, platform::Buttons::YesNo) == platform::Yes) {
        toolkit_.listRemove(Elenco, focused);
    }
}

void ComandiElenco::rebuildFromRemaining() {
    // The kept texts must already be in File_Restanti_, because clearing loses them from the list.
    toolkit_.listClear(Elenco);
    for (const auto& entry : File_Restanti_) toolkit_.listAppend(Elenco, entry);
}

void ComandiElenco::Command2_Click() { toolkit_.listClear(Elenco); }

void ComandiElenco::Option3_Click(int index) {
    const bool select = index == 0;
    const int count = toolkit_.listCount(Elenco);
    for (int position = 0; position < count; ++position) toolkit_.listSetSelected(Elenco, position, select);
}

}  // namespace filelist
