#pragma once
// Keystrokes sent to the active window, as if typed: a press and a release
// for each key, delivered to the control that has the window's focus. The
// window is named by the caller, since the window system may not have made
// it active again yet (after a message box, say).

#include <QKeyCombination>
#include <QList>

class QWidget;

namespace quorvane::screensaver {

void Send_Keys(QWidget *activeWindow, const QList<QKeyCombination> &keys);

}  // namespace quorvane::screensaver
