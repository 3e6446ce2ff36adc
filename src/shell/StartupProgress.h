#pragma once
// Signs of life from the welcome window's start: a small window names the
// step under way (启动 LibreOffice Calc, 新建工作簿, 打开工作簿) and the
// seconds it has taken, once a step has run longer than a second. Short
// starts show nothing.

#include "StartSession.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace quorvane {

// The step's name as the window shows it.
QString startupStepName(StartupStep step);

// The window itself (object name "StartupProgress").
class StartupProgressWindow : public QWidget {
public:
    explicit StartupProgressWindow(QWidget *parent);
    void showStep(StartupStep step, qint64 elapsedMs);

private:
    QList<QLabel *> stepLabels_;
    QList<StartupStep> seen_;
    QLabel *elapsed_;
};

// While one lives, the start's steps are followed (and the program's windows
// painted between Calc's calls); the window goes with it.
class StartupProgress {
public:
    explicit StartupProgress(QWidget *owner, int showAfterMs = 1000);
    ~StartupProgress();
    StartupProgress(const StartupProgress &) = delete;
    StartupProgress &operator=(const StartupProgress &) = delete;
    void finish();  // the window goes now (a question follows)
    StartupProgressWindow *window() const { return window_; }

private:
    void tick();
    QWidget *owner_;
    int showAfterMs_;
    bool active_ = true;
    StartupStep step_ = StartupStep::StartCalc;
    QElapsedTimer stepTimer_, paintTimer_;
    QPointer<StartupProgressWindow> window_;
};

}  // namespace quorvane
