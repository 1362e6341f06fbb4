#pragma once

// How a pass ended, and what the user is told of it in the language the captions show.

#include <string>

#include "platform/toolkit/toolkit.h"

namespace edit {

enum class PassEnd { Completed, StoppedByUser };

// Whether the English captions are showing: cmdFINE then reads "E N D".
bool englishCaptionsShowing(const platform::Toolkit& toolkit);

// The box that closes a pass: "Elaborazione terminata !" or "End Work !" for a completed one,
// "Elaborazione interrotta dall'utente !" or "Work stopped by the user !" for one stopped.
std::string endMessage(PassEnd end, bool english);

// The log's last record of a pass the user stopped.
std::string stoppedRecord(bool english);

}  // namespace edit
