#include "CalcWindow.h"

#include "BusyCursor.h"
#include "Toolbar.h"
#include "ScreenLock.h"
#include "Session.h"
#include "Twips.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

namespace quorvane {

QRect calcWindowRect(const QRect &workArea)
{
    const int top = std::max(workArea.top(), platform::twipsToPixelsY(toolbar::TallHeightTwips));
    return QRect(workArea.left(), top, workArea.width(), workArea.bottom() + 1 - top);
}

namespace {

// The window manager's title bar above a window's client area, as our own
// decorated windows (the welcome window) show it; Calc gets the same.
int titleBarHeight()
{
    static int known = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !(w->windowFlags() & Qt::FramelessWindowHint) && w->geometry().top() > w->frameGeometry().top())
            known = w->geometry().top() - w->frameGeometry().top();
    return known;
}

xcb_connection_t *x11()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *native = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

}  // namespace

std::optional<QRect> windowManagerFrame(quint64 window)
{
    xcb_connection_t *c = x11();
    if (!c || !window)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_window_t w = xcb_window_t(window);
    // Up to the child of the root: the window manager's frame around Calc.
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree)
            return std::nullopt;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        w = parent;
    }
    if (w == xcb_window_t(window))
        return std::nullopt;  // not reparented yet: no frame
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g)
        return std::nullopt;
    const QRect frame(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    free(g);
    return frame;
}

namespace {

// The window manager frames Calc's window some time after Calc shows it, and
// a placement made before that can land a title bar's height off: once the
// frame is there, it is checked and Calc placed again until it sits right.
void keepPlacing(const QRect &wantedFrame, int attemptsLeft)
{
    QTimer::singleShot(150, qApp, [wantedFrame, attemptsLeft] {
        if (!wb || !xlApp || xlApp->headless() || session::ended() || attemptsLeft <= 0)
            return;
        try {
            const std::optional<QRect> frame = windowManagerFrame(wb->windowId());
            if (!frame) {
                keepPlacing(wantedFrame, attemptsLeft - 1);
                return;
            }
            if (frame->top() == wantedFrame.top() && frame->left() == wantedFrame.left())
                return;
            const QRect client = wb->windowRect();
            wb->placeWindow(client.translated(wantedFrame.topLeft() - frame->topLeft()));
            keepPlacing(wantedFrame, attemptsLeft - 1);
        } catch (const SpreadsheetError &) {
        }
    });
}

}  // namespace

void Show_Calc_Window(Application &app, Workbook &book)
{
    if (app.headless())
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Calc is placed by its client area: its title bar goes above that.
        const int title = titleBarHeight();
        const QRect frame = calcWindowRect(screen->availableGeometry());
        book.placeWindow(frame.adjusted(0, title, 0, 0));
        if (x11())
            keepPlacing(frame, 20);
    }
    book.activate();
}

namespace {

bool dialogOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<QDialog *>(w) || w->isModal() || w->objectName() == u"Form4"))
            return true;
    return false;
}

void returnFocusNow()
{
    if (!wb || !xlApp || xlApp->headless() || platform::screenLocked() || platform::busy() || dialogOpen() ||
        session::ended())
        return;
    try {
        if (xlApp->isRunning() && wb->isOpen())
            wb->activate();
    } catch (const SpreadsheetError &) {
        // Calc going away: the next command says so
    }
}

class DialogWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && (qobject_cast<QDialog *>(w) || w->isModal()))
                Return_Focus_To_Calc_Later();
        }
        return false;
    }
};

}  // namespace

void Return_Focus_To_Calc_Later() { QTimer::singleShot(0, qApp, returnFocusNow); }

void installCalcFocusReturn(QApplication &app) { app.installEventFilter(new DialogWatcher(&app)); }

}  // namespace quorvane
