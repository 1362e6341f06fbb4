#include "app/module1.h"

#include "edit/recovery.h"

namespace app {

std::unique_ptr<frmALBUM> start(platform::Toolkit& toolkit, platform::FileSystem& files) {
    auto window = std::make_unique<frmALBUM>(toolkit, files);
    window->show();
    // Shown over the window: a file that a killed pass left unfinished is put back first.
    edit::recoverAtStart(toolkit, files);
    return window;
}

}  // namespace app
