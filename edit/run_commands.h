#pragma once

#include "edit/elabora_files.h"
#include "platform/files/files.h"
#include "platform/toolkit/toolkit.h"

namespace edit {

// The two run commands: replace (Command8) and search only (Command1).
class RunCommands {
public:
    RunCommands(platform::Toolkit& toolkit, platform::FileSystem& files) : toolkit_(toolkit), files_(files) {}

    // Refuses to start, after a beep and an OK box, while the count box reads as 0 ("Nessun files
    // da elaborare !!!") or, after that check, while Text1 is empty ("Indicare il text da cercare
    // !!!"); nothing else changes then. A pass of another window at work in the same program
    // folder refuses the start the same way ("Elaborazione gia' in corso in un'altra finestra
    // !!!"). Otherwise, holding the program folder's lock, puts back a file that a killed pass
    // left unfinished, runs the pass over every entry List1 holds, then beeps, shows "End Work !"
    // while cmdFINE's caption is "E N D" and "Elaborazione terminata !" otherwise ("Work stopped
    // by the user !" and "Elaborazione interrotta dall'utente !" after Escape stopped the pass),
    // and enables Command1 and Command8.
    void Command8_Click();
    // Empties Text2, which makes the pass search only, then does what Command8 does.
    void Command1_Click();

private:
    void refuse(const std::string& text);

    platform::Toolkit& toolkit_;
    platform::FileSystem& files_;
    common::PassRange range_;
};

}  // namespace edit
