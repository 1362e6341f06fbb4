#pragma once

// The command line of tessitore-undo: lists the kept passes of the program folder, or puts the
// originals of one pass back.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace undo {

// What the program reads of its host, handed in so it is found once and only when needed.
struct Host {
    std::function<std::string()> programFolder;  // in the system's form
    std::function<std::string()> now;            // "mm-dd-yyyy hh:mm:ss", for the undone mark
    bool progressOnTerminal = false;             // the error stream is a terminal
};

inline constexpr int ExitDone = 0;
inline constexpr int ExitIncomplete = 1;  // a file skipped, missing or failed
inline constexpr int ExitRefused = 2;     // bad input or usage: nothing was changed

// Runs the command with its arguments (without the program's name); its result is the exit status.
int runUndo(const std::vector<std::string>& arguments, const Host& host, std::ostream& out, std::ostream& err);

}  // namespace undo
