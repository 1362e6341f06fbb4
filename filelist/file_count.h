#pragma once

#include "platform/toolkit/toolkit.h"

namespace filelist {

// Writes the number of entries of List1 into txtNUM_FILE as plain decimal and enables the run
// buttons Command1 and Command8 when it is above 0; it never disables them. A load and the
// single-file add end with this.
void showFileCount(platform::Toolkit& toolkit);

}  // namespace filelist
