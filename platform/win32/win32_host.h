#pragma once

// What the Win32 hooks of the file layer share: the error of a system error code. Only the
// Win32 file layer includes this header.

#include <windows.h>

#include "platform/files.h"

namespace platform::host {

// The file layer's error for one of the system's error codes (GetLastError), with the system's
// own words for it.
FileError errorFor(DWORD error);

// The error GetLastError reports now.
FileError lastError();

}  // namespace platform::host
