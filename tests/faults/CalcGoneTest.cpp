// Calc dies in the middle of a session: every later command says so, none
// hangs or crashes, and what was saved before stays as it was.

#include "FaultSupport.h"
#include "MenuHost.h"
#include "SettingsDialog.h"
#include "GoToClass.h"
#include "Layout.h"
#include "RelinkDataSheet.h"
#include "StartSession.h"
#include "DeleteDialog.h"
#include "PaperAnalysisDialog.h"
#include "CommentEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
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

// Waits (the event loop running) until the program has asked something.
bool askedWithin(const platform::MessageScript &script, int ms)
{
    for (int waited = 0; waited < ms && script.messages().isEmpty(); waited += 20)
        QTest::qWait(20);
    return !script.messages().isEmpty();
}

// A Calc that ends is noticed without a command: the teacher hears that
// typing since the last save is lost and may start Calc again on the saved
// workbook, or end the program.
TEST(CalcGone, NoticedAtOnceThenStartedAgainOrEnded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvanekv6.3.xls"));
    ASSERT_TRUE(QFile::copy(test::SofficeEnvironment::templatePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Application::Options options;
    options.headless = true;
    options.endWithProgram = true;
    options.profileDir = dir.filePath(QStringLiteral("profile"));  // the program's own, as in a real start
    platform::MessageScript script;
    test::EndRecorder ended;
    ASSERT_NO_THROW(Start_Session(path, options, nullptr));
    script.clear();
    wb->sheets(MainSheet).range(SchoolCell).setValue(QStringLiteral("保存过的学校"));
    wb->save();
    wb->sheets(MainSheet).range(GradeCell).setValue(QStringLiteral("未保存"));
    session::watchCalc();

    // Start again: a new Calc with the workbook as last saved.
    const qint64 first = xlApp->processId();
    script.answerChoice(0);
    killCalc(first);
    ASSERT_TRUE(askedWithin(script, 3000)) << "nobody noticed that Calc ended";
    EXPECT_EQ(script.messages()[0].text, session::calcEndedQuestion());
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("丢失")));
    ASSERT_TRUE(xlApp && wb);
    EXPECT_NE(xlApp->processId(), first);
    EXPECT_TRUE(xlApp->isRunning());
    EXPECT_EQ(wb->sheets(MainSheet).range(SchoolCell).value().toString(), QStringLiteral("保存过的学校"));
    EXPECT_NE(wb->sheets(MainSheet).range(GradeCell).value().toString(), QStringLiteral("未保存"));
    EXPECT_FALSE(wb->readOnly()) << "the killed Calc's lock file kept the workbook read-only";
    EXPECT_EQ(ended.calls, 0);

    // End the program instead.
    script.clear();
    script.answerChoice(1);
    killCalc(xlApp->processId());
    ASSERT_TRUE(askedWithin(script, 3000));
    QTest::qWait(100);
    EXPECT_EQ(ended.calls, 1);
    EXPECT_EQ(script.messages().size(), 1) << "asked more than once";
    session::release();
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

    MenuHost menu;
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
             if (SettingsDialog *dialog = Show_Settings_Dialog()) {
                 dialog->Command2->click();
                 dialog->close();
             }
         }},
        {"设置且生成班级", [] {
             if (SettingsDialog *dialog = Show_Settings_Dialog()) {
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
             CommentEditor *editor = commentEditor();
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
