// Start-up and exit as the teacher meets them: the welcome window, the start
// button with its real soffice, the first-start workbook, failures, exit.

#include "TempHome.h"
#include "ChildProcesses.h"
#include "Toolbar.h"
#include "WelcomeWindow.h"
#include "Layout.h"
#include "MessageBox.h"
#include "Session.h"
#include "Settings.h"
#include "StartSession.h"
#include "ShellOpen.h"
#include "Twips.h"
#include "WindowsDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

using namespace quorvane;

namespace {

using quorvane::test::childProcesses;

// Fixture for the start-up tests: each test gets a fresh temporary home, a counter in place of the
// real program end, and a welcome window whose spreadsheet options are set before any button is
// clicked.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path below is built inside this directory, so without it the test must stop rather
        // than touch other folders.
        ASSERT_TRUE(home.isValid());
        // Get_Windows_Dir resolves under XDG_DATA_HOME, so setting it before the window is built
        // puts the program folder and workbook inside the temporary home, as
        // WorkbookPathComesFromTheDataFolder checks.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        // The lambda captures this, so it only counts while the fixture lives; a test reads
        // endCalls to see how often the shell asked to end, without the test run ending.
        session::endProgram = [this] { ++endCalls; };
        form = new WelcomeWindow;
        // These options must be in place before Command1 is clicked, since the start uses them to
        // launch soffice.
        form->calcOptions.headless = true;
        form->calcOptions.endWithProgram = true;
        // The spreadsheet profile also lives in the temporary home, so a test start never uses or
        // changes the user's own profile.
        form->calcOptions.profileDir = home.filePath(QStringLiteral("profile"));
    }
    void TearDown() override
    {
        // form is a QPointer, so after a successful start deletes the welcome window it is null
        // and the close is skipped.
        if (form)
            form->close();
        // The toolbar exists only after a start has reached it, so most failure tests have nothing
        // to close here.
        if (Toolbar::instance())
            Toolbar::instance()->close();
        // release runs before processEvents so pending deletions and child exits are handled
        // before the leftover-process check.
        session::release();
        QApplication::processEvents();
        // The check runs after every test, so each test, including failing starts, must leave no
        // soffice child behind.
        EXPECT_TRUE(childProcesses().isEmpty()) << "a soffice was left running";
    }
    // The path is built in two steps: systemDirOf appends system32/ to the windows directory and
    // workbookPathOf adds kv63 and the file name, as the first test traces.
    QString workbookPath() const { return workbookPathOf(systemDirOf(Get_Windows_Dir())); }

    // Members are destroyed in reverse order, so script and form go before the temporary home is
    // removed.
    QTemporaryDir home;
    QPointer<WelcomeWindow> form;
    int endCalls = 0;
    // Records each message box shown during the test and hands out the answers queued with
    // answerChoice; the tests read messages() to see what the teacher was told.
    platform::MessageScript script;
};

TEST_F(Startup, WorkbookPathComesFromTheDataFolder)
{
    const QString windowsDir = Get_Windows_Dir();
    // The windows directory is the program's folder under the data home, always ending in a slash
    // so the parts after it can be appended directly.
    EXPECT_EQ(windowsDir, home.filePath(QStringLiteral("data")) + QStringLiteral("/Quorvane/"));
    EXPECT_EQ(form->windowsDir, windowsDir);
    EXPECT_EQ(form->systemDir, windowsDir + QStringLiteral("system32/"));
    EXPECT_EQ(workbookPath(), windowsDir + QStringLiteral("system32/kv63/Quorvanekv6.3.xls"));
    // systemDirOf only appends to what it is given, so the root "/" yields "/system32/" with no
    // doubled slash.
    EXPECT_EQ(systemDirOf(QStringLiteral("/")), QStringLiteral("/system32/"));
}

TEST_F(Startup, WelcomeWindowLayoutAndContactLabels)
{
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("欢迎使用"));
    // Sizes are written in twips and converted, so the expected pixel size follows the screen's
    // resolution rather than a fixed number.
    EXPECT_EQ(form->size(), platform::twipsSize(5850, 4485));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("   [Quorvane]通用版 版本 kv6.3"));
    EXPECT_EQ(form->Label1->parentWidget(), form->Frame1);
    EXPECT_EQ(form->Command1->text(), QStringLiteral("确    定"));
    EXPECT_EQ(form->Command1->geometry(), platform::twipsRect(1800, 3480, 1575, 495));
    EXPECT_EQ(form->Label5->toolTip(), QStringLiteral("单击到我的主页看看！"));
    // A label narrower than its size hint would cut off part of its caption.
    for (QLabel *label : {form->Label1, form->Label5, form->Label6, form->Label7})
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->objectName().toStdString() << " is clipped";

    // While the recorder lives, shell-open requests are recorded instead of starting a browser or
    // mail program.
    platform::ShellOpenRecorder recorder;
    QTest::mouseClick(form->Label5, Qt::LeftButton);
    QTest::mouseClick(form->Label6, Qt::LeftButton);
    QTest::mouseClick(form->Label7, Qt::LeftButton);
    // The three labels open their addresses in click order: homepage, email, guestbook.
    EXPECT_EQ(recorder.opened(), (QStringList{WelcomeWindow::homepageAddress(), WelcomeWindow::emailAddress(),
                                              WelcomeWindow::guestbookAddress()}));
    // The homepage address is a local file URL, and the help page it points at must be present.
    EXPECT_TRUE(QFile::exists(QUrl(WelcomeWindow::homepageAddress()).toLocalFile()));
}

TEST_F(Startup, ClosingTheWelcomeWindowStartsNoSpreadsheet)
{
    form->show();
    // Closing without pressing the button must end the program once, start no soffice and write no
    // workbook.
    form->close();
    // Lets the close handling run before endCalls is read.
    QApplication::processEvents();
    EXPECT_EQ(endCalls, 1) << "no window is left and the program goes on";
    EXPECT_FALSE(xlApp);
    EXPECT_TRUE(childProcesses().isEmpty());
    EXPECT_FALSE(QFile::exists(workbookPath()));
}

TEST_F(Startup, FirstStartCreatesTheWorkbookOpensItAndShowsTheToolbar)
{
    form->show();
    // With no workbook yet, the start creates one, reports it in a single message, opens it and
    // shows the toolbar.
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QApplication::processEvents();

    // If the start failed, the last message box holds the reason, so its text is printed with the
    // failure.
    ASSERT_TRUE(xlApp && wb) << (script.messages().isEmpty() ? "" : script.messages().last().text.toStdString());
    ASSERT_EQ(script.messages().size(), 1);
    // The one message is NewWorkbookMessage followed by the full path of the workbook just made.
    EXPECT_EQ(script.messages()[0].text, NewWorkbookMessage + workbookPath());
    EXPECT_TRUE(QFile::exists(workbookPath()));
    // The fresh workbook opens on the guide, saved.
    EXPECT_EQ(wb->activeSheet().name(), layout::MainSheet);
    EXPECT_EQ(wb->activeCell().address(), QStringLiteral("A1"));
    EXPECT_TRUE(wb->saved());
    // A fresh workbook's first class sheet sits at index 4, and the class count on the main sheet
    // is 1 to match it.
    EXPECT_EQ(wb->sheets(4).name(), layout::FirstClassSheet);
    EXPECT_EQ(wb->sheets(layout::MainSheet).range(layout::ClassCountCell).value(), QVariant(1.0));
    // After a successful start the welcome window deletes itself, which nulls the QPointer.
    EXPECT_TRUE(form.isNull()) << "welcome window still open";
    ASSERT_TRUE(Toolbar::instance());
    EXPECT_TRUE(Toolbar::instance()->isVisible());
    // The comment sheet is protected with the password from the settings file.
    EXPECT_NO_THROW(wb->sheets(layout::CommentSheet).unprotect(platform::worksheetPassword()));

    // The process id is taken before exit, since the session is released by Exit_Sequence.
    const qint64 pid = xlApp->processId();
    // Exit must end the program exactly once, mark the session ended, stop soffice and remove its
    // lock file.
    Exit_Sequence(Toolbar::instance());
    EXPECT_EQ(endCalls, 1);
    EXPECT_TRUE(session::ended());
    // Signal 0 sends nothing; kill succeeds only while the process exists, so a nonzero result
    // means soffice has gone.
    EXPECT_NE(::kill(pid_t(pid), 0), 0) << "soffice still running after exit";
    // The lock file sits beside the workbook, named ".~lock." plus the file name plus "#".
    const QString lockFile = QFileInfo(workbookPath()).absolutePath() + QStringLiteral("/.~lock.Quorvanekv6.3.xls#");
    EXPECT_FALSE(QFile::exists(lockFile)) << "Calc left its lock file behind";
}

TEST_F(Startup, ExitDoesNotSaveChangesMadeByHand)
{
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    ASSERT_TRUE(wb);
    QFile file(workbookPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are read before the edit so any save during exit would show as a difference.
    const QByteArray before = file.readAll();
    file.close();
    // The change is made through the workbook object only, as a teacher's typing would be.
    wb->sheets(layout::FirstClassSheet).range(QStringLiteral("D3")).setValue(QStringLiteral("手工输入"));
    // Exit_Sequence is called with no toolbar here; the workbook on disk must still equal the
    // bytes read before the edit.
    Exit_Sequence(nullptr);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// An unreadable file is left as it is and the teacher is offered a way on;
// the start never falls back to the welcome window with the same message.
TEST_F(Startup, AnUnreadableWorkbookIsLeftAsItWasAndAWayOnIsOffered)
{
    QDir().mkpath(QFileInfo(workbookPath()).absolutePath());
    QFile file(workbookPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length 28 covers the 25 letters and the three control bytes, so exactly these bytes are
    // written and compared later.
    const QByteArray garbage("this is not a spreadsheet\x01\x02\x03", 28);
    file.write(garbage);
    file.close();

    // Closing the question ends the program; the file is untouched.
    form->show();
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_FALSE(xlApp);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].title, platform::ProgramTitle);
    // The message must say that the file could not be read and that it was not changed.
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("无法读取"))) << script.messages()[0].text.toStdString();
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("没有改动它")));
    EXPECT_EQ(endCalls, 1);
    EXPECT_TRUE(childProcesses().isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is compared byte for byte, so even a rewrite with the same size would fail.
    EXPECT_EQ(file.readAll(), garbage);
    file.close();

    // 新建工作簿 (no backup to offer): the file moves aside whole, a fresh
    // workbook takes its place and the session starts.
    script.clear();
    // Reset so the second start counts only its own end calls.
    endCalls = 0;
    // The first window is gone, so a new one is built with the same options as in SetUp; TearDown
    // closes whichever window form points at.
    form = new WelcomeWindow;
    form->calcOptions.headless = true;
    form->calcOptions.endWithProgram = true;
    form->calcOptions.profileDir = home.filePath(QStringLiteral("profile"));
    // The answer is queued before the click, so the question that follows takes choice 0.
    script.answerChoice(0);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    ASSERT_TRUE(xlApp && wb);
    EXPECT_TRUE(wb->hasSheet(layout::MainSheet));
    EXPECT_EQ(endCalls, 0);
    // The moved file keeps the workbook's base name with 移开 and a varying part; a single match
    // shows the file was moved once, not copied or moved twice.
    const QStringList aside = QDir(QFileInfo(workbookPath()).absolutePath())
                                  .entryList({QStringLiteral("Quorvanekv6.3-移开-*.xls")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << aside.join(u' ').toStdString();
    QFile moved(QFileInfo(workbookPath()).absoluteDir().filePath(aside[0]));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    // The moved file holds exactly the unreadable bytes, so it was moved whole and not rewritten.
    EXPECT_EQ(moved.readAll(), garbage);
}

TEST_F(Startup, ACalcThatCannotStartIsReportedWithTryAgainOrExit)
{
    // With a 1 ms connection timeout soffice can never be reached, so every try fails.
    form->calcOptions.connectTimeoutMs = 1;  // gives up at once
    script.answerChoice(0);                  // 再试一次: fails the same way
    script.answerChoice(1);                  // 退出本软件
    // Both queued answers are used, one per failure message, giving two messages before the
    // program ends.
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_FALSE(xlApp);
    ASSERT_EQ(script.messages().size(), 2);
    // The first failure message names the spreadsheet program that could not be started.
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("LibreOffice Calc"))) << script.messages()[0].text.toStdString();
    EXPECT_EQ(endCalls, 1);
    EXPECT_TRUE(childProcesses().isEmpty());
}

// Runs without the fixture, so it points XDG_CONFIG_HOME at its own empty directory and reads the
// defaults that apply with no settings file.
TEST(Settings, PasswordsDefaultAndStayPrivate)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    EXPECT_EQ(platform::worksheetPassword(), QStringLiteral("507wqhtvz2864193"));
    EXPECT_EQ(platform::unlockPassword(), QStringLiteral("mq7.1"));
    // Changing the unlock password must leave the worksheet password as it was.
    platform::setUnlockPassword(QStringLiteral("新密码"));
    EXPECT_EQ(platform::unlockPassword(), QStringLiteral("新密码"));
    EXPECT_EQ(platform::worksheetPassword(), QStringLiteral("507wqhtvz2864193"));
    const QFile::Permissions perms = QFile::permissions(platform::settingsFilePath());
    // The settings file must have no group or other read or write bit set.
    EXPECT_EQ(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
}

}  // namespace

int main(int argc, char **argv)
{
    // Declared before QApplication so it is in place before anything reads settings or data, and
    // lives until the tests have run.
    quorvane::test::TempHome home;  // never the real user's settings or data
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
