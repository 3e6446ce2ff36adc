#include "StartSession.h"

#include "CalcWindow.h"
#include "MessageBox.h"
#include "Session.h"
#include "Settings.h"
#include "ShownClass.h"
#include "TemplateAdditions.h"
#include "TemplateBuilder.h"
#include "WindowsDir.h"

#include <QFileInfo>

namespace quorvane {

Application::Options programCalcOptions()
{
    Application::Options options;
    options.profileDir = calcProfileDir();
    options.endWithProgram = true;
    return options;
}

QString readOnlyStartMessage(const QString &reason)
{
    return platform::paragraphs({
        reason,
        QStringLiteral("工作簿已以只读方式打开：可以查看，但本次所做的修改不能保存，"
                       "设置且生成班级、删除班级设置等命令会被拒绝。"),
        QStringLiteral("如果没有别的程序在使用它（例如 LibreOffice Calc 上次意外退出），"
                       "请删除那个锁定文件或取消文件的只读属性，然后重新启动本软件。"),
    });
}

namespace {

// What an earlier version's workbook lacks is added once; a part that cannot
// be added leaves the workbook as it was and the program starts all the same.
void upgradeOlderWorkbook(Workbook &opened)
{
    try {
        upgradeShownClassCell(opened, platform::worksheetPassword());
    } catch (const SpreadsheetError &) {
    }
}

}  // namespace

void End_Leftovers_Of_Killed_Run(const QString &workbookPath, const QString &profileDir)
{
    if (profileDir.isEmpty())
        return;
    endSofficesOf(profileDir);
    clearOwnStaleLock(workbookPath, profileDir);
}

void Start_Session(const QString &workbookPath, const Application::Options &options, QWidget *parent)
{
    End_Leftovers_Of_Killed_Run(workbookPath, options.profileDir);
    auto app = Application::create(options);
    try {
        const bool fresh = !QFileInfo::exists(workbookPath);
        if (fresh) {
            buildTemplate(*app, workbookPath, platform::worksheetPassword());
            platform::msgBox(parent, NewWorkbookMessage + QFileInfo(workbookPath).absoluteFilePath(),
                             platform::ProgramTitle);
        }
        const QString blocker = saveBlocker(workbookPath);
        Workbook opened = app->open(workbookPath);
        if (blocker.isEmpty())
            upgradeOlderWorkbook(opened);
        // Parts the template gained since this workbook was made. A part that
        // cannot be added is reported; the session goes on without it.
        QStringList added;
        QString notAdded;
        try {
            added = Add_Missing_Template_Parts(opened);
        } catch (const SpreadsheetError &e) {
            notAdded = e.message();
        }
        app->setVisible(true);
        if (fresh) {
            showFirstViews(opened);
            opened.save();
        }
        Show_Calc_Window(*app, opened);
        xlApp = std::move(app);
        wb.emplace(std::move(opened));
        if (!added.isEmpty())
            platform::msgBox(parent, templatePartsAddedMessage(added), platform::ProgramTitle);
        if (!notAdded.isEmpty())
            platform::msgBox(parent, notAdded, platform::ProgramTitle);
        if (!blocker.isEmpty())
            platform::msgBox(parent, readOnlyStartMessage(blocker), platform::ProgramTitle);
    } catch (...) {
        app->quit();
        throw;
    }
}

}  // namespace quorvane
