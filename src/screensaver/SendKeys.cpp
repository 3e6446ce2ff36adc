/*
 * Delivers synthetic key presses and releases, in list order, to the focus widget of the given
 * widget's top-level window, or to that window itself when nothing has focus.
 */
#include "SendKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quorvane::screensaver {

void Send_Keys(QWidget *activeWindow, const QList<QKeyCombination> &keys)
{
    if (!activeWindow)
        return;
    QWidget *target = activeWindow->window()->focusWidget();
    if (!target)
        target = activeWindow->window();
    for (const QKeyCombination &key : keys) {
        QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
        // sendEvent is synchronous, so each key is handled before the next is sent.
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
        QCoreApplication::sendEvent(target, &release);
    }
}

}  // namespace quorvane::screensaver
