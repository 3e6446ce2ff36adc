#include "CalcWindow.h"

#include "BusyCursor.h"
#include "Form1.h"
#include "ScreenLock.h"
#include "Session.h"
#include "Twips.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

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

}  // namespace

void Show_Calc_Window(Application &app, Workbook &book)
{
    if (app.headless())
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Calc is placed by its client area: its title bar goes above that.
        const int title = titleBarHeight();
        book.placeWindow(calcWindowRect(screen->availableGeometry()).adjusted(0, title, 0, 0));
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
