/*
 * Keeps the saver, or its unlock dialog, in front and holding the keyboard and pointer on an X
 * display. Three triggers run check: window activations and shows seen by the application-wide
 * event filter, Qt focus-window changes, and a 100 ms timer. check compares the front window with
 * Qt's active window and, on X, with the window manager's active window and the keyboard grab; if
 * any disagrees, bringBack raises and focuses through Qt and straight through X, then grab renews
 * whichever grab is missing. The two grab flags are the shared state: grab skips what they record
 * as held, and release, from the destructor, ungrabs only that.
 */
#include "LockHold.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace quorvane::screensaver {

namespace {

// Null unless Qt runs on the xcb platform; every X step below is skipped on null, so offscreen
// runs use only Qt calls.
xcb_connection_t *x11()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *native = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// The window manager's idea of the active window.
xcb_window_t activeWindow(xcb_connection_t *c)
{
    // Interned once, with the connection of the first call, and reused after that; if the lookup
    // fails it stays XCB_ATOM_NONE for the rest of the run.
    static xcb_atom_t atom = [c] {
        const char name[] = "_NET_ACTIVE_WINDOW";
        // sizeof counts the terminating NUL, so subtracting one passes the 18 characters of the
        // name.
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        free(r);
        return a;
    }();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Property lengths are counted in 32-bit units, so offset 0 and length 1 ask for exactly one
    // window id.
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t w = XCB_WINDOW_NONE;
    // The length is in bytes: anything shorter than one 4-byte id leaves XCB_WINDOW_NONE, which
    // never matches the front window, so check then brings it back.
    if (r && xcb_get_property_value_length(r) >= 4)
        w = *static_cast<xcb_window_t *>(xcb_get_property_value(r));
    free(r);
    return w;
}

}  // namespace

LockHold::LockHold(QWidget *saver, std::function<QWidget *()> front)
    : QObject(saver), saver_(saver), front_(std::move(front)), timer_(new QTimer(this))
{
    // A filter on the application sees the events of every object, so any top-level window of the
    // program reaches eventFilter.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { QTimer::singleShot(0, this, &LockHold::check); });
    // Other programs' windows come forward without telling us: look often.
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &LockHold::check);
    timer_->start();
    // Deferred to the event loop, so the first raise and grab come after the window has been
    // shown.
    QTimer::singleShot(0, this, &LockHold::bringBack);
}

LockHold::~LockHold() { release(); }

bool LockHold::eventFilter(QObject *watched, QEvent *event)
{
    // Any window of ours taking the activation or coming up: the saver goes back on top.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow())
        QTimer::singleShot(0, this, &LockHold::check);
    // The filter only observes: every event goes on unchanged.
    return false;
}

// An open, visible modal widget, such as the error box over the unlock dialog, must itself stay on
// top, so it wins over the caller's choice.
QWidget *LockHold::frontWindow() const
{
    // A message the unlock dialog shows ("无效的密码") waits for the teacher: it is the front.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    return front_ ? front_() : nullptr;
}

void LockHold::check()
{
    QWidget *front = frontWindow();
    // Nothing to hold while the saver is gone (the QPointer is null) or the front window is not
    // yet shown.
    if (!saver_ || !front || !front->isVisible())
        return;
    xcb_connection_t *c = x11();
    bool inFront = front->isActiveWindow();
    // On X all three must agree: Qt's active window, the window manager's active window being the
    // front window's own id, and the keyboard grab. A window the window manager activated, or a
    // grab another client took, fails one of them.
    if (c)
        inFront = inFront && activeWindow(c) == xcb_window_t(front->winId()) && keyboardGrabbed_;
    if (!inFront)
        bringBack();
}

void LockHold::bringBack()
{
    QWidget *front = frontWindow();
    if (!saver_ || !front || !front->isVisible())
        return;
    // The saver goes up first and the front window after it, so the dialog ends above the saver;
    // when the saver is the front it is raised once.
    if (front != saver_.data())
        saver_->raise();
    front->raise();
    front->activateWindow();
    if (xcb_connection_t *c = x11()) {
        // Straight to the X server as well: the window manager may hold the
        // activation back as focus stealing.
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        // Stack mode Above with no sibling puts the window on top of all its siblings; the same
        // saver-then-front order as above.
        xcb_configure_window(c, xcb_window_t(saver_->winId()), XCB_CONFIG_WINDOW_STACK_MODE, &above);
        if (front != saver_.data())
            xcb_configure_window(c, xcb_window_t(front->winId()), XCB_CONFIG_WINDOW_STACK_MODE, &above);
        // If the front window stops being viewable, focus reverts to its parent.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(front->winId()), XCB_CURRENT_TIME);
        // None of these requests waits for a reply, so they are flushed to go out now.
        xcb_flush(c);
    }
    // The grabs come after the raise, since X refuses a grab on a window that is not viewable.
    grab();
}

void LockHold::grab()
{
    xcb_connection_t *c = x11();
    if (!c || !saver_ || !saver_->isVisible())
        return;
    const xcb_window_t window = xcb_window_t(saver_->winId());
    // owner_events: the program's own windows (the unlock dialog) get their
    // keys and clicks as usual; everything else comes to the saver.
    if (!keyboardGrabbed_) {
        // A blocking reply; if another client holds the keyboard the status is not success, the
        // flag stays false, and the next check within 100 ms calls bringBack to try again.
        xcb_grab_keyboard_reply_t *r = xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 1, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
        keyboardGrabbed_ = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        free(r);
    }
    if (!pointerGrabbed_) {
        const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
        xcb_grab_pointer_reply_t *r =
            xcb_grab_pointer_reply(c,
                                   xcb_grab_pointer(c, 1, window, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                    XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
                                   nullptr);
        pointerGrabbed_ = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        free(r);
    }
}

void LockHold::release()
{
    xcb_connection_t *c = x11();
    // Off X nothing was grabbed, because grab returns early there too.
    if (!c)
        return;
    if (keyboardGrabbed_)
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    if (pointerGrabbed_)
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    // Cleared, so a later grab starts afresh.
    keyboardGrabbed_ = pointerGrabbed_ = false;
    xcb_flush(c);
}

}  // namespace quorvane::screensaver
