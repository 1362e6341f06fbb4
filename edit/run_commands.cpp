#include "edit/run_commands.h"

#include <climits>
#include <string_view>

#include "common/controls.h"
#include "edit/recovery.h"
#include "keeping/pass_lock.h"
#include "platform/messages/messages.h"

namespace edit {

namespace {

// A text box read as a number: leading blanks, an optional sign and the digits that follow;
// anything else, an empty box included, reads as 0.
long long numericValue(std::string_view text) {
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

void RunCommands::Command8_Click() {
    if (numericValue(toolkit_.text(controls::txtNUM_FILE)) == 0) return refuse(platform::messages::NoFilesToProcess);
    // An empty search text would match every line and, in replace mode, never stop growing it.
    if (toolkit_.text(controls::Text1).empty()) return refuse(platform::messages::NoSearchText);

    platform::FileLock lock;
    if (const auto refusal = keeping::passLockRefusal(lock, toolkit_.programFolder())) return refuse(*refusal);
    recoverInterruptedFile(toolkit_, files_);

    range_.Num_Files = toolkit_.listCount(controls::List1);
    range_.Da_File = 1;
    range_.A_File = range_.Num_Files;
    const auto end = Elabora_Files(toolkit_, files_, range_);
    lock.release();

    toolkit_.beep();
    toolkit_.messageBox(endMessage(end, englishCaptionsShowing(toolkit_)), platform::Buttons::Ok);
    toolkit_.setEnabled(controls::Command1, true);
    toolkit_.setEnabled(controls::Command8, true);
}

void RunCommands::Command1_Click() {
    toolkit_.setText(controls::Text2, "");
    Command8_Click();
}

void RunCommands::refuse(const std::string& text) {
    toolkit_.beep();
    toolkit_.messageBox(text, platform::Buttons::Ok);
}

}  // namespace edit
