#include "Session.h"

#include "MessageBox.h"

#include <QCoreApplication>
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

}  // namespace

std::function<void()> endProgram = [] { QCoreApplication::exit(0); };

bool ended() { return programEnded; }

bool runHandler(QWidget *parent, const std::function<void()> &work)
{
    ScreenUpdatingRestorer restore(xlApp.get());
    try {
        if (!wb)
            throw SpreadsheetError(QStringLiteral("工作簿尚未打开。"));
        // With Calc gone every call would fail; say why once, plainly.
        if (calcGone())
            throw SpreadsheetError(calcGoneMessage());
        work();
        return true;
    } catch (const SpreadsheetError &e) {
        // A call can fail because Calc ended under it: that is the news.
        platform::msgBox(parent, calcGone() ? calcGoneMessage() : e.message(), platform::ProgramTitle);
    } catch (const std::exception &e) {
        platform::msgBox(parent, QStringLiteral("操作失败：%1").arg(QString::fromLocal8Bit(e.what())),
                         platform::ProgramTitle);
    }
    return false;
}

void release()
{
    wb.reset();
    if (xlApp) {
        try {
            xlApp->quit();
        } catch (...) {
        }
    }
    xlApp.reset();
}

}  // namespace session

void Exit_Sequence(QWidget *unloading)
{
    if (xlApp) {
        try {
            xlApp->quit();
        } catch (const SpreadsheetError &) {
            // Calc already gone: nothing to quit
        }
    }
    if (unloading)
        unloading->close();
    session::programEnded = true;
    session::endProgram();
}

}  // namespace quorvane
