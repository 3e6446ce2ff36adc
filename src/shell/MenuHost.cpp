/*
 * Builds the three popup menus the toolbar opens and routes each item. Some items show a message
 * or open a web page directly. One runs "go to class" through the session handler, one starts the
 * exit sequence, and the rest call entries of the shared Commands table through runCommand.
 * runCommand does nothing when an entry is unset or the screen is locked. One hidden host is
 * created on demand and found again through a guarding pointer.
 */
#include "MenuHost.h"

#include "Commands.h"
#include "WelcomeWindow.h"
#include "GoToClass.h"
#include "CalcWindow.h"
#include "MessageBox.h"
#include "ScreenLock.h"
#include "Session.h"
#include "ShellOpen.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace quorvane {

namespace {
QPointer<MenuHost> theMenuHost;

// A caption of "-" adds a separator instead of an item. Separators get an object name as well, so
// every entry, including kk9 or fg11, can be looked up by name.
QAction *menuItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Each menu is parented to the owner, so it is destroyed together with the host.
QMenu *popupMenu(QWidget *owner, const char *name, const QString &caption)
{
    auto *menu = new QMenu(caption, owner);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}
}  // namespace

MenuHost::MenuHost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));

    // The order of the menuItem calls is the order the entries appear in each menu.
    mnu_file = popupMenu(this, "mnu_file", QStringLiteral("文件"));
    mnu_xx1 = menuItem(mnu_file, "mnu_xx1", QStringLiteral("作者"));
    xx1 = menuItem(mnu_file, "xx1", QStringLiteral("-"));
    mnu_xx2 = menuItem(mnu_file, "mnu_xx2", QStringLiteral("升级"));
    xx2 = menuItem(mnu_file, "xx2", QStringLiteral("-"));
    mnu_xx3 = menuItem(mnu_file, "mnu_xx3", QStringLiteral("数学屏保"));
    xx3 = menuItem(mnu_file, "xx3", QStringLiteral("-"));
    mnu_exit = menuItem(mnu_file, "mnu_exit", QStringLiteral("退出"));

    kv_file = popupMenu(this, "kv_file", QStringLiteral("工具"));
    kv1 = menuItem(kv_file, "kv1", QStringLiteral("设置"));
    kk9 = menuItem(kv_file, "kk9", QStringLiteral("-"));
    kv2 = menuItem(kv_file, "kv2", QStringLiteral("删除班级设置"));
    k9u = menuItem(kv_file, "k9u", QStringLiteral("-"));
    kv3 = menuItem(kv_file, "kv3", QStringLiteral("重设数据表"));
    kv_sepNew = menuItem(kv_file, "kv_sepNew", QStringLiteral("-"));
    kv_archive = menuItem(kv_file, "kv_archive", QStringLiteral("存档本次考试"));
    kv_password = menuItem(kv_file, "kv_password", QStringLiteral("密码设置"));

    df = popupMenu(this, "df", QStringLiteral("工作表"));
    hh1 = menuItem(df, "hh1", QStringLiteral("到各班级表"));
    fg11 = menuItem(df, "fg11", QStringLiteral("-"));
    hh2 = menuItem(df, "hh2", QStringLiteral("试卷分析"));
    df_sepNew = menuItem(df, "df_sepNew", QStringLiteral("-"));
    df_importRoster = menuItem(df, "df_importRoster", QStringLiteral("导入学生名单…"));
    df_importMarks = menuItem(df, "df_importMarks", QStringLiteral("导入考试成绩…"));
    df_progress = menuItem(df, "df_progress", QStringLiteral("进退步分析"));
    df_exportPdf = menuItem(df, "df_exportPdf", QStringLiteral("导出成绩单PDF"));
    df_classReport = menuItem(df, "df_classReport", QStringLiteral("班级成绩分析…"));
    df_slips = menuItem(df, "df_slips", QStringLiteral("成绩条与家长通知…"));

    // Only the command items are connected; separators and the menus themselves have no handler.
    connect(mnu_xx1, &QAction::triggered, this, &MenuHost::mnu_xx1_Click);
    connect(mnu_xx2, &QAction::triggered, this, &MenuHost::mnu_xx2_Click);
    connect(mnu_xx3, &QAction::triggered, this, &MenuHost::mnu_xx3_Click);
    connect(mnu_exit, &QAction::triggered, this, &MenuHost::mnu_exit_Click);
    connect(kv1, &QAction::triggered, this, &MenuHost::kv1_Click);
    connect(kv2, &QAction::triggered, this, &MenuHost::kv2_Click);
    connect(kv3, &QAction::triggered, this, &MenuHost::kv3_Click);
    connect(hh1, &QAction::triggered, this, &MenuHost::hh1_Click);
    connect(hh2, &QAction::triggered, this, &MenuHost::hh2_Click);
    connect(kv_archive, &QAction::triggered, this, &MenuHost::kv_archive_Click);
    connect(kv_password, &QAction::triggered, this, &MenuHost::kv_password_Click);
    connect(df_importRoster, &QAction::triggered, this, &MenuHost::df_importRoster_Click);
    connect(df_importMarks, &QAction::triggered, this, &MenuHost::df_importMarks_Click);
    connect(df_progress, &QAction::triggered, this, &MenuHost::df_progress_Click);
    connect(df_exportPdf, &QAction::triggered, this, &MenuHost::df_exportPdf_Click);
    connect(df_classReport, &QAction::triggered, this, &MenuHost::df_classReport_Click);
    connect(df_slips, &QAction::triggered, this, &MenuHost::df_slips_Click);
}

// The guarding pointer clears itself when the host is destroyed, so the next call builds a new
// host with new menus and new connections.
MenuHost *MenuHost::instance()
{
    if (!theMenuHost)
        theMenuHost = new MenuHost;
    return theMenuHost;
}

// This is static, so the about text can be built without a host.
QString MenuHost::aboutText()
{
    return platform::paragraphs({QStringLiteral("《Quorvane》kv6.3"),
                                 QStringLiteral("教师的成绩管理工具：设置班级和科目，录入各班成绩，"
                                                "分析试卷，写评语，打印成绩单。"),
                                 QStringLiteral("所有数据都保存在一个电子表格工作簿中。")});
}

// The host is never shown, so its messages and dialogs centre on the screen.

void MenuHost::mnu_xx1_Click()
{
    // While the screen is locked the about box is skipped, the same rule runCommand applies to the
    // other items.
    if (!platform::screenLocked())
        platform::msgBox(nullptr, aboutText(), platform::ProgramTitle);
}

void MenuHost::mnu_xx2_Click()
{
    // The address comes from WelcomeWindow, so both places open the same page.
    if (!platform::screenLocked())
        platform::openOrExplain(nullptr, WelcomeWindow::homepageAddress());
}

void MenuHost::mnu_xx3_Click() { runCommand(commands().showScreenSaver, nullptr); }

// This passes the host so Exit_Sequence can close it. If the teacher keeps Calc open,
// Exit_Sequence returns false and nothing closes.
void MenuHost::mnu_exit_Click() { Exit_Sequence(this); }

void MenuHost::kv1_Click() { runCommand(commands().showSettings, nullptr); }

void MenuHost::kv2_Click() { runCommand(commands().showDeleteDialog, nullptr); }

void MenuHost::kv3_Click() { runCommand(commands().resetDataSheet, nullptr); }

// The workbook is dereferenced only inside the work function, and runHandler refuses to call that
// function when no workbook is open.
void MenuHost::hh1_Click()
{
    // runHandler gives the keyboard back to Calc, on the class sheet.
    session::runHandler(nullptr, [] { Go_To_Class(nullptr, *wb); });
}

void MenuHost::hh2_Click() { runCommand(commands().showPaperAnalysis, nullptr); }

void MenuHost::kv_archive_Click() { runCommand(commands().archiveExam, nullptr); }

void MenuHost::kv_password_Click() { runCommand(commands().showPasswordSettings, nullptr); }

void MenuHost::df_importRoster_Click() { runCommand(commands().importRoster, nullptr); }

void MenuHost::df_importMarks_Click() { runCommand(commands().importMarks, nullptr); }

void MenuHost::df_progress_Click() { runCommand(commands().showProgressAnalysis, nullptr); }

void MenuHost::df_exportPdf_Click() { runCommand(commands().exportReportCardsPdf, nullptr); }

void MenuHost::df_classReport_Click() { runCommand(commands().showClassReport, nullptr); }
// This is the last item of the 工作表 menu, routed through the shared table like the other added
// commands.
void MenuHost::df_slips_Click() { runCommand(commands().showSlips, nullptr); }

}  // namespace quorvane
