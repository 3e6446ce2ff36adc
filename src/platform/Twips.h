#pragma once
// Window geometry is laid out in twips (1/1440 inch); the screen works in
// pixels. One conversion for the whole program, from the screen's logical DPI.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quorvane::platform {

double twipsPerPixelX();
double twipsPerPixelY();
int twipsToPixelsX(int twips);
int twipsToPixelsY(int twips);
int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);
QRect twipsRect(int left, int top, int width, int height);  // → pixels
QSize twipsSize(int width, int height);                     // → pixels

}  // namespace quorvane::platform
