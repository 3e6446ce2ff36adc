/*
 * Converts between twips and pixels through the primary screen's logical DPI, read on each call.
 * It falls back to 96 when there is no screen or a non-positive reading, and rounds each result to
 * the nearest whole unit.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace quorvane::platform {

namespace {
double dpi(bool horizontal)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    const double value = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return value > 0 ? value : 96.0;
}
}  // namespace

double twipsPerPixelX() { return 1440.0 / dpi(true); }
double twipsPerPixelY() { return 1440.0 / dpi(false); }
// Example: at 96 DPI a pixel is 15 twips, so 1440 twips give 96 pixels; at 144 DPI, 1000 twips
// give 100.
int twipsToPixelsX(int twips) { return int(std::lround(twips / twipsPerPixelX())); }
int twipsToPixelsY(int twips) { return int(std::lround(twips / twipsPerPixelY())); }
int pixelsToTwipsX(int pixels) { return int(std::lround(pixels * twipsPerPixelX())); }
int pixelsToTwipsY(int pixels) { return int(std::lround(pixels * twipsPerPixelY())); }

QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height)};
}

QSize twipsSize(int width, int height) { return {twipsToPixelsX(width), twipsToPixelsY(height)}; }

}  // namespace quorvane::platform
