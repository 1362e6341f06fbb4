#include "platform/qt/qt_open_dialog.h"

#include <QFileDialog>
#include <QSettings>

namespace platform::qt {

namespace {

// Qt's settings live where no file can be made or read: a folder inside /dev/null. Every
// QSettings that Qt makes for itself then starts empty and fails to save, silently.
void keepQtSettingsAway() {
    static const bool done = [] {
        const auto nowhere = QStringLiteral("/dev/null/settings");
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
                QSettings::setPath(format, scope, nowhere);
        }
        return true;
    }();
    (void)done;
}

}  // namespace

QString runOpenDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
    keepQtSettingsAway();
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setObjectName(QStringLiteral("openDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted) return {};
    const auto chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

}  // namespace platform::qt
