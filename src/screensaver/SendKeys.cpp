#include "SendKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quorvane::screensaver {

void Send_Keys(const QList<QKeyCombination> &keys)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    for (const QKeyCombination &key : keys) {
        QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
        QCoreApplication::sendEvent(target, &release);
    }
}

}  // namespace quorvane::screensaver
