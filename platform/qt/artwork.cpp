#include "platform/qt/artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace platform::qt {

namespace {

const QColor border{40, 40, 40};

// Whole-pixel bands, the outer two alike, so no band edge blurs.
void drawItalianFlag(QPainter& p, const QRect& r) {
    const int outer = (r.width() + 1) / 3;
    const int middle = r.width() - 2 * outer;
    p.fillRect(QRect(r.left(), r.top(), outer, r.height()), QColor(0, 146, 70));
    p.fillRect(QRect(r.left() + outer, r.top(), middle, r.height()), QColor(244, 245, 240));
    p.fillRect(QRect(r.left() + outer + middle, r.top(), outer, r.height()), QColor(206, 43, 55));
}

// The British flag on a 60 x 30 grid, scaled into the rectangle.
void drawBritishFlag(QPainter& p, const QRectF& r) {
    const QColor blue(1, 33, 105), red(200, 16, 46), white(255, 255, 255);
    p.save();
    p.setClipRect(r);
    p.translate(r.topLeft());
    p.scale(r.width() / 60.0, r.height() / 30.0);
    p.fillRect(QRectF(0, 0, 60, 30), blue);

    p.setPen(QPen(white, 6));
    p.drawLine(QPointF(0, 0), QPointF(60, 30));
    p.drawLine(QPointF(60, 0), QPointF(0, 30));

    // The red diagonals lie off the middle of the white ones, turning with the flag.
    p.setPen(QPen(red, 2));
    p.drawLine(QPointF(-1, 1), QPointF(29, 16));
    p.drawLine(QPointF(31, 14), QPointF(61, 29));
    p.drawLine(QPointF(61, 1), QPointF(31, 16));
    p.drawLine(QPointF(29, 14), QPointF(-1, 29));

    p.fillRect(QRectF(25, 0, 10, 30), white);
    p.fillRect(QRectF(0, 10, 60, 10), white);
    p.fillRect(QRectF(27, 0, 6, 30), red);
    p.fillRect(QRectF(0, 12, 60, 6), red);
    p.restore();
}

}  // namespace

QPixmap picture(const std::string& name, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect inside(1, 1, size.width() - 2, size.height() - 2);
    if (name == "flag_it") drawItalianFlag(p, inside);
    if (name == "flag_uk") drawBritishFlag(p, QRectF(inside));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(border);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return pixmap;
}

QString pictureDescription(const std::string& name) {
    if (name == "flag_it") return QStringLiteral("Italiano");
    if (name == "flag_uk") return QStringLiteral("English");
    return QString::fromStdString(name);
}

QIcon programIcon() { return QIcon(QStringLiteral(":/tessitore/icons/tessitore.png")); }

}  // namespace platform::qt
