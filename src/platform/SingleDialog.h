#pragma once
// A command's dialog exists at most once: its menu item brings the open one
// to the front, or makes a new one when none is open (or it was closed).

#include <QPointer>
#include <type_traits>

class QWidget;

namespace quorvane::platform {

// Shown, raised and active.
void bringToFront(QWidget *dialog);

// The open dialog `open` to the front, or a new Dialog(parent) when none is
// open. A new dialog's initialise() fills it; one that returns false (the
// dialog has said why it cannot start) is dropped and nothing is shown.
template <class Dialog>
void showSingleDialog(QPointer<Dialog> &open, QWidget *parent)
{
    if (!open || !open->isVisible()) {
        auto *dialog = new Dialog(parent);
        if constexpr (std::is_same_v<decltype(dialog->initialise()), bool>) {
            if (!dialog->initialise()) {
                delete dialog;
                return;
            }
        } else {
            dialog->initialise();
        }
        open = dialog;
    }
    bringToFront(open);
}

}  // namespace quorvane::platform
