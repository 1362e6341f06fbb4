#pragma once

// The widgets of the window that Qt does not have as they are.

#include <QFontMetrics>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace platform::qt {

// The lines of a text broken at blanks to fit a width; the blanks where a line breaks go. A word
// wider than the width stands on a line of its own.
QStringList wrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width);

// A push button whose caption wraps onto more lines when it does not fit on one, as the
// window's tall buttons need: at blanks only, as the classic desktop wraps, each line centred.
// text() stays the whole caption. Enter and keypad Enter click it while it has the focus, as
// Space does; it is never the window's default button.
class CaptionButton final : public QPushButton {
    Q_OBJECT

public:
    explicit CaptionButton(QWidget* parent);

    // Where the caption goes, and its lines there.
    QRect captionArea() const;
    QStringList captionLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// A picture that takes clicks: a press and a release inside it.
class PictureBox final : public QWidget {
public:
    PictureBox(QWidget* parent, QPixmap picture, std::function<void()> clicked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    std::function<void()> clicked_;
    bool pressed_ = false;
};

// A plain rectangle outline in the window's text colour, transparent inside and to the mouse.
class ShapeOutline final : public QWidget {
public:
    explicit ShapeOutline(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The main window: a fixed client area. Closing it asks the owner what to do.
class MainWindow final : public QWidget {
public:
    // closing returns whether the window may close now.
    explicit MainWindow(std::function<bool()> closing);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<bool()> closing_;
};

}  // namespace platform::qt
