/*
 * Widgets that draw or handle input themselves where stock Qt ones don't suffice: a button whose
 * caption wraps, a clickable picture, a one-pixel frame and a top-level window that can refuse to
 * close. The button measures its caption area through the style, breaks the text to that width at
 * each paint and centers the lines. Picture and window report to callbacks given at construction,
 * and an empty callback is allowed.
 */
#include "platform/qt/qt_widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform::qt {

// Fills each line greedily and drops the blanks at a break; other blanks stay. If "Open all" fits
// but "Open all files" does not, the result is "Open all", "files". A word wider than the width is
// not split but overflows its line.
QStringList wrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    qsizetype at = 0;
    while (at < text.size()) {
        // The next word with the blanks before it.
        auto wordStart = at;
        while (wordStart < text.size() && text.at(wordStart) == QLatin1Char(' ')) ++wordStart;
        auto wordEnd = wordStart;
        while (wordEnd < text.size() && text.at(wordEnd) != QLatin1Char(' ')) ++wordEnd;
        const auto blanks = text.mid(at, wordStart - at);
        const auto word = text.mid(wordStart, wordEnd - wordStart);
        if (!line.isEmpty() && metrics.horizontalAdvance(line + blanks + word) > width) {
            lines << line;
            line = word;
        } else {
            line += blanks + word;
        }
        at = wordEnd;
    }
    // Empty text still yields one empty line, while blanks that overflow at the end add none.
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

CaptionButton::CaptionButton(QWidget* parent) : QPushButton(parent) {
    // Without this, QPushButton would itself click on Return, including the repeats that
    // keyPressEvent passes on.
    setAutoDefault(false);
    setDefault(false);
}

QRect CaptionButton::captionArea() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    auto area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The shift moves the area without resizing it, so the caption breaks alike pressed and
    // released.
    if (isDown() || isChecked()) {
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    return area;
}

QStringList CaptionButton::captionLines() const { return wrapAtBlanks(text(), fontMetrics(), captionArea().width()); }

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the bevel and the focus frame; the caption is drawn here so it can wrap.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    const auto lines = captionLines();
    const auto lineCount = static_cast<int>(lines.size());
    const auto area = captionArea();
    const int lineHeight = fontMetrics().height();
    // In an area 40 high from y 0, two 15-pixel lines start at 19 + 1 - 15 = 5 and end at 35.
    auto line = QRect(area.left(), area.center().y() + 1 - lineCount * lineHeight / 2, area.width(), lineHeight);
    for (const auto& text : lines) {
        p.drawItemText(line, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text,
                       QPalette::ButtonText);
        line.translate(0, lineHeight);
    }
}

void CaptionButton::keyPressEvent(QKeyEvent* event) {
    // A held key clicks once, not once per repeat.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

PictureBox::PictureBox(QWidget* parent, QPixmap picture, std::function<void()> clicked)
    : QWidget(parent), picture_(std::move(picture)), clicked_(std::move(clicked)) {
    setCursor(Qt::PointingHandCursor);
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left is held cancels the click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click && clicked_) clicked_();
}

ShapeOutline::ShapeOutline(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void ShapeOutline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // The pen draws one pixel beyond the rectangle's width and height, so the right and bottom
    // edges would otherwise be clipped.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

MainWindow::MainWindow(std::function<bool()> closing) : closing_(std::move(closing)) {}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A callback returning false keeps the window open.
    if (closing_ && !closing_()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace platform::qt
