#pragma once

// What a command-line program asks of the console it runs in.

namespace platform {

// Whether the standard error stream goes to a terminal (a console window on Windows), where a
// progress line rewritten in place can be read.
bool errorStreamIsTerminal();

}  // namespace platform
