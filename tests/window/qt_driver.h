#pragma once

// Driving the real window in tests: the application the test program made, the widgets by
// their control names, and answers to the modal boxes and the open dialog, given as a person
// would give them once the real modal window is on the screen.

#include <QApplication>
#include <QDialogButtonBox>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_toolkit.h"

class QTimer;

namespace window_testing {

// Made by the test program's main before any test runs.
void setApplication(platform::qt::QtApplication& application);
platform::qt::QtApplication& application();
platform::qt::QtToolkit& toolkit();

// A widget of the window by its control name ("cmdFINE", "Label6(4)"); fails the test when it
// is missing or of another kind.
QWidget* widget(const std::string& control);
template <class W>
W* widgetAs(const std::string& control) {
    return qobject_cast<W*>(widget(control));
}

// A left click in the middle of a widget (or at a point of it), as the window system delivers it.
void click(QWidget* w, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint at = {});
void click(const std::string& control);

// Runs act on the next modal window once it is showing, from the event loop that the modal
// window runs. Give it before the call that opens the window; it stays armed until then or
// until it goes out of scope.
class WhenModalOpens {
public:
    explicit WhenModalOpens(std::function<void(QWidget* modal)> act);
    ~WhenModalOpens();
    WhenModalOpens(const WhenModalOpens&) = delete;
    WhenModalOpens& operator=(const WhenModalOpens&) = delete;
    bool acted() const { return acted_; }

private:
    std::unique_ptr<QTimer> timer_;
    bool acted_ = false;
};

// The prompt shown in a message box, as shown.
QString promptOf(QWidget* box);

// Presses a standard button of the modal message box.
void press(QWidget* box, QDialogButtonBox::StandardButton button);

// Chooses a file in the modal open dialog (host path) by typing it and pressing Enter, or cancels
// it when the path is empty. A dialog that refuses the name fails the test and is cancelled.
void choose(QWidget* dialog, const QString& hostPath);

}  // namespace window_testing
