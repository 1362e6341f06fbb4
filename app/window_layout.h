#pragma once

// The controls of the main window frmALBUM as data: kind, start text, place, size, font, colours
// and flags, the option groups and the keyboard focus order. A toolkit builds the window from it.
// Every control is named by its constant of common/controls.h.

#include "platform/toolkit/toolkit.h"

namespace app {

// The table, with the given product's name line as window caption and title labels.
platform::WindowSpec windowLayout(const std::string& productNameLine);

}  // namespace app
