/*
 * Answers modal windows from a polling timer: a modal call blocks its caller, so the answer has to
 * run from the event loop inside that call. The lookups and clicks reach the window through one
 * application pointer, which setApplication must set first because the accessors dereference it
 * unchecked. Failures are reported to the running test here, so callers need few checks of their
 * own.
 */
#include "tests/window/qt_driver.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace window_testing {

namespace {

platform::qt::QtApplication* current = nullptr;

}  // namespace

void setApplication(platform::qt::QtApplication& application) { current = &application; }

platform::qt::QtApplication& application() { return *current; }

platform::qt::QtToolkit& toolkit() { return dynamic_cast<platform::qt::QtToolkit&>(current->toolkit()); }

QWidget* widget(const std::string& control) {
    auto* w = toolkit().widget(control);
    EXPECT_NE(w, nullptr) << "no widget for " << control;
    return w;
}

// A null point stands for the centre, so (0, 0) cannot be asked for as a corner: it too clicks the
// middle.
void click(QWidget* w, Qt::KeyboardModifiers modifiers, QPoint at) {
    QTest::mouseClick(w, Qt::LeftButton, modifiers, at.isNull() ? w->rect().center() : at);
}

void click(const std::string& control) { click(widget(control)); }

WhenModalOpens::WhenModalOpens(std::function<void(QWidget*)> act) : timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(5);
    // The timer stops before act runs, since act may start a nested event loop in which another
    // tick would answer a second time.
    QObject::connect(timer_.get(), &QTimer::timeout, [this, act = std::move(act)] {
        auto* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) return;
        timer_->stop();
        acted_ = true;
        act(modal);
    });
    timer_->start();
}

// Defined here, where QTimer is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
WhenModalOpens::~WhenModalOpens() = default;

QString promptOf(QWidget* box) {
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("prompt"))) return label->text();
    if (const auto* area = box->findChild<QPlainTextEdit*>(QStringLiteral("prompt"))) return area->toPlainText();
    ADD_FAILURE() << "no prompt in " << box->objectName().toStdString();
    return {};
}

void press(QWidget* box, QDialogButtonBox::StandardButton button) {
    auto* buttons = box->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr) << "no buttons in " << box->objectName().toStdString();
    auto* b = buttons->button(button);
    ASSERT_NE(b, nullptr) << "no such button in the box";
    QTest::mouseClick(b, Qt::LeftButton);
}

void choose(QWidget* dialog, const QString& hostPath) {
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(fileDialog, nullptr) << "the modal window is no open dialog";
    if (hostPath.isEmpty()) {
        fileDialog->reject();
        return;
    }
    auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(hostPath);
    auto* buttons = fileDialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // A refused name would bring up a box of the dialog's own and hold the test there.
    if (auto* open = buttons->button(QDialogButtonBox::Open); open == nullptr || !open->isEnabled()) {
        ADD_FAILURE() << "the open dialog refuses " << hostPath.toStdString();
        fileDialog->reject();
        return;
    }
    QTest::keyClick(name, Qt::Key_Return);
    // The key is delivered synchronously, so an accepted dialog is already hidden here.
    if (fileDialog->isVisible()) {
        ADD_FAILURE() << "the open dialog stayed open on " << hostPath.toStdString();
        fileDialog->reject();
    }
}

}  // namespace window_testing
