#pragma once

#include <memory>

#include "app/frmALBUM.h"

namespace app {

// The program's startup: creates the main window, which runs its load steps, shows it, puts back
// a file that a pass killed in its middle left unfinished (saying so in one message box), and
// hands the window back; from then on everything happens in answer to clicks.
std::unique_ptr<frmALBUM> start(platform::Toolkit& toolkit, platform::FileSystem& files);

}  // namespace app
