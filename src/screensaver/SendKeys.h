#pragma once
// Keystrokes sent to the active window, as if typed: a press and a release
// for each key, delivered to the widget that has the keyboard focus.

#include <QKeyCombination>
#include <QList>

namespace quorvane::screensaver {

void Send_Keys(const QList<QKeyCombination> &keys);

}  // namespace quorvane::screensaver
