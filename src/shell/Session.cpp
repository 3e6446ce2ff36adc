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
}

std::function<void()> endProgram = [] { QCoreApplication::exit(0); };

bool ended() { return programEnded; }

bool runHandler(QWidget *parent, const std::function<void()> &work)
{
    ScreenUpdatingRestorer restore(xlApp.get());
    try {
        if (!wb)
            throw SpreadsheetError(QStringLiteral("工作簿尚未打开。"));
        work();
        return true;
    } catch (const SpreadsheetError &e) {
        platform::msgBox(parent, e.message(), platform::ProgramTitle);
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
