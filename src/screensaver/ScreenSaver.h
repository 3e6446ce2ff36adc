#pragma once
// ScreenSaver (Qt object name "Form51").
// The mathematical screen saver: a borderless full-screen black window on
// which up to six flowers drift, every 10 ms, leaving trails. A right click
// or any key opens the unlock dialog; only the unlock password closes it.

#include "Flowers.h"
#include "UnlockDialog.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QTimer;

namespace quorvane {
namespace screensaver {
class LockHold;
}

class ScreenSaver : public QWidget {
    Q_OBJECT
public:
    // Without a random source the load seeds one from the clock.
    explicit ScreenSaver(std::unique_ptr<screensaver::RandomSource> random = {});
    ~ScreenSaver() override;

    QLabel *Label1;
    QTimer *Timer1;
    screensaver::FlowerField flowers;

    // Start message (parented to `messageParent`), then the full-screen
    // window, the seed and the ticks.
    void Form_Load(QWidget *messageParent);
    static QString startMessage();

    // The persistent drawing the window shows.
    const QImage &canvas() const { return drawing; }
    UnlockDialog *loginDialog() const { return login; }

public slots:
    void Timer1_Timer();
    // Called by the unlock dialog once the password is right.
    void Unload();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_MouseDown(Qt::MouseButton button);
    void Form_KeyDown();
    void Show_Unlock_Dialog();
    void growCanvasTo(QSize size);

    std::unique_ptr<screensaver::RandomSource> random;
    std::vector<screensaver::Petal> petals;  // reused each tick
    QImage drawing;
    QPointer<UnlockDialog> login;
    QPointer<screensaver::LockHold> lockHold;
    bool unlocked = false;
};

// The menu item "数学屏保": creates the one screen saver and shows it
// modeless after its start message; while one is open it is brought forward.
void Show_Screen_Saver(QWidget *parent);

// The open screen saver, or nothing.
ScreenSaver *openScreenSaver();

}  // namespace quorvane
