#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "filelist/load_rules.h"
#include "platform/files/files.h"
#include "platform/toolkit/toolkit.h"

namespace filelist {

// The load command and the folder scan that fills List1.
//
// The scan state lives as long as the window, is shared by every level of the recursion and is
// never reset; each scan overwrites what it uses. A folder's lists grow as needed, so a folder is
// scanned whole however many files and subfolders it holds. Only folders at levels 0 to 50
// collect and visit subfolders; a folder at level 51 still gets its file pass.
class ListLoader {
public:
    ListLoader(platform::Toolkit& toolkit, platform::FileSystem& files) : toolkit_(toolkit), files_(files) {}

    // Checks the extension, scans the input folder into a cleared List1, shows the number of
    // entries in txtNUM_FILE and enables the run buttons when there is at least one. An extension
    // holding "." is refused with a message and changes nothing. Escape pressed in the window
    // stops the scan at the pump that sees it: the entries found so far stay, and are counted.
    void cmdCONFERMA_Click();

    // Scans one folder at level Livello_: its matching files, then (up to level 50) each
    // subfolder's tree in enumeration order, pumping events as it goes. A subfolder that is no
    // longer a folder when its turn comes (a link put in its place) is not entered. Livello_ is
    // the same when it returns, also when a handler run by the pump unwinds through it.
    void Legge_Dir(const std::string& Path_Ricerca);

private:
    static constexpr int LastLevelWithFolders = 50;

    // Pumps events; a stop asked meanwhile ends the scan.
    void pump();
    void filePass();
    void folderPass();
    void visitFolders();
    std::string extension() const;
    bool skipsUselessFolders() const;
    // Livello_ as an index of the per-level lists.
    std::size_t level() const { return static_cast<std::size_t>(Livello_); }

    platform::Toolkit& toolkit_;
    platform::FileSystem& files_;

    // Positions count from 1; position 0 of each list is never used.
    std::array<std::vector<std::string>, LastLevelWithFolders + 1> Nome_Dir_{};
    std::vector<std::string> Nome_File_ = std::vector<std::string>(1);
    std::int16_t Livello_ = 0;
    std::array<std::int32_t, LastLevelWithFolders + 1> Indice_Dir_{};
    std::array<std::int32_t, LastLevelWithFolders + 2> Conta_File_{};
    std::array<std::int32_t, LastLevelWithFolders + 1> Conta_Dir_{};
    std::string Voce_Dir_;
    ExtensionRule extensionRule_;
    std::string Percorso_;
    std::string path_;      // room in which the paths of entries are made
    bool stopped_ = false;  // the user stopped this scan
};

}  // namespace filelist
