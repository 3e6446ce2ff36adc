#include "Session.h"

#include "BusyCursor.h"
#include "CalcWindow.h"
#include "MessageBox.h"
#include "ScreenLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace quorvane {

std::unique_ptr<Application> xlApp;
std::optional<Workbook> wb;

namespace session {

namespace {

bool programEnded = false;

QString calcGoneMessage()
{
    return platform::paragraphs({
        QStringLiteral("LibreOffice Calc 已经退出，无法继续操作。"),
        QStringLiteral("上次保存的工作簿不受影响，之后未保存的修改已经丢失。请退出本软件后重新启动。"),
    });
}

bool calcGone() { return xlApp && !xlApp->isRunning(); }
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

// Returns whether the workbook is open again.
bool offerToReopen(QWidget *parent)
{
    switch (platform::choiceBox(parent, workbookClosedQuestion(), platform::ProgramTitle, workbookClosedButtons())) {
    case 0:
        try {
            wb.emplace(xlApp->openAgain(wb->path()));
            Show_Calc_Window(*xlApp, *wb);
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

}  // namespace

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
            if (calcGone())
                throw SpreadsheetError(calcGoneMessage());
            if (workbookClosed() && !offerToReopen(parent))
                return false;
            work();
            done = true;
        } catch (const SpreadsheetError &e) {
            // A call can fail because Calc ended under it, or because the
            // workbook was closed: that is the news.
            if (calcGone())
                platform::msgBox(parent, calcGoneMessage(), platform::ProgramTitle);
            else if (workbookClosed())
                offerToReopen(parent);
            else
                platform::msgBox(parent, e.message(), platform::ProgramTitle);
        } catch (const std::exception &e) {
            platform::msgBox(parent, QStringLiteral("操作失败：%1").arg(QString::fromLocal8Bit(e.what())),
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
