#include "StartSession.h"

#include "CalcWindow.h"
#include "MessageBox.h"
#include "Session.h"
#include "Settings.h"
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
        if (!QFileInfo::exists(workbookPath)) {
            buildTemplate(*app, workbookPath, platform::worksheetPassword());
            platform::msgBox(parent,
                             platform::paragraphs({QStringLiteral("没有找到工作簿，已新建一个空白工作簿："),
                                                   QFileInfo(workbookPath).absoluteFilePath()}),
                             platform::ProgramTitle);
        }
        const QString blocker = saveBlocker(workbookPath);
        Workbook opened = app->open(workbookPath);
        app->setVisible(true);
        Show_Calc_Window(*app, opened);
        xlApp = std::move(app);
        wb.emplace(std::move(opened));
        if (!blocker.isEmpty())
            platform::msgBox(parent, readOnlyStartMessage(blocker), platform::ProgramTitle);
    } catch (...) {
        app->quit();
        throw;
    }
}

}  // namespace quorvane
