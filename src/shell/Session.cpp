#include "Session.h"

#include "BusyCursor.h"
#include "CalcWindow.h"
#include "MessageBox.h"
#include "ScreenLock.h"
#include "WelcomeWindow.h"
#include "StartSession.h"
#include "StartupProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace quorvane {

std::unique_ptr<Application> xlApp;
std::optional<Workbook> wb;

namespace session {

namespace {

bool programEnded = false;

bool calcGone() { return xlApp && !xlApp->isRunning(); }
bool askingAboutCalc = false;
bool workbookClosed() { return wb && !wb->isOpen(); }

// Long spreadsheet work runs on this thread: between its calls the
// program's windows are repainted now and then (no clicks or keys are taken).
class PaintWhileBusy {
public:
    PaintWhileBusy()
    {
        timer_.start();
        detail::betweenCalls = [this] {
            if (painting_ || timer_.elapsed() < 100)
                return;
            painting_ = true;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            painting_ = false;
            timer_.restart();
        };
    }
    ~PaintWhileBusy() { detail::betweenCalls = nullptr; }

private:
    QElapsedTimer timer_;
    bool painting_ = false;
};

void offerCalcRestart(QWidget *parent);

// Returns whether the workbook is open again.
bool offerToReopen(QWidget *parent)
{
    switch (platform::choiceBox(parent, workbookClosedQuestion(), platform::ProgramTitle, workbookClosedButtons())) {
    case 0:
        try {
            wb.emplace(xlApp->openAgain(wb->path()));
            Show_Calc_Window(*xlApp, *wb);
            // Calc put its Start Center where the closed window was.
            try {
                xlApp->closeStartCenter();
            } catch (const SpreadsheetError &) {
            }
            return true;
        } catch (const SpreadsheetError &e) {
            platform::msgBox(parent, e.message(), platform::ProgramTitle);
            return false;
        }
    case 1:
        Exit_Sequence(nullptr);
        return false;
    default:
        return false;
    }
}

// Asks once per ending (a second notice while the question is open waits).
void offerCalcRestart(QWidget *parent)
{
    if (askingAboutCalc || !calcGone())
        return;
    askingAboutCalc = true;
    const int choice = platform::choiceBox(parent, calcEndedQuestion(), platform::ProgramTitle, calcEndedButtons());
    if (choice == 0) {
        while (!Restart_Session(parent)) {
            // Calc did not come back: try again or end, never stand without it.
            if (platform::choiceBox(parent, startFailedMessage(lastRestartFailure), platform::ProgramTitle,
                                    startFailedButtons()) != 0) {
                Exit_Sequence(nullptr);
                break;
            }
        }
    } else if (choice == 1) {
        Exit_Sequence(nullptr);
    }
    askingAboutCalc = false;
}

void checkCalc()
{
    if (!xlApp || programEnded || askingAboutCalc || platform::screenLocked() || platform::busy())
        return;
    if (calcGone())
        offerCalcRestart(nullptr);
}

}  // namespace

QString calcEndedQuestion()
{
    return platform::paragraphs({
        QStringLiteral("LibreOffice Calc 已经结束（被关闭或意外退出），本软件无法在工作簿上继续操作。"),
        QStringLiteral("上次保存的工作簿不受影响；自上次保存以来输入而没有保存的内容已经丢失。"),
        QStringLiteral("要重新启动 LibreOffice Calc 并打开工作簿，还是退出本软件？"),
    });
}

QStringList calcEndedButtons()
{
    return {QStringLiteral("重新启动 Calc 并打开工作簿"), QStringLiteral("退出本软件")};
}

void watchCalc()
{
    static QTimer *timer = [] {
        auto *t = new QTimer(qApp);
        t->setObjectName(QStringLiteral("CalcWatch"));
        t->setInterval(300);
        QObject::connect(t, &QTimer::timeout, qApp, checkCalc);
        return t;
    }();
    programEnded = false;
    timer->start();
}

QString lastRestartFailure;

bool Restart_Session(QWidget *parent)
{
    const StartRecord last = lastStart();
    wb.reset();
    if (xlApp)
        xlApp->kill();
    xlApp.reset();
    try {
        StartupProgress progress(parent);
        Start_Session(last.path, last.options, parent);
        return true;
    } catch (const SpreadsheetError &e) {
        lastRestartFailure = e.message();
        return false;
    }
}

QString unexpectedFailureMessage(const QString &technical)
{
    return QStringLiteral("这个操作没有完成，出现了意外的错误。工作簿上次保存的内容不受影响。"
                          "如果再次出现，请把后面括号中的说明告诉维护人员。（%1）")
        .arg(technical);
}

QString workbookClosedQuestion()
{
    return platform::paragraphs({
        QStringLiteral("工作簿的窗口已经在 LibreOffice Calc 中关闭，本软件无法在上面继续操作。"),
        QStringLiteral("要重新打开工作簿吗？上次保存的内容都在里面。"),
    });
}

QStringList workbookClosedButtons()
{
    return {QStringLiteral("重新打开工作簿"), QStringLiteral("退出本软件"), QStringLiteral("取消")};
}

std::function<void()> endProgram = [] { QCoreApplication::exit(0); };

bool ended() { return programEnded; }

void finish()
{
    programEnded = true;
    endProgram();
}

bool runHandler(QWidget *parent, const std::function<void()> &work)
{
    if (platform::screenLocked())
        return false;
    bool done = false;
    {
        platform::BusyCursor busy;
        PaintWhileBusy painting;
        ScreenUpdatingRestorer restore(xlApp.get());
        try {
            if (!wb)
                throw SpreadsheetError(QStringLiteral("工作簿尚未打开。"));
            // With Calc gone every call would fail; say why once, plainly.
            if (calcGone()) {
                offerCalcRestart(parent);
                return false;
            }
            if (workbookClosed() && !offerToReopen(parent))
                return false;
            work();
            done = true;
        } catch (const SpreadsheetError &e) {
            // A call can fail because Calc ended under it, or because the
            // workbook was closed: that is the news.
            if (calcGone())
                offerCalcRestart(parent);
            else if (workbookClosed())
                offerToReopen(parent);
            else
                platform::msgBox(parent, e.message(), platform::ProgramTitle);
        } catch (const std::exception &e) {
            platform::msgBox(parent, unexpectedFailureMessage(QString::fromLocal8Bit(e.what())),
                             platform::ProgramTitle);
        }
    }
    Return_Focus_To_Calc_Later();
    return done;
}

void release()
{
    wb.reset();
    if (xlApp) {
        try {
            if (!xlApp->quit())
                xlApp->kill();  // the program ends all the same; Calc's question is not asked again
        } catch (...) {
            xlApp->kill();
        }
    }
    xlApp.reset();
}

}  // namespace session

bool Exit_Sequence(QWidget *unloading)
{
    if (platform::screenLocked())
        return false;
    if (xlApp) {
        bool calcEnded = true;
        try {
            calcEnded = xlApp->quit();
        } catch (const SpreadsheetError &) {
            // Calc already gone: nothing to quit
        }
        if (!calcEnded)
            return false;  // the teacher kept Calc open; ask again only at the next 退出
    }
    session::programEnded = true;
    if (unloading)
        unloading->close();
    session::endProgram();
    return true;
}

}  // namespace quorvane
