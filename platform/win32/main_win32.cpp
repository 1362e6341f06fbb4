// The Windows program: the window on the Win32 toolkit over the Win32 file layer.

#include <windows.h>

#include "app/module1.h"
#include "platform/files/files.h"
#include "platform/win32/win32_toolkit.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    platform::win32::Win32Toolkit toolkit(instance);
    platform::FileSystem files;
    const auto window = app::start(toolkit, files);
    return toolkit.run();
}
