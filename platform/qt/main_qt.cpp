/*
 * Builds the application and the file layer before the window, so both outlive it.
 */
#include "app/module1.h"
#include "platform/files/files.h"
#include "platform/qt/qt_application.h"

int main(int argc, char** argv) {
    platform::qt::QtApplication application(argc, argv);
    platform::FileSystem files;
    const auto window = app::start(application.toolkit(), files);
    return application.run();
}
