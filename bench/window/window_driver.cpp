/*
 * Drives the program's real window with simulated mouse and keyboard input, and answers the modal
 * boxes that this input opens. The window side finds each widget by its control's name, acts on it
 * through QTest and throws when the widget is missing or does not react as expected. The box side
 * polls from a timer, because a click that opens a modal box does not return until that box is
 * closed. So the watch must be started before the click, and its box times count from that start.
 */
#include "bench/window/window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/module1.h"

namespace bench {

// Makes the path absolute and resolves dots first, so "/tmp/a/../b" becomes "\tmp\b".
std::string systemForm(const std::string& hostPath) {
    auto text = std::filesystem::absolute(hostPath).lexically_normal().string();
    for (auto& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

// On Linux ru_maxrss is in KiB and is a high-water mark: it never falls when memory is freed.
long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double millisecondsSince(const QElapsedTimer& start) { return static_cast<double>(start.nsecsElapsed()) / 1e6; }

// The toolkit reference points into the application, which must therefore be constructed first.
// Returns only once the window is exposed, so later clicks have a shown window to land on.
ProgramWindow::ProgramWindow(int& argc, char** argv, const std::string& programFolder)
    : application_(argc, argv), toolkit_(dynamic_cast<platform::qt::QtToolkit&>(application_.toolkit())) {
    toolkit_.setProgramFolder(systemForm(programFolder));
    window_ = app::start(toolkit_, files_);
    if (!QTest::qWaitForWindowExposed(toolkit_.window())) throw std::runtime_error("the window did not show");
}

ProgramWindow::~ProgramWindow() = default;

QWidget* ProgramWindow::widget(platform::Control control) const {
    auto* w = toolkit_.widget(control.name());
    if (w == nullptr) throw std::runtime_error("no widget " + control.name());
    return w;
}

QListWidget* ProgramWindow::list() const { return qobject_cast<QListWidget*>(widget(controls::List1)); }

void ProgramWindow::click(platform::Control control) {
    auto* w = widget(control);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    QCoreApplication::processEvents();
}

// Select-all and Delete clear the old content, so the text replaces it rather than adding to it.
void ProgramWindow::type(platform::Control control, const QString& text) {
    auto* box = qobject_cast<QLineEdit*>(widget(control));
    if (box == nullptr) throw std::runtime_error(control.name() + " is no text box");
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void ProgramWindow::untick(platform::Control control) {
    auto* box = qobject_cast<QCheckBox*>(widget(control));
    if (box == nullptr) throw std::runtime_error(control.name() + " is no check box");
    if (box->isChecked()) click(control);
    if (box->isChecked()) throw std::runtime_error(control.name() + " stays ticked");
}

void ProgramWindow::tick(platform::Control control) {
    auto* box = qobject_cast<QCheckBox*>(widget(control));
    if (box == nullptr) throw std::runtime_error(control.name() + " is no check box");
    if (!box->isChecked()) click(control);
    if (!box->isChecked()) throw std::runtime_error(control.name() + " stays unticked");
}

void ProgramWindow::clickEntry(int row, Qt::KeyboardModifiers modifiers) {
    auto* l = list();
    auto* item = l->item(row);
    if (item == nullptr) throw std::runtime_error("no list entry " + std::to_string(row));
    // The entry must be in view, and the scroll handled, before its rectangle is read:
    // visualItemRect is in viewport coordinates, hence the click on the viewport.
    l->scrollToItem(item);
    QCoreApplication::processEvents();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, l->visualItemRect(item).center());
    QCoreApplication::processEvents();
}

ModalWatch::ModalWatch(Question answer) : answer_(answer) {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { answerNewModal(); });
}

void ModalWatch::start() {
    clock_.start();
    timer_.start();
}

void ModalWatch::answerNewModal() {
    auto* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal->property("answered").toBool()) return;
    Box box;
    box.openedAfterMs = millisecondsSince(clock_);
    // Marked before the click, so a later tick that finds this box still open neither records nor
    // answers it twice.
    modal->setProperty("answered", true);
    if (auto* label = modal->findChild<QLabel*>("prompt")) box.prompt = label->text().toStdString();
    if (auto* area = modal->findChild<QPlainTextEdit*>("prompt")) box.prompt = area->toPlainText().toStdString();
    boxes_.push_back(box);
    auto* buttons = modal->findChild<QDialogButtonBox*>();
    QAbstractButton* answer = nullptr;
    if (buttons != nullptr) {
        // An Ok button wins whatever the chosen answer; Yes or No counts only for boxes without
        // one.
        answer = buttons->button(QDialogButtonBox::Ok);
        if (answer == nullptr) {
            answer = buttons->button(answer_ == Question::Yes ? QDialogButtonBox::Yes : QDialogButtonBox::No);
        }
    }
    if (answer != nullptr) {
        QTest::mouseClick(answer, Qt::LeftButton);
    } else {
        modal->close();
    }
}

}  // namespace bench
