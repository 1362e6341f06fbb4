#pragma once

// The program started on the headless toolkit as its startup starts it, with its program folder
// in a temporary folder, so a test clicks the real window's controls.

#include <memory>

#include "app/module1.h"
#include "platform/files/files.h"
#include "platform/headless/headless_toolkit.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

struct StartedProgram {
    StartedProgram() {
        toolkit.setProgramFolder(programFolder.system());
        window = app::start(toolkit, files);
    }

    TempDir programFolder;
    platform::HeadlessToolkit toolkit;
    platform::FileSystem files;
    std::unique_ptr<app::frmALBUM> window;
};

}  // namespace testing_support
