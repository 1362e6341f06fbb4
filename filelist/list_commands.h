#pragma once

#include <string>
#include <vector>

#include "filelist/file_count.h"
#include "platform/toolkit/toolkit.h"

namespace filelist {

// Editing the list by hand: add one file, remove the selected entries, empty the list, select
// or deselect every entry. No file on disk is touched. Only the add writes the count box and
// enables the run buttons; the other commands leave both as they were, so the count shown may
// then exceed the entries held.
class ListCommands {
public:
    ListCommands(platform::Toolkit& toolkit, std::string& Ultima_Cartella)
        : toolkit_(toolkit), Ultima_Cartella_(Ultima_Cartella) {}

    // Beeps and lets the user choose one file, starting in the folder part of txtPATH_RICERCA;
    // appends its path as it is (no check, duplicates allowed) and shows the count. A cancel
    // changes nothing but Ultima_Cartella.
    void cmdIns_File_Click();
    // With exactly one entry selected, asks to remove the focused entry, or, when no entry has
    // the focus, beeps and says to select one. Otherwise the list is rebuilt from the entries
    // that are not selected, in order, and none is selected afterwards. An empty list: nothing.
    void cmdCANC_FILE_Click();
    // Empties the list.
    void Command2_Click();
    // Index 0 selects every entry, any other index deselects every entry.
    void Option3_Click(int index);

private:
    // Fills File_Restanti with the texts of the entries that are not selected, in list order.
    void gatherUnselected();
    void removeFocusedAfterQuestion(int count);
    void rebuildFromRemaining();

    platform::Toolkit& toolkit_;
    std::string& Ultima_Cartella_;
    // Grows as needed, so a removal keeps every unselected entry of a list of any length.
    std::vector<std::string> File_Restanti_;
};

}  // namespace filelist
