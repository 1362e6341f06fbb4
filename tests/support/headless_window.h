#pragma once

// The main window's controls on the headless toolkit, with the program folder in a temporary
// folder, for tests of one command without the whole window.

#include "platform/headless/headless_toolkit.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

inline constexpr const char* TestProductName = "Tessitore (test)";

struct HeadlessWindow {
    HeadlessWindow();
    // Waits for the old kept passes a pass set aside to be removed, so they go before their folder.
    ~HeadlessWindow();

    TempDir programFolder;
    platform::HeadlessToolkit toolkit;
};

}  // namespace testing_support
