#pragma once

// The real window on Qt 6 Widgets. This header shows no Qt type, so the program's glue needs no
// Qt header.

#include <memory>

#include "platform/toolkit/toolkit.h"

namespace platform::qt {

class QtApplication {
public:
    QtApplication(int& argc, char** argv);
    ~QtApplication();
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

    Toolkit& toolkit();
    // Runs the event loop until the window closes; the program's exit code.
    int run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::qt
