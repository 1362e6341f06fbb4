/*
 * Shows a modal question or notice and waits for its answer. The prompt is shortened by
 * shownPrompt and converted to Qt text along with the place of the stretch to mark, then goes into
 * a label when small or a scrolling area when not. Mouse clicks and, for a question, the S and N
 * keys end in the same clicked handler, which stores the answer and closes the dialog.
 */
#include "platform/qt/qt_message_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <string_view>

#include "platform/qt/qt_text.h"
#include "platform/toolkit/internal/window_policy.h"

namespace platform::qt {

namespace {

// A prompt this small is shown as a plain label, as an ordinary message box.
constexpr qsizetype LongestLabelPrompt = 400;
constexpr qsizetype LongestLabelLine = 90;
constexpr int MostLabelLines = 12;

// The prompt as the box shows it, and where the stretch to be seen stands in it; markStart is -1
// without one.
struct MarkedPrompt {
    QString text;
    qsizetype markStart = 0;
    qsizetype markLength = 0;
};

MarkedPrompt promptForBox(std::string_view prompt, std::optional<PromptStretch> stretch) {
    const auto shown = shownPrompt(prompt, stretch);
    if (!shown.marked) return {toShown(shown.text), -1, 0};
    const std::string_view text(shown.text);
    // The stretch is given in bytes, but the text cursor counts QString units, so the text before
    // it and the stretch itself are converted apart and measured. If 10 bytes before it become 9
    // units, markStart is 9.
    const auto before = toShown(text.substr(0, shown.marked->start));
    const auto marked = toShown(text.substr(shown.marked->start, shown.marked->length));
    return {toShown(text), before.size(), marked.size()};
}

bool fitsInLabel(const QString& shown) {
    // The total is tested first, so a huge text is never split into lines.
    if (shown.size() > LongestLabelPrompt) return false;
    const auto lines = shown.split(QLatin1Char('\n'));
    // A final line break counts as one more, empty line: 12 lines that end in one make 13 and go
    // to the scrolling area.
    if (lines.size() > MostLabelLines) return false;
    for (const auto& line : lines) {
        if (line.size() > LongestLabelLine) return false;
    }
    return true;
}

// Marks the stretch and, once the box shows, scrolls it to the middle of the area.
void markStretch(QPlainTextEdit* area, qsizetype start, qsizetype length) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(area->document());
    mark.cursor.setPosition(static_cast<int>(start));
    // Keeping the anchor selects from start to here: start 120 and length 30 select 120 up to 150.
    mark.cursor.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
    // Both colours are set, so the mark stays readable whatever the palette.
    mark.format.setBackground(QColor(255, 255, 0));
    mark.format.setForeground(QColor(0, 0, 0));
    area->setExtraSelections({mark});
    auto at = QTextCursor(area->document());
    // This second cursor selects nothing, so no selection colour covers the mark; it is the one
    // centerCursor brings into view.
    at.setPosition(static_cast<int>(start));
    area->setTextCursor(at);
    // Only a shown area knows its height.
    QTimer::singleShot(0, area, [area] { area->centerCursor(); });
}

QWidget* promptWidget(const MarkedPrompt& prompt, QWidget* parent) {
    const auto& shown = prompt.text;
    // A prompt that fits in a label is seen whole.
    if (fitsInLabel(shown)) {
        auto* label = new QLabel(shown, parent);
        // Left to guess, the label could take a prompt that holds tags for rich text and hide
        // them.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setObjectName(QStringLiteral("prompt"));
        return label;
    }
    auto* area = new QPlainTextEdit(parent);
    area->setObjectName(QStringLiteral("prompt"));
    area->setReadOnly(true);
    area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    area->setPlainText(shown);
    area->setMinimumSize(520, 220);
    // Only after setPlainText, since the positions count within the text the area now holds.
    if (prompt.markStart >= 0) markStretch(area, prompt.markStart, prompt.markLength);
    return area;
}

// A question's prompt names its keys, "(S/N)": S answers Yes (Si) and N answers No, whatever
// language the buttons speak and wherever the focus stands. A key the focused widget leaves
// unused reaches the box, which sees it here.
class KeyAnswers : public QObject {
public:
    // The box is the parent and so deletes this filter; box_ stays valid as long as the filter
    // lives.
    KeyAnswers(QDialogButtonBox* box) : QObject(box), box_(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift is left out of the test, so both s and S answer; Ctrl+S or Alt+N do not.
        const auto modifiers = key->modifiers() & ~Qt::ShiftModifier;
        const auto letter = key->text().toUpper();
        QAbstractButton* button = nullptr;
        if (modifiers == Qt::NoModifier && letter == QStringLiteral("S")) button = box_->button(QDialogButtonBox::Yes);
        if (modifiers == Qt::NoModifier && letter == QStringLiteral("N")) button = box_->button(QDialogButtonBox::No);
        if (button == nullptr) return QObject::eventFilter(watched, event);
        // Clicking the button takes the same way as the mouse, so the answer is stored in one
        // place.
        button->click();
        return true;
    }

private:
    QDialogButtonBox* box_;
};

QRect availableArea(QWidget* parent) {
    const auto* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

}  // namespace

Answer runMessageBox(QWidget* parent, const QString& title, std::string_view prompt, Buttons buttons,
                     std::optional<PromptStretch> stretch) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("messageBox"));
    dialog.setWindowTitle(title);
    dialog.setModal(true);

    auto* body = new QHBoxLayout;
    if (buttons == Buttons::YesNo) {
        auto* icon = new QLabel(&dialog);
        const auto size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
        icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &dialog).pixmap(size));
        icon->setAlignment(Qt::AlignTop);
        body->addWidget(icon);
    }
    const auto shown = promptForBox(prompt, stretch);
    auto* text = promptWidget(shown, &dialog);
    // A screen reader gets only the first 200 units as the name, not a whole long prompt.
    text->setAccessibleName(shown.text.left(200));
    body->addWidget(text, 1);

    auto* box = new QDialogButtonBox(&dialog);
    box->setCenterButtons(true);
    if (buttons == Buttons::YesNo) {
        box->addButton(QDialogButtonBox::Yes)->setDefault(true);
        box->addButton(QDialogButtonBox::No);
        dialog.installEventFilter(new KeyAnswers(box));
    } else {
        box->addButton(QDialogButtonBox::Ok)->setDefault(true);
    }
    // Set before the box runs: Escape or the window's close button clicks nothing, so this value
    // is what returns.
    auto answer = buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    // The handler holds locals by reference, which is sound because exec returns before they go.
    QObject::connect(box, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton* button) {
        answer = box->standardButton(button) == QDialogButtonBox::Yes  ? Answer::Yes
                 : box->standardButton(button) == QDialogButtonBox::No ? Answer::No
                                                                       : Answer::Ok;
        // Nothing else ties the buttons to the dialog: without this call a click would leave it
        // open.
        dialog.done(static_cast<int>(answer));
    });

    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(body, 1);
    layout->addWidget(box);

    const auto area = availableArea(parent);
    // On a free area of 1920 by 1080 the box grows to at most 1728 by 972. The limit comes before
    // adjustSize, which then keeps within it.
    dialog.setMaximumSize(area.width() * 9 / 10, area.height() * 9 / 10);
    dialog.adjustSize();
    dialog.exec();
    return answer;
}

}  // namespace platform::qt
