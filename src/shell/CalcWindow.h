#pragma once
// The Calc window beside the program's own: placed below the toolbar so
// Calc's title and menu bar stay reachable, and given the keyboard whenever
// none of the program's dialogs waits for the teacher.

#include "Spreadsheet.h"

#include <QRect>
#include <optional>

class QApplication;

namespace quorvane {

// Where Calc's window goes on a screen with the given work area: the whole
// work area below the toolbar's tall height.
QRect calcWindowRect(const QRect &workArea);

// The window manager's frame around an X window (screen pixels), once it
// has one; nothing off X or before the frame exists.
std::optional<QRect> windowManagerFrame(quint64 window);

// Places the visible Calc window and gives it the keyboard.
void Show_Calc_Window(Application &app, Workbook &book);

// Soon (once the event loop runs again): the keyboard to Calc, at the
// selected cell, if the session runs, the screen is not locked and no
// dialog of the program is open.
void Return_Focus_To_Calc_Later();

// Watches the program's dialogs and message boxes: when one closes, the
// keyboard goes back to Calc.
void installCalcFocusReturn(QApplication &app);

}  // namespace quorvane
