#pragma once

// Texts between the core and Qt. The core's texts are bytes in the system's code page (UTF-8
// here); what Qt shows is a QString. Bytes that do not convert both ways (a Linux file name that
// is not UTF-8) are kept beside the shown text, so the core reads back exactly what it wrote as
// long as nobody changed the shown text.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace platform::qt {

QString toShown(std::string_view bytes);
std::string fromShown(const QString& shown);

// What to keep beside the shown text: the original bytes when the conversion loses something,
// else nothing (an invalid QVariant), so ordinary texts cost no extra memory.
QVariant keptBytes(std::string_view bytes, const QString& shown);

// The core's text for a shown text with what was kept beside it: the kept bytes while the shown
// text is still the one they gave, else the shown text converted.
std::string coreText(const QString& shown, const QVariant& kept);

// Host paths as Qt holds them. The mapping between system paths and host paths is the file
// layer's (platform::systemPath, platform::hostPath); these only convert a host path between the
// host's bytes and a QString.
using platform::systemPath;
std::string systemPath(const QString& hostPath);
QString shownHostPath(std::string_view hostPath);

}  // namespace platform::qt
