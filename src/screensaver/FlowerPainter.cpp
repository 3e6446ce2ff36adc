/*
 * Paints each petal as a four-corner polygon with a one-pixel outline in its colour and returns
 * the bounding rectangle of everything painted, so the caller can repaint only that part.
 */
#include "FlowerPainter.h"

#include <QPainter>
#include <QPoint>

#include <algorithm>

namespace quorvane::screensaver {

QRect Draw_Petals(QImage &canvas, const std::vector<Petal> &petals)
{
    if (petals.empty())
        return {};
    QPainter painter(&canvas);
    painter.setBrush(Qt::black);
    QRgb penColour = 0;
    bool penSet = false;
    QRect changed;
    QPoint corners[4];
    for (const Petal &petal : petals) {
        const QRgb colour = qRgb(petal.red, petal.green, petal.blue);
        // The pen is rebuilt only when the colour differs from the previous petal's, so petals of
        // one flower, which share a colour, reuse it.
        if (!penSet || colour != penColour) {
            painter.setPen(QPen(QColor(colour), 0));  // cosmetic: one pixel
            penColour = colour;
            penSet = true;
        }
        for (int i = 0; i < 4; ++i)
            corners[i] = QPoint(petal.points[i].x, petal.points[i].y);
        painter.drawPolygon(corners, 4);
        // The corners' bounding box; QRect from two points is inclusive, so corners at x 10 and 12
        // give a width of 3.
        int left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
        for (int i = 1; i < 4; ++i) {
            left = std::min(left, corners[i].x());
            right = std::max(right, corners[i].x());
            top = std::min(top, corners[i].y());
            bottom = std::max(bottom, corners[i].y());
        }
        changed |= QRect(QPoint(left, top), QPoint(right, bottom));
    }
    // One pixel is added all round for the outline, then the result is clipped to the canvas,
    // since petals may lie partly off it.
    return changed.adjusted(-1, -1, 1, 1) & canvas.rect();
}

}  // namespace quorvane::screensaver
