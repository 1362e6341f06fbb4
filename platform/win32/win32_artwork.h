#pragma once

// The window's pictures drawn with GDI from their data (platform/toolkit/internal/window_policy.h), as the Qt
// toolkit draws them: the two flags, each with a dark border.

#include <windows.h>

#include <string>

namespace platform::win32 {

// Draws the named picture of an image control ("flag_it", "flag_uk") into area; an unknown name
// gives an empty outlined picture.
void drawPicture(HDC dc, const RECT& area, const std::string& name);

}  // namespace platform::win32
