/*
 * Turns pictures described as steps on a grid into pixmaps. The steps are painted in order, later
 * ones over earlier ones: lines go through a scaled painter, other steps become filled rectangles
 * whose pixel edges fillPixels computes, and the border comes last, over whatever reaches the
 * edge.
 */
#include "platform/qt/artwork.h"

#include <QPainter>

#include "platform/toolkit/internal/window_policy.h"

namespace platform::qt {

namespace {

QColor qtColour(const Rgb& c) { return QColor(c.red, c.green, c.blue); }

// A line stretched with the picture's grid over the area, antialiased.
void drawLine(QPainter& p, const Picture& art, const PictureStep& line, const QRect& area) {
    p.save();
    p.setClipRect(area);
    p.translate(area.topLeft());
    p.scale(static_cast<double>(area.width()) / art.gridWidth, static_cast<double>(area.height()) / art.gridHeight);
    // The scale above applies to the pen as well, so a non-zero line.width is in grid units.
    p.setPen(QPen(qtColour(line.colour), line.width));
    p.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));
    p.restore();
}

}  // namespace

QPixmap picture(const std::string& name, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect inside(1, 1, size.width() - 2, size.height() - 2);
    // These right and bottom edges lie one past the last pixel, unlike QRect::right(): a 40 by 28
    // picture gives 1, 1, 39, 27.
    const PixelRect area{inside.left(), inside.top(), inside.left() + inside.width(), inside.top() + inside.height()};
    const auto& art = platform::picture(name);
    for (const auto& step : art.steps) {
        if (step.kind == PictureStep::Kind::Line) {
            drawLine(p, art, step, inside);
            continue;
        }
        const auto r = fillPixels(art, step, area);
        p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), qtColour(step.colour));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(qtColour(PictureBorder));
    p.setBrush(Qt::NoBrush);
    // The outline reaches one pixel beyond the given width and height, so 39 by 27 ends on the
    // last pixels of a 40 by 28 picture.
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return pixmap;
}

QString pictureDescription(const std::string& name) {
    return QString::fromStdString(platform::pictureDescription(name));
}

QIcon programIcon() { return QIcon(QStringLiteral(":/tessitore/icons/tessitore.png")); }

}  // namespace platform::qt
