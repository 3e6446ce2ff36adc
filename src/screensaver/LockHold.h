#pragma once
// What makes the screen saver a lock on a real X display: the keyboard and
// the pointer are grabbed for the program (so Alt+Tab and the window
// manager's other keys never leave it), and whenever any other window — the
// toolbar, Calc, a window the window manager activated on request — comes
// forward, the saver (or its unlock dialog) is raised and given the keyboard
// again at once. Elsewhere (offscreen tests) it does nothing.

#include <QObject>
#include <QPointer>
#include <functional>

class QTimer;
class QWidget;

namespace quorvane::screensaver {

class LockHold : public QObject {
public:
    // `front` names the window that must be in front: the saver, or its
    // unlock dialog while that is open.
    LockHold(QWidget *saver, std::function<QWidget *()> front);
    ~LockHold() override;

    // The front window raised and focused again, the grabs renewed.
    void bringBack();
    bool keyboardGrabbed() const { return keyboardGrabbed_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *frontWindow() const;
    void check();
    void grab();
    void release();

    QPointer<QWidget> saver_;
    std::function<QWidget *()> front_;
    QTimer *timer_;
    bool keyboardGrabbed_ = false;
    bool pointerGrabbed_ = false;
};

}  // namespace quorvane::screensaver
