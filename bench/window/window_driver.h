#pragma once

// The real program driven as a person drives it, for the benchmarks: the window on the Qt toolkit,
// clicks on its widgets, text typed into its
// boxes, and the modal boxes watched and answered from their own event loop.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/frmALBUM.h"
#include "common/controls.h"
#include "platform/files/files.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_toolkit.h"

class QListWidget;
class QWidget;

namespace bench {

// The system's form of a host path: absolute, "\" between folders.
std::string systemForm(const std::string& hostPath);

// Peak resident memory of this process so far.
long peakResidentKiB();

double millisecondsSince(const QElapsedTimer& start);

class ProgramWindow {
public:
    // Starts the program with its backups and log in programFolder (a host path) and waits
    // until its window shows.
    ProgramWindow(int& argc, char** argv, const std::string& programFolder);
    ~ProgramWindow();

    platform::qt::QtToolkit& toolkit() { return toolkit_; }
    QWidget* widget(platform::Control control) const;
    QListWidget* list() const;

    // A left click in the middle of the control, and then every event it left pending handled,
    // the repaint included.
    void click(platform::Control control);
    // Replaces the text of a text box by typing: select all, delete, type.
    void type(platform::Control control, const QString& text);
    // Unticks a check box by clicking it when it is ticked.
    void untick(platform::Control control);
    // Ticks a check box by clicking it when it is not ticked.
    void tick(platform::Control control);
    // Picks a list entry by a click on it, with the given keyboard modifiers.
    void clickEntry(int row, Qt::KeyboardModifiers modifiers);

private:
    platform::qt::QtApplication application_;
    platform::qt::QtToolkit& toolkit_;
    platform::FileSystem files_;
    std::unique_ptr<app::frmALBUM> window_;
};

// Watches for modal boxes while it lives: each one that opens is noted with its prompt and the
// time since start(), and answered with its OK button (or, when it has none, No, or Yes when
// asked to consent).
class ModalWatch {
public:
    enum class Question { No, Yes };
    struct Box {
        std::string prompt;
        double openedAfterMs = 0;
    };

    explicit ModalWatch(Question answer = Question::No);
    void start();
    const std::vector<Box>& boxes() const { return boxes_; }

private:
    void answerNewModal();

    Question answer_;
    QTimer timer_;
    QElapsedTimer clock_;
    std::vector<Box> boxes_;
};

}  // namespace bench
