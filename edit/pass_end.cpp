/*
 * Picks the texts that tell the user and the log how a pass ended, in English or Italian by a flag
 * that callers can read from the caption of cmdFINE.
 */
#include "edit/pass_end.h"

#include "common/controls.h"
#include "platform/messages/messages.h"

namespace edit {

// The match is exact, so a caption with other spacing or letter case counts as not English.
bool englishCaptionsShowing(const platform::Toolkit& toolkit) { return toolkit.text(controls::cmdFINE) == "E N D"; }

std::string endMessage(PassEnd end, bool english) {
    if (end == PassEnd::StoppedByUser)
        return english ? platform::messages::WorkStoppedInEnglish : platform::messages::WorkStopped;
    return english ? platform::messages::WorkEndedInEnglish : platform::messages::WorkEnded;
}

std::string stoppedRecord(bool english) {
    return english ? platform::messages::LogStoppedInEnglish : platform::messages::LogStopped;
}

}  // namespace edit
