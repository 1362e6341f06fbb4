#pragma once

// The window's pictures, all our own: the two flags, drawn here from their data
// (platform/toolkit/internal/window_policy.h), and the program's icon, kept as a small image file in the program's
// resources.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <string>

namespace platform::qt {

inline constexpr QSize FlagSize{40, 28};

// The named picture of an image control ("flag_it", "flag_uk") at the given size, with a dark
// border; an unknown name gives an empty outlined picture.
QPixmap picture(const std::string& name, QSize size);

// What a picture shows, in words, for screen readers and tool tips.
QString pictureDescription(const std::string& name);

QIcon programIcon();

}  // namespace platform::qt
