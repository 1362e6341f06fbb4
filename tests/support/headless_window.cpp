/*
 * Gives the toolkit its program folder and name before creating the window, and awaits pending
 * removals while the folder member still exists.
 */
#include "tests/support/headless_window.h"

#include "app/window_layout.h"
#include "platform/files/file_keeping.h"

namespace testing_support {

HeadlessWindow::HeadlessWindow() {
    toolkit.setProgramFolder(programFolder.system());
    toolkit.setApplicationName(TestProductName);
    toolkit.createWindow(app::windowLayout(TestProductName));
}

HeadlessWindow::~HeadlessWindow() { platform::awaitRemovalsAside(); }

}  // namespace testing_support
