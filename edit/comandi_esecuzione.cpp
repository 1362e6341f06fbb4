#include "edit/comandi_esecuzione.h"

#include <climits>
#include <string_view>

namespace edit {

namespace {

// A text box read as a number: leading blanks, an optional sign and the digits that follow;
// anything else, an empty box included, reads as 0.
long long valoreNumerico(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < LLONG_MAX / 10) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

void ComandiEsecuzione::Command8_Click() {
    if (valoreNumerico(toolkit_.text("txtNUM_FILE")) == 0) return rifiuta("Nessun files da elaborare !!!");
    // An empty search text would match every line and, in replace mode, never stop growing it.
    if (toolkit_.text("Text1").empty()) return rifiuta("Indicare il testo da cercare !!!");

    intervallo_.Num_Files = toolkit_.listCount("List1");
    intervallo_.Da_File = 1;
    intervallo_.A_File = intervallo_.Num_Files;
    Elabora_Files(toolkit_, files_, intervallo_);

    toolkit_.beep();
    const bool inglese = toolkit_.text("cmdFINE") == "E N D";
    toolkit_.messageBox(inglese ? "End Work !" : "Elaborazione terminata !", platform::Buttons::Ok);
    toolkit_.setEnabled("Command1", true);
    toolkit_.setEnabled("Command8", true);
}

void ComandiEsecuzione::Command1_Click() {
    toolkit_.setText("Text2", "");
    Command8_Click();
}

void ComandiEsecuzione::rifiuta(const std::string& testo) {
    toolkit_.beep();
    toolkit_.messageBox(testo, platform::Buttons::Ok);
}

}  // namespace edit
