/*
 * Makes a dialog visible, puts it above its sibling windows and activates it.
 */
#include "SingleDialog.h"

#include <QWidget>

namespace quorvane::platform {

void bringToFront(QWidget *dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace quorvane::platform
