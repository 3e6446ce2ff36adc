// Calc dies in the middle of a session: every later command says so, none
// hangs or crashes, and what was saved before stays as it was.

#include "FaultSupport.h"
#include "Form2.h"
#include "Form22.h"
#include "GoToClass.h"
#include "Layout.h"
#include "RelinkDataSheet.h"
#include "UserForm1.h"
#include "UserForm6.h"
#include "UserForm7.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <signal.h>

namespace quorvane {
namespace {

using namespace layout;

// Kills the process group the way a crash or the system's OOM killer would,
// and waits until the process has really ended (a zombie until we reap it).
void killCalc(qint64 pid)
{
    ::kill(-pid_t(pid), SIGKILL);
    for (int i = 0; i < 500; ++i) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z "))
            return;
        QThread::msleep(20);
    }
}

TEST(CalcGone, EveryCommandAfterwardsReportsItAndTheSavedFileIsIntact)
{
    test::OwnSession own;
    platform::MessageScript script;
    test::EndRecorder ended;
    wb->sheets(MainSheet).range(SchoolCell).setValue(QStringLiteral("保存过的学校"));
    wb->save();
    const QByteArray saved = test::fileHash(own.path);
    wb->sheets(MainSheet).range(GradeCell).setValue(QStringLiteral("未保存"));

    const qint64 pid = xlApp->processId();
    killCalc(pid);

    Form2 menu;
    struct Command {
        const char *label;
        std::function<void()> run;
    };
    const QList<Command> commands = {
        {"到各班级表", [&] {
             script.answerInput(QStringLiteral("1"));
             menu.hh1_Click();
         }},
        {"重设数据表", [] { Reset_Data_Sheet_Menu(nullptr); }},
        {"设置但不生成班级", [] {
             // The dialog reads the settings first: a message, and it does not open.
             if (Form22 *dialog = Show_Settings_Dialog()) {
                 dialog->Command2->click();
                 dialog->close();
             }
         }},
        {"设置且生成班级", [] {
             if (Form22 *dialog = Show_Settings_Dialog()) {
                 dialog->Command1->click();
                 dialog->close();
             }
         }},
        {"试卷分析", [] {
             Show_Paper_Analysis_Dialog();  // its lists come from the workbook: a message, no dialog
             if (paperAnalysisDialog()) {
                 paperAnalysisDialog()->TextBox3->setText(QStringLiteral("1"));
                 paperAnalysisDialog()->ComboBox1->setEditText(QStringLiteral("语文"));
                 paperAnalysisDialog()->CommandButton1->click();
             }
             if (paperAnalysisDialog())
                 paperAnalysisDialog()->close();
         }},
        {"写评语 保存", [] {
             Show_Comment_Editor();
             UserForm7 *editor = commentEditor();
             editor->TextBox12->setText(QStringLiteral("1"));
             editor->TextBox13->setPlainText(QStringLiteral("学习认真。"));
             editor->CommandButton4->click();
             editor->close();
         }},
        {"删除班级设置", [] {
             Show_Delete_Dialog();
             deleteDialog()->CommandButton1->click();
         }},
    };
    for (const Command &command : commands) {
        SCOPED_TRACE(command.label);
        script.clear();
        ASSERT_NO_THROW(command.run());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(script.messages().isEmpty()) << "nothing told the teacher";
        for (const auto &m : script.messages()) {
            EXPECT_EQ(m.title, platform::ProgramTitle);
            EXPECT_TRUE(m.text.contains(QStringLiteral("LibreOffice Calc")) && m.text.contains(QStringLiteral("退出")))
                << m.text.toStdString();
        }
    }
    EXPECT_EQ(ended.calls, 0) << "a command ended the program";
    EXPECT_EQ(test::fileHash(own.path), saved);
    EXPECT_TRUE(test::workbookBackupsIn(own.dir()).isEmpty());

    // Exit still works and leaves nothing behind.
    Exit_Sequence(nullptr);
    EXPECT_EQ(ended.calls, 1);
    EXPECT_NE(::kill(pid_t(pid), 0), 0);
}

}  // namespace
}  // namespace quorvane
