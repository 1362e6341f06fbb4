/*
 * Takes standard error for a terminal exactly when isatty answers 1.
 */
#include <unistd.h>

#include "platform/program/console.h"

namespace platform {

bool errorStreamIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace platform
