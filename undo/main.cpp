// tessitore-undo: puts the originals a replace pass kept back.

#include <iostream>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/program/console.h"
#include "platform/program/program_folder.h"
#include "undo/undo_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    platform::FileSystem files;
    // The clock lambda holds files by reference, so files is declared first and outlives host.
    const undo::Host host{[] { return platform::programFolder(); },
                          [&files] { return files.currentDate() + " " + files.currentTime(); },
                          platform::errorStreamIsTerminal()};
    // Progress goes to the error stream, so redirecting standard output keeps the listing and
    // summary free of it.
    return undo::runUndo(arguments, host, std::cout, std::cerr);
}
