#pragma once
// What the two history dialogs ("存档本次考试" and "进退步分析") share: their
// row of buttons and how they run their command on the workbook.

#include <QString>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace quorvane::history {

// A push button with its caption and object name.
QPushButton *namedButton(QWidget *parent, const QString &caption, const QString &objectName);

// The bottom row: `action` (the default button) and `close`, to the right.
QHBoxLayout *buttonRow(QPushButton *action, QPushButton *close);

// Runs the dialog's command on the open workbook with Calc's screen held;
// false when it did not run (the handler has said why).
bool runOnWorkbook(QWidget *dialog, const std::function<void()> &work);

}  // namespace quorvane::history
