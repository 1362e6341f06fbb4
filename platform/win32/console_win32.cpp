#include <windows.h>

#include "platform/program/console.h"

namespace platform {

bool errorStreamIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != FALSE;
}

}  // namespace platform
