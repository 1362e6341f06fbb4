// The window tests' program. It makes the application first, as every Qt widget needs it, and
// can also run as a child process that plays one way of ending the program, so a test can watch
// the program end.

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "app/module1.h"
#include "common/controls.h"
#include "platform/files/files.h"
#include "tests/window/child_modes.h"
#include "tests/window/qt_driver.h"

namespace {

using window_testing::ChildMode;

// A click that pumps events until the program ends; it never returns by itself.
void pumpForever(platform::Toolkit& t) {
    for (;;) {
        t.pumpEvents();
        QThread::msleep(1);
    }
}

// A pass's loop of files: shows each one, pumps nothing, and reports that it ran to its end.
void workThroughFiles(platform::Toolkit& t) {
    for (int i = 0; i < 40; ++i) {
        t.showWork("\\data\\file" + std::to_string(i) + ".txt");
        QThread::msleep(2);
    }
    std::puts(window_testing::WorkFinished);
    std::fflush(stdout);
}

// The open dialog as the program's first, with what it started from.
int openDialog(platform::Toolkit& t) {
    using namespace window_testing;
    std::string report;
    WhenModalOpens act([&report](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) return;
        QStringList sidebar;
        for (const auto& url : dialog->sidebarUrls()) sidebar << url.toString();
        report += DialogStartedIn + dialog->directory().absolutePath().toStdString() + "\n";
        report += DialogHistory + dialog->history().join(QLatin1Char(';')).toStdString() + "\n";
        report += DialogSidebar + sidebar.join(QLatin1Char(';')).toStdString() + "\n";
        choose(dialog, QStringLiteral("nuovo.txt"));
    });
    platform::OpenDialogRequest request;
    request.filter = "*.*";
    report += DialogChose + t.openFileDialog(request) + "\n";
    std::fputs(report.c_str(), stdout);
    return 0;
}

// A question as a pass asks it, with the words its buttons show.
int askQuestion(platform::Toolkit& t) {
    using namespace window_testing;
    std::string words;
    WhenModalOpens act([&words](QWidget* box) {
        auto* buttons = box->findChild<QDialogButtonBox*>();
        if (buttons == nullptr) return;
        for (const auto* button : buttons->buttons()) {
            words += (words.empty() ? "" : ";") + button->text().remove(QLatin1Char('&')).toStdString();
        }
        press(box, QDialogButtonBox::No);
    });
    t.messageBox("Confermi la nuova stringa x", platform::Buttons::YesNo);
    std::printf("%s%s\n", QuestionButtons, words.c_str());
    return 0;
}

int runChild(ChildMode mode, int& argc, char** argv) {
    platform::qt::QtApplication application(argc, argv);
    window_testing::setApplication(application);
    if (mode == ChildMode::OpenDialog) return openDialog(application.toolkit());
    if (mode == ChildMode::Question) return askQuestion(application.toolkit());
    platform::FileSystem files;
    const auto window = app::start(application.toolkit(), files);
    auto& t = application.toolkit();
    auto* main = window_testing::toolkit().window();

    switch (mode) {
    case ChildMode::EndButton: QTimer::singleShot(0, [] { window_testing::click("cmdFINE"); }); break;
    case ChildMode::EndButtonWhilePumping:
    case ChildMode::CloseWhilePumping:
        t.onClick(controls::Command2, [&t](int) { pumpForever(t); });
        QTimer::singleShot(0, [] { window_testing::click("Command2"); });
        QTimer::singleShot(50, [mode, main] {
            if (mode == ChildMode::EndButtonWhilePumping) {
                window_testing::click("cmdFINE");
            } else {
                main->close();
            }
        });
        break;
    case ChildMode::CloseWindow: QTimer::singleShot(0, [main] { main->close(); }); break;
    case ChildMode::OpenDialog:
    case ChildMode::Question: break;
    case ChildMode::CloseDuringWork:
        t.onClick(controls::Command2, [&t](int) { workThroughFiles(t); });
        QTimer::singleShot(0, [] { window_testing::click("Command2"); });
        // Arrives while the work runs; only the desktop's own events get through then.
        QTimer::singleShot(20, [main] { main->close(); });
        break;
    }
    const int code = application.run();
    std::puts(window_testing::EventLoopReturned);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (const auto mode = window_testing::childMode(argv[i])) return runChild(*mode, argc, argv);
    }
    platform::qt::QtApplication application(argc, argv);
    window_testing::setApplication(application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
