#pragma once
// Draws petals the way the saver's window always has: each a closed polygon,
// filled black and outlined one pixel wide in its colour, over whatever the
// canvas already holds. Nothing is ever cleared, so the flowers leave trails.

#include "Flowers.h"

#include <QImage>
#include <QRect>
#include <vector>

namespace quorvane::screensaver {

// Returns the part of the canvas that changed (empty when nothing did).
QRect Draw_Petals(QImage &canvas, const std::vector<Petal> &petals);

}  // namespace quorvane::screensaver
