#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

#include "platform/qt/artwork.h"
#include "platform/qt/qt_toolkit.h"

// The pictures live in a static library: their resource must be brought in by name.
static void loadResources() { Q_INIT_RESOURCE(tessitore); }

namespace platform::qt {

namespace {

// The classic look: the "Windows" style with its own grey palette, whatever the desktop's theme.
void useClassicLook(QApplication& application) {
    if (auto* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
        application.setStyle(classic);
        application.setPalette(classic->standardPalette());
    }
}

}  // namespace

struct QtApplication::Impl {
    Impl(int& argc, char** argv) : application(argc, argv) {
        loadResources();
        QCoreApplication::setApplicationName(QStringLiteral("tessitore"));
        QGuiApplication::setDesktopFileName(QStringLiteral("tessitore"));
        QGuiApplication::setWindowIcon(programIcon());
        useClassicLook(application);
        // Qt's own buttons and dialogs (Yes, No, the open dialog) in the user's language.
        if (translator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(&translator);
        }
    }

    QApplication application;
    QTranslator translator;
    QtToolkit toolkit;
};

QtApplication::QtApplication(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {}

QtApplication::~QtApplication() = default;

Toolkit& QtApplication::toolkit() { return impl_->toolkit; }

int QtApplication::run() { return QApplication::exec(); }

}  // namespace platform::qt
