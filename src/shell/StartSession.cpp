/*
 * Opens the teacher's workbook in a soffice started with the given options and hands both to the
 * session globals. Start_Session first clears what a killed run left behind, then starts Calc and
 * builds the template when no file exists at the path. Next it checks that the file is one of
 * ours, upgrades it and adds any missing parts. Only after Calc's window is shown does it fill
 * xlApp, wb and lastStartRecord. An exception after Calc has started quits Calc before passing on,
 * and startupStep is told as each long step begins.
 */
#include "StartSession.h"

#include "CalcWindow.h"
#include "MessageBox.h"
#include "Session.h"
#include "Settings.h"
#include "ShownClass.h"
#include "TemplateAdditions.h"
#include "TemplateBuilder.h"
#include "WindowsDir.h"
#include "WorkbookFileOffer.h"
#include "Layout.h"

#include <QDir>
#include <optional>

#include <QFileInfo>

namespace quorvane {

// A default Options with the program's own Calc profile and endWithProgram set; every other field
// keeps its default.
Application::Options programCalcOptions()
{
    Application::Options options;
    options.profileDir = calcProfileDir();
    options.endWithProgram = true;
    return options;
}

QString readOnlyStartMessage(const QString &reason, const QString &workbookPath)
{
    const QFileInfo info(workbookPath);
    // The lock file is named after the workbook: for marks.ods it is .~lock.marks.ods# in the same
    // folder.
    const QString lockFile = info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + u'#');
    QString advice;
    // The advice is chosen in this order: a lock file beside the workbook, then a folder that
    // cannot be written, and otherwise the file itself.
    if (QFileInfo::exists(lockFile))
        advice = QStringLiteral("如果没有别的程序在使用它（例如 LibreOffice Calc 上次意外退出），"
                                "请删除锁定文件“%1”，然后重新启动本软件。")
                     .arg(QDir::toNativeSeparators(lockFile));
    else if (!QFileInfo(info.absolutePath()).isWritable())
        advice = QStringLiteral("请让文件夹“%1”可以写入（取消它的只读属性，或请管理员给您写入权限），"
                                "然后重新启动本软件。")
                     .arg(QDir::toNativeSeparators(info.absolutePath()));
    else
        advice = QStringLiteral("请取消文件“%1”的只读属性，然后重新启动本软件。")
                     .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    return platform::paragraphs({
        reason,
        QStringLiteral("工作簿已以只读方式打开：可以查看，但本次所做的修改不能保存，"
                       "设置且生成班级、删除班级设置等命令会被拒绝。"),
        advice,
    });
}

namespace {

// What an earlier version's workbook lacks is added once; a part that cannot
// be added leaves the workbook as it was and the program starts all the same.
void upgradeOlderWorkbook(Workbook &opened)
{
    try {
        // Only SpreadsheetError is swallowed here; any other exception reaches Start_Session's
        // catch, which quits Calc.
        upgradeShownClassCell(opened, platform::worksheetPassword());
    } catch (const SpreadsheetError &) {
    }
}

// The workbook at `path`, when it is one of ours. A file Calc cannot read,
// or one without the program's sheets, is closed again untouched.
Workbook openOurWorkbook(Application &app, const QString &path)
{
    // An optional lets the workbook be made inside the try and still be used after it.
    std::optional<Workbook> opened;
    try {
        opened.emplace(app.open(path));
    } catch (const SpreadsheetError &e) {
        // When Calc itself has gone, the failure is passed on unchanged rather than reported as an
        // unreadable workbook.
        if (!app.isRunning())
            throw;
        throw NotOurWorkbook(NotOurWorkbook::Unreadable, path, e.message());
    }
    QStringList missing;
    // Both program sheets are checked so that the message names every missing one.
    for (const QString &sheet : {layout::MainSheet, layout::DataSheet})
        if (!opened->hasSheet(sheet))
            missing << QStringLiteral("“%1”").arg(sheet);
    if (!missing.isEmpty()) {
        // The foreign workbook is closed before the throw, so it is not left open in Calc.
        opened->close();
        throw NotOurWorkbook(NotOurWorkbook::Foreign, path,
                             QStringLiteral("其中没有本软件的工作表%1。").arg(missing.join(u'、')));
    }
    return std::move(*opened);
}

}  // namespace

StartRecord lastStartRecord;
StartRecord lastStart() { return lastStartRecord; }

// Does nothing until StartupProgress replaces it, so Start_Session can call it unconditionally.
std::function<void(StartupStep)> startupStep = [](StartupStep) {};

void End_Leftovers_Of_Killed_Run(const QString &workbookPath, const QString &profileDir)
{
    // An empty profile directory means nothing is ended or removed.
    if (profileDir.isEmpty())
        return;
    // The old soffice is ended first; only then are its lock file and the save leftovers beside
    // the workbook removed.
    endSofficesOf(profileDir);
    clearOwnStaleLock(workbookPath, profileDir);
    removeOwnSaveLeftovers(QFileInfo(workbookPath).absolutePath());
}

void Start_Session(const QString &workbookPath, const Application::Options &options, QWidget *parent)
{
    // Runs before the existence check and before Calc starts, so a stale lock does not make the
    // workbook open read-only.
    End_Leftovers_Of_Killed_Run(workbookPath, options.profileDir);
    const QFileInfo found(workbookPath);
    // A folder at the path is refused before Calc starts; a missing path is allowed and becomes a
    // fresh workbook.
    if (found.exists() && !found.isFile())
        throw NotOurWorkbook(NotOurWorkbook::Unreadable, workbookPath,
                             QStringLiteral("那里是一个文件夹，不是工作簿文件。"));
    startupStep(StartupStep::StartCalc);
    // From here Calc is running, so any failure below passes through the catch at the end, which
    // quits it.
    auto app = Application::create(options);
    try {
        const bool fresh = !found.exists();
        if (fresh) {
            startupStep(StartupStep::NewWorkbook);
            // The template is built at the path first and then opened like any existing workbook.
            buildTemplate(*app, workbookPath, platform::worksheetPassword());
            platform::msgBox(parent, NewWorkbookMessage + QFileInfo(workbookPath).absoluteFilePath(),
                             platform::ProgramTitle);
        }
        // Asked before opening. A non-empty reason means the workbook opens read-only, and in that
        // case the older-workbook upgrade is skipped.
        const QString blocker = saveBlocker(workbookPath);
        startupStep(StartupStep::OpenWorkbook);
        Workbook opened = openOurWorkbook(*app, workbookPath);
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
        // Calc is made visible before the first views are shown and its window is brought up.
        app->setVisible(true);
        if (fresh) {
            showFirstViews(opened);
            // Only a fresh workbook is saved here, after its first views are set.
            opened.save();
        }
        Show_Calc_Window(*app, opened);
        // The globals are set only after the workbook is shown, so a failure in any earlier step
        // leaves xlApp and wb unset.
        xlApp = std::move(app);
        wb.emplace(std::move(opened));
        lastStartRecord = {workbookPath, options};
        // The messages come after the globals are set, in this order: parts added, the part that
        // failed, then the read-only notice.
        if (!added.isEmpty())
            platform::msgBox(parent, templatePartsAddedMessage(added), platform::ProgramTitle);
        if (!notAdded.isEmpty())
            platform::msgBox(parent, notAdded, platform::ProgramTitle);
        if (!blocker.isEmpty())
            platform::msgBox(parent, readOnlyStartMessage(blocker, workbookPath), platform::ProgramTitle);
    } catch (...) {
        // Ends the soffice started above before the exception goes on, so that soffice does not
        // stay running after a failure in the start.
        app->quit();
        throw;
    }
}

}  // namespace quorvane
