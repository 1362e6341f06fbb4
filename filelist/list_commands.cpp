/*
 * Changes List1 in answer to the list commands. A removal first collects the unselected texts in
 * File_Restanti_, whose size then decides between asking about one entry and rebuilding the whole
 * list.
 */
#include "filelist/list_commands.h"

#include "common/controls.h"
#include "pickers/scegli_file.h"
#include "platform/messages/messages.h"
#include "platform/text/text.h"

namespace filelist {

void ListCommands::cmdIns_File_Click() {
    toolkit_.beep();
    const auto chosen = pickers::Scegli_File(toolkit_, Ultima_Cartella_, toolkit_.text(controls::txtPATH_RICERCA),
                                             pickers::FolderSearchTitle);
    if (chosen.empty()) return;
    toolkit_.listAppend(controls::List1, chosen);
    showFileCount(toolkit_);
}

void ListCommands::cmdCANC_FILE_Click() {
    const int count = toolkit_.listCount(controls::List1);
    if (count == 0) return;
    gatherUnselected();
    // The selected entries are counted as the total less the unselected ones: 5 entries with 3
    // unselected give 2, so the list is rebuilt. With none selected the result is 0, and the
    // rebuild puts the same entries back.
    const auto selected = static_cast<std::size_t>(count) - File_Restanti_.size();
    if (selected == 1) {
        removeFocusedAfterQuestion(count);
    } else {
        rebuildFromRemaining();
    }
}

void ListCommands::gatherUnselected() {
    // The member still holds the texts of the previous removal, which would otherwise spoil the
    // count and return to the list.
    File_Restanti_.clear();
    const auto flags = toolkit_.listSelection(controls::List1);
    for (std::size_t position = 0; position < flags.size(); ++position) {
        if (!flags[position]) File_Restanti_.push_back(toolkit_.listText(controls::List1, static_cast<int>(position)));
    }
}

// The count only fills the message; the entry to remove comes from the focus, where -1 means that
// none has it.
void ListCommands::removeFocusedAfterQuestion(int count) {
    const int focused = toolkit_.listFocused(controls::List1);
    if (focused == -1) {
        toolkit_.beep();
        toolkit_.messageBox(platform::messages::SelectAFileAmong + platform::numberInMessage(count) +
                                platform::messages::SelectAFileAmongEnd,
                            platform::Buttons::Ok);
        return;
    }
    // The focused entry is named and removed: clicking an entry both selects it and focuses it.
    const auto question = platform::messages::ConfirmRemovalOf + toolkit_.listText(controls::List1, focused) +
                          platform::messages::ConfirmRemovalEnd;
    // Any answer but Yes leaves the list as it was.
    if (toolkit_.messageBox(question, platform::Buttons::YesNo) == platform::Answer::Yes) {
        toolkit_.listRemove(controls::List1, focused);
    }
}

void ListCommands::rebuildFromRemaining() { toolkit_.listReplace(controls::List1, File_Restanti_); }

void ListCommands::Command2_Click() { toolkit_.listClear(controls::List1); }

void ListCommands::Option3_Click(int index) {
    // Every entry's flag, positions 0 to n - 1, in one step.
    toolkit_.listSetRangeSelected(controls::List1, 0, toolkit_.listCount(controls::List1) - 1, index == 0);
}

}  // namespace filelist
