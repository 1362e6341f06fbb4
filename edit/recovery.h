#pragma once

// The recovery of a file a pass left in progress, told to the user through the window.

#include "platform/files/files.h"
#include "platform/toolkit/toolkit.h"

namespace edit {

// keeping::recoverInterruptedFile of the window's program folder, each text it tells shown in a
// message box after a beep.
void recoverInterruptedFile(platform::Toolkit& toolkit, platform::FileSystem& files);

// recoverInterruptedFile at the program's start, when no pass of another window holds the
// program folder.
void recoverAtStart(platform::Toolkit& toolkit, platform::FileSystem& files);

}  // namespace edit
