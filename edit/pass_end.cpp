/*
 * Chooses between fixed Italian and English texts by a flag, which can be read off one caption.
 */
#include "edit/pass_end.h"

#include "common/controls.h"

namespace edit {

// The match is exact: any other caption, an empty one too, selects Italian.
bool englishCaptionsShowing(const platform::Toolkit& toolkit) { return toolkit.text(controls::cmdFINE) == "E N D"; }

std::string endMessage(PassEnd end, bool english) {
    if (end == PassEnd::StoppedByUser)
        return english ? "Work stopped by the user !" : "Elaborazione interrotta dall'utente !";
    return english ? "End Work !" : "Elaborazione terminata !";
}

std::string stoppedRecord(bool english) {
    return english ? "WORK STOPPED BY THE USER (Esc)" : "ELABORAZIONE INTERROTTA DALL'UTENTE (Esc)";
}

}  // namespace edit
