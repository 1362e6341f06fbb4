#pragma once

// The modal open dialog. It is Qt's own dialog, never the desktop's (which keeps a history of its
// own), and it reads and writes no settings: Qt's dialog keeps its history, last folder, sidebar
// and view in the user's configuration, and the program has no saved settings.

#include <QString>
#include <QWidget>

namespace platform::qt {

// Shows the dialog over parent (may be null), starting in folder (the current folder when empty),
// and waits. A typed name that does not exist is chosen as typed, as on the Windows Open dialog
// without its "must exist" flag, so a folder can be picked by any name in it, even an empty
// folder. Returns the chosen host path, or an empty text when the user cancelled.
QString runOpenDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter);

}  // namespace platform::qt
