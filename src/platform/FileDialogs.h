#pragma once
// The program's file dialogs (Qt's own, as the desktop gives none) show every
// file's full name, size, type and date: the columns are sized to their
// contents whenever a dialog opens or changes folder.

class QApplication;

namespace quorvane::platform {

void installFileDialogColumnFit(QApplication &app);

}  // namespace quorvane::platform
