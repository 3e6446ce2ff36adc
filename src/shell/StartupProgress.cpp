/*
 * Keeps the program's windows painted and shows progress during a start. The constructor installs
 * the startupStep, betweenCalls and runLongCall hooks, and each of them calls tick(). tick()
 * repaints at most every 100 ms and creates the progress window once the current step has run
 * showAfterMs. It then updates the window's labels and processes pending events other than user
 * input. finish(), also run by the destructor, takes away the hooks, the wait cursor and the
 * window, doing so once only.
 */
#include "StartupProgress.h"

#include "BusyCursor.h"
#include "Spreadsheet.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <thread>

namespace quorvane {

namespace {
// The order of the step labels from top to bottom; showStep indexes this array and stepLabels_
// together.
constexpr StartupStep Steps[] = {StartupStep::StartCalc, StartupStep::NewWorkbook, StartupStep::OpenWorkbook};
}

QString startupStepName(StartupStep step)
{
    switch (step) {
    case StartupStep::StartCalc:
        return QStringLiteral("启动 LibreOffice Calc");
    case StartupStep::NewWorkbook:
        return QStringLiteral("新建工作簿");
    case StartupStep::OpenWorkbook:
        return QStringLiteral("打开工作簿");
    }
    // Reached only for a value outside the enum.
    return {};
}

StartupProgressWindow::StartupProgressWindow(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("StartupProgress"));
    setWindowTitle(QStringLiteral("正在启动"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("正在准备成绩工作簿，请稍候……"), this);
    layout->addWidget(heading);
    for (StartupStep step : Steps) {
        auto *label = new QLabel(this);
        stepLabels_ << label;
        layout->addWidget(label);
    }
    auto *bar = new QProgressBar(this);
    bar->setRange(0, 0);  // moving: the length of a step is not known
    bar->setTextVisible(false);
    layout->addWidget(bar);
    elapsed_ = new QLabel(this);
    layout->addWidget(elapsed_);
    setMinimumWidth(320);
}

void StartupProgressWindow::showStep(StartupStep step, qint64 elapsedMs)
{
    // seen_ keeps every step told so far, so earlier steps show a tick. On an existing workbook,
    // StartCalc and then OpenWorkbook leave NewWorkbook unmarked.
    if (!seen_.contains(step))
        seen_ << step;
    for (int i = 0; i < stepLabels_.size(); ++i) {
        const QString name = startupStepName(Steps[i]);
        if (Steps[i] == step)
            stepLabels_[i]->setText(QStringLiteral("▶ <b>%1</b>……").arg(name));
        else if (seen_.contains(Steps[i]))
            stepLabels_[i]->setText(QStringLiteral("✓ ") + name);
        else
            stepLabels_[i]->setText(QStringLiteral("　 ") + name);  // not begun, or not needed (a fresh workbook is made on the first start only)
    }
    // Whole seconds rounded down: 1999 ms shows as 1.
    elapsed_->setText(QStringLiteral("这一步已用 %1 秒").arg(elapsedMs / 1000));
}

StartupProgress::StartupProgress(QWidget *owner, int showAfterMs) : owner_(owner), showAfterMs_(showAfterMs)
{
    stepTimer_.start();
    paintTimer_.start();
    // Pushed here and restored only in finish(), so the wait cursor is set and cleared once per
    // progress.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    startupStep = [this](StartupStep step) {
        step_ = step;
        // Each step restarts the timer, so the window appears only when a single step takes longer
        // than showAfterMs, and the seconds shown count per step.
        stepTimer_.restart();
        tick();
    };
    detail::betweenCalls = [this] { tick(); };
    // The long call runs on a worker thread while this thread polls every 20 ms and ticks. The
    // locals captured by reference outlive the worker because join() comes before they go out of
    // scope.
    detail::runLongCall = [this](const std::function<void()> &call) {
        std::exception_ptr failure;
        std::atomic<bool> done = false;
        std::thread worker([&] {
            try {
                call();
            } catch (...) {
                // The exception is carried over to the calling thread and rethrown after join, so
                // callers see it as if the call had run there.
                failure = std::current_exception();
            }
            // done is atomic because the worker writes it while the loop below reads it.
            done = true;
        });
        // The call runs meanwhile; this thread keeps the windows painted.
        while (!done) {
            QThread::msleep(20);
            tick();
        }
        worker.join();
        if (failure)
            std::rethrow_exception(failure);
    };
}

StartupProgress::~StartupProgress() { finish(); }

void StartupProgress::finish()
{
    // finish() may run early and then again from the destructor; the second run does nothing.
    if (!active_)
        return;
    active_ = false;
    QGuiApplication::restoreOverrideCursor();
    // The hooks go back to idle forms, so later calls do not reach this object once it is
    // destroyed.
    startupStep = [](StartupStep) {};
    detail::betweenCalls = nullptr;
    detail::runLongCall = nullptr;
    // window_ is a QPointer, so it is null if the window was already deleted elsewhere.
    if (window_)
        delete window_;
}

void StartupProgress::tick()
{
    // Throttled to once per 100 ms, however often the hooks call it.
    if (!active_ || paintTimer_.elapsed() < 100)
        return;
    paintTimer_.restart();
    if (!window_ && stepTimer_.elapsed() >= showAfterMs_) {
        window_ = new StartupProgressWindow(owner_);
        // Shown without activation, so the keyboard focus stays where it was.
        window_->setAttribute(Qt::WA_ShowWithoutActivating);
        // 160 is half of the window's 320-pixel minimum width, which centres it horizontally on
        // the owner.
        if (owner_ && owner_->isVisible())
            window_->move(owner_->frameGeometry().center() - QPoint(160, 60));
        window_->show();
    }
    if (window_)
        window_->showStep(step_, stepTimer_.elapsed());
    // User input is excluded, so no click or key is handled while the start is under way.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace quorvane
