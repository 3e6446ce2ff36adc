// What a teacher does to Calc under the program: the workbook's window
// closed, a cancelled question at exit; and the passwords the program keeps.
// Against a real headless soffice.

#include "EndRecorder.h"
#include "FileHash.h"
#include "Toolbar.h"
#include "MenuHost.h"
#include "SettingsDialog.h"
#include "Layout.h"
#include "MessageBox.h"
#include "OwnSession.h"

#include <stdexcept>
#include "PasswordSettings.h"
#include "RelinkDataSheet.h"
#include "Session.h"
#include "Settings.h"
#include "SofficeFixture.h"
#include "UnoSession.h"
#include "DeleteDialog.h"
#include "CommentEditor.h"

#include <com/sun/star/frame/TerminationVetoException.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace quorvane {
namespace {

using namespace layout;

// The teacher closes the workbook's window in Calc (Ctrl+W): Calc closes
// the document and stays with its Start Center.
void closeWorkbookWindowInCalc()
{
    // Goes through the model's UNO XCloseable interface; UNO_QUERY_THROW throws if the model does
    // not offer it, and close(true) hands the close over to any party that vetoes it, so the test
    // does not keep ownership of the document.
    uno::Reference<css::util::XCloseable>(wb->impl()->model, uno::UNO_QUERY_THROW)->close(true);
}

// Each command is run with the workbook closed, and each must raise only the closed-workbook
// question. Answering 取消 must leave Calc running, the file untouched and the password at its
// default. Answering 重新打开 lets the command go on, and answering 退出本软件 ends the program.
TEST(ClosedWorkbook, EveryCommandSaysSoAndOffersToReopenWithoutCrashing)
{
    test::OwnSession own;
    platform::MessageScript script;
    test::EndRecorder ended;
    // Hashed while the workbook is still open, so the comparison after the loop proves that no
    // command wrote the file.
    const QByteArray saved = test::fileHash(own.path);
    closeWorkbookWindowInCalc();
    ASSERT_FALSE(wb->isOpen());

    MenuHost menu;
    struct Command {
        const char *label;
        std::function<void()> run;
    };
    // The labels are used only by SCOPED_TRACE, so a failure names the menu command that caused
    // it.
    const QList<Command> commands = {
        {"到各班级表", [&] {
             // Queued inside run because the loop clears the script just before each command,
             // which would otherwise drop this input.
             script.answerInput(QStringLiteral("1"));
             menu.hh1_Click();
         }},
        {"重设数据表", [] { Reset_Data_Sheet_Menu(nullptr); }},
        {"设置但不生成班级", [] {
             // The dialog reads the workbook's settings as it opens, so the
             // question comes then and 取消 leaves it unopened.
             SettingsDialog *dialog = Show_Settings_Dialog();
             // Null is allowed here: if the question at opening is cancelled, no dialog exists to
             // click or close.
             if (dialog) {
                 dialog->Command2->click();
                 dialog->close();
             }
         }},
        {"写评语 保存", [] {
             Show_Comment_Editor();
             // Fills the field and presses save, so the command tries to write into the workbook
             // that is now closed.
             commentEditor()->TextBox12->setText(QStringLiteral("1"));
             commentEditor()->CommandButton4->click();
             commentEditor()->close();
         }},
        {"删除班级设置", [] {
             Show_Delete_Dialog();
             deleteDialog()->CommandButton1->click();
         }},
        {"密码设置", [] {
             PasswordSettings *dialog = Show_Password_Settings(nullptr);
             // Both new fields match, so the dialog's own mismatch check passes and the change
             // reaches the point where it needs the workbook.
             dialog->sheetNew->setText(QStringLiteral("neu"));
             dialog->sheetAgain->setText(QStringLiteral("neu"));
             dialog->okButton->click();
             dialog->close();
         }},
    };
    for (const Command &command : commands) {
        SCOPED_TRACE(command.label);
        // Each command starts with no recorded messages and one queued answer: choice 2, which is
        // 取消.
        script.clear();
        script.answerChoice(2);  // 取消
        ASSERT_NO_THROW(command.run());
        // Delivers the DeferredDelete events posted by dialogs that were closed, so no widget from
        // one command lingers into the next.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Requires at least one message, and every message must be exactly the closed-workbook
        // question; any other text fails the check.
        ASSERT_FALSE(script.messages().isEmpty());
        for (const auto &m : script.messages())
            EXPECT_EQ(m.text, session::workbookClosedQuestion());
    }
    // Cancelling must not have ended the program or stopped Calc. The file hash is unchanged, and
    // the 密码设置 attempt left the worksheet password at its default.
    EXPECT_EQ(ended.calls, 0);
    EXPECT_TRUE(xlApp->isRunning());
    EXPECT_EQ(test::fileHash(own.path), saved);
    EXPECT_EQ(platform::worksheetPassword(), platform::DefaultWorksheetPassword);

    // 重新打开: the command goes on with the workbook open again.
    script.clear();
    // Choice 0 is 重新打开. The queued "1" then answers the class question that 到各班级表 asks once the
    // workbook is open again.
    script.answerChoice(0);
    script.answerInput(QStringLiteral("1"));
    menu.hh1_Click();
    ASSERT_TRUE(wb->isOpen());
    EXPECT_FALSE(wb->readOnly());
    // Shows that the command carried on after the reopen and ended on the first class sheet.
    EXPECT_EQ(wb->activeSheet().name(), FirstClassSheet);

    // 退出本软件: the exit sequence.
    closeWorkbookWindowInCalc();
    script.clear();
    // Choice 1 is 退出本软件. EndRecorder must then count exactly one end, and Calc must have stopped.
    script.answerChoice(1);
    Reset_Data_Sheet_Menu(nullptr);
    EXPECT_EQ(ended.calls, 1);
    EXPECT_FALSE(xlApp->isRunning());
}

// Stands in for the teacher at Calc's "save changes?" question: counts the
// questions and cancels the first.
class TerminationAnswer : public cppu::WeakImplHelper1<css::frame::XTerminateListener> {
public:
    // Both fields are atomic because they are written by the test and read or updated inside the
    // UNO callback.
    std::atomic<int> asked{0};
    std::atomic<bool> cancel{true};
    void SAL_CALL queryTermination(const css::lang::EventObject &) override
    {
        ++asked;
        // In UNO, a terminate listener refuses a desktop termination by throwing
        // TerminationVetoException from queryTermination.
        if (cancel)
            throw css::frame::TerminationVetoException();
    }
    void SAL_CALL notifyTermination(const css::lang::EventObject &) override {}
    void SAL_CALL disposing(const css::lang::EventObject &) override {}
};

// A failure nobody foresaw is said in plain Chinese; the technical text
// follows in brackets, for whoever maintains the program.
TEST(UnexpectedFailure, IsSaidInChineseWithTheTechnicalTextInBrackets)
{
    test::OwnSession own;
    platform::MessageScript script;
    // runHandler reports the thrown exception as a failed run (false) and shows exactly one
    // message instead of letting the exception escape.
    EXPECT_FALSE(session::runHandler(nullptr, [] { throw std::runtime_error("vector::_M_range_check"); }));
    ASSERT_EQ(script.messages().size(), 1);
    const QString text = script.messages()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("这个操作没有完成"))) << text.toStdString();
    // The technical text of the exception goes last, inside full-width brackets.
    EXPECT_TRUE(text.endsWith(QStringLiteral("（vector::_M_range_check）"))) << text.toStdString();
}

TEST(ExitQuestion, ACancelKeepsEverythingAndIsAskedOnlyOnce)
{
    test::OwnSession own;
    test::EndRecorder ended;
    // The rtl::Reference keeps the listener alive for the whole test while the desktop also holds
    // it.
    rtl::Reference<TerminationAnswer> teacher(new TerminationAnswer);
    xlApp->uno()->desktop->addTerminateListener(teacher.get());
    Toolbar *toolbar = Toolbar::showToolbar();

    // The veto makes Exit_Sequence return false after exactly one question. Nothing has ended, and
    // the toolbar instance still exists and is visible.
    EXPECT_FALSE(Exit_Sequence(toolbar));
    EXPECT_EQ(teacher->asked, 1);
    EXPECT_EQ(ended.calls, 0);
    EXPECT_TRUE(xlApp->isRunning());
    ASSERT_TRUE(Toolbar::instance());
    EXPECT_TRUE(toolbar->isVisible());
    // Processes pending events and checks the count again, so a queued retry that asked a second
    // time would be caught.
    QApplication::processEvents();
    EXPECT_EQ(teacher->asked, 1);

    // The next 退出 asks again, once; ending the program asks nothing more.
    teacher->cancel = false;
    // With cancel cleared, the second exit is asked once more and then ends the program.
    EXPECT_TRUE(Exit_Sequence(toolbar));
    EXPECT_EQ(teacher->asked, 2);
    EXPECT_EQ(ended.calls, 1);
    // Releasing the session after a finished exit must not trigger another termination question.
    session::release();
    EXPECT_EQ(teacher->asked, 2);
}

class PasswordFile : public ::testing::Test {
protected:
    // Each test gets a fresh, empty config home, so the settings file starts absent, as the
    // read-only test checks.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", home.path().toUtf8()); }
    void writeFile(const QByteArray &content)
    {
        // Creates the parent folders first, because the fresh config home starts empty.
        QDir().mkpath(QFileInfo(platform::settingsFilePath()).absolutePath());
        QFile file(platform::settingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QTemporaryDir home;
};

TEST_F(PasswordFile, ValuesRoundTripExactly)
{
    // Each value has something a settings parser could alter: a comma, leading or trailing spaces,
    // quotes, a backslash, the @String(...) form QSettings treats specially, ini separator
    // characters, or non-ASCII text. Each must come back unchanged.
    const QStringList values = {QStringLiteral("ab,cd"), QStringLiteral(" lead"), QStringLiteral("trail "),
                                QStringLiteral("\"quoted\""), QStringLiteral("a\"b\\c"), QStringLiteral("@String(x)"),
                                QStringLiteral("x;y=z#w"), QStringLiteral("新密码 ß"), QStringLiteral("mq7.1")};
    for (const QString &v : values) {
        SCOPED_TRACE(v.toStdString());
        platform::setUnlockPassword(v);
        // The worksheet password gets an extra '!' so that a mix-up between the two keys would
        // show.
        platform::setWorksheetPassword(v + u'!');
        EXPECT_EQ(platform::unlockPassword(), v);
        EXPECT_EQ(platform::worksheetPassword(), v + u'!');
    }
    const QFile::Permissions perms = QFile::permissions(platform::settingsFilePath());
    // The file must be readable and writable only by its owner, so the group and other bits must
    // all be zero.
    EXPECT_EQ(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
}

TEST_F(PasswordFile, HandWrittenValuesAreReadAsTheyStand)
{
    struct Case {
        QByteArray line;
        QString unlock;
    };
    // Each line is placed under [Passwords] while [General] holds a decoy UnlockPassword, so only
    // the [Passwords] key may count. Surrounding quotes are dropped, a trailing \r is ignored, and
    // a backslash is kept. An empty value or a missing key gives the default.
    const QList<Case> cases = {
        {"UnlockPassword=ab,cd", QStringLiteral("ab,cd")},
        {"UnlockPassword= ab ", QStringLiteral(" ab ")},
        {"UnlockPassword=a\\b", QStringLiteral("a\\b")},
        {"UnlockPassword=\"in quotes\"", QStringLiteral("in quotes")},
        {"UnlockPassword=中文密码\r", QStringLiteral("中文密码")},
        {"UnlockPassword=", platform::DefaultUnlockPassword},
        {"Other=1", platform::DefaultUnlockPassword},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        writeFile("[General]\nUnlockPassword=not this one\n\n[Passwords]\n" + c.line + "\n");
        EXPECT_EQ(platform::unlockPassword(), c.unlock);
    }
}

TEST_F(PasswordFile, FirstStartWritesBothKeysAndOtherLinesStay)
{
    writeFile("[General]\nSomething=kept, as it is\n");
    // The existing line must stay byte for byte. The new [Passwords] section is added after one
    // blank line and holds the two default values.
    platform::writeMissingPasswords();
    QFile file(platform::settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[General]\nSomething=kept, as it is\n\n[Passwords]\n"
                                         "WorksheetPassword=507wqhtvz2864193\nUnlockPassword=mq7.1\n"));
}

// Reading the passwords leaves the file alone; a file marked read-only is
// not written, and the teacher is told.
TEST_F(PasswordFile, ReadingNeverWritesAndAReadOnlyFileIsKept)
{
    // With no file present, reading returns the defaults and must not create the file.
    EXPECT_EQ(platform::worksheetPassword(), platform::DefaultWorksheetPassword);
    EXPECT_EQ(platform::unlockPassword(), platform::DefaultUnlockPassword);
    EXPECT_FALSE(QFile::exists(platform::settingsFilePath()));

    const QByteArray content("[Passwords]\nUnlockPassword=alt\n");
    writeFile(content);
    // Only read bits are set, so setUnlockPassword returns a problem text mentioning 只读 instead of
    // an empty string, and the stored value stays "alt".
    QFile::setPermissions(platform::settingsFilePath(), QFile::ReadOwner | QFile::ReadUser);
    const QString problem = platform::setUnlockPassword(QStringLiteral("neu"));
    EXPECT_TRUE(problem.contains(QStringLiteral("只读"))) << problem.toStdString();
    EXPECT_EQ(platform::unlockPassword(), QStringLiteral("alt"));

    // Through the dialog: it says what failed and that nothing changed.
    platform::MessageScript script;
    // The dialog goes through the same path and must show one message that names both the
    // read-only cause and that the unlock password was not changed.
    const std::unique_ptr<PasswordSettings> dialog(new PasswordSettings);
    dialog->unlockNew->setText(QStringLiteral("neu"));
    dialog->unlockAgain->setText(QStringLiteral("neu"));
    dialog->okButton->click();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("只读")));
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("屏保解锁密码没有修改")));

    QFile file(platform::settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes must be exactly what was written before.
    EXPECT_EQ(file.readAll(), content);
}

// Control characters (below U+0020, and U+007F) are refused, by the dialog's
// check and by the settings themselves, and nothing is written.
TEST_F(PasswordFile, ControlCharactersAreRefused)
{
    // The cases are tab, CR, LF, U+0001, U+001F and U+007F. Each must be refused by the dialog
    // check and by both setters.
    for (const QString &typed : {QStringLiteral("a\tb"), QStringLiteral("a\rb"), QStringLiteral("a\nb"),
                                 QStringLiteral("\x01" "ab"), QStringLiteral("ab\x1f"), QStringLiteral("a\x7f")}) {
        SCOPED_TRACE(typed.toUtf8().toHex().toStdString());
        // checkNewPassword returns an empty string when the pair is accepted and a message
        // otherwise.
        EXPECT_FALSE(checkNewPassword(QStringLiteral("x"), typed, typed).isEmpty());
        EXPECT_FALSE(platform::setUnlockPassword(typed).isEmpty());
        EXPECT_FALSE(platform::setWorksheetPassword(typed).isEmpty());
    }
    // All refusals happen before any write, so the file was never created.
    EXPECT_FALSE(QFile::exists(platform::settingsFilePath()));
    // Space, tilde and CJK characters are not control characters and are accepted.
    EXPECT_EQ(checkNewPassword(QStringLiteral("x"), QStringLiteral("a b~中"), QStringLiteral("a b~中")), QString());
}

class WorksheetPassword : public test::WorkbookTest {
protected:
    // The settings file goes with the test: the next test's workbook has
    // the default password.
    void TearDown() override
    {
        // Owner write is given back first, because one test leaves the file read-only; the file is
        // then removed.
        QFile::setPermissions(platform::settingsFilePath(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(platform::settingsFilePath());
        WorkbookTest::TearDown();
    }
};

// A settings file that cannot be written: the sheet keeps its password, the
// file and the workbook on disk stay as they were, and the message says so.
TEST_F(WorksheetPassword, AFailedSettingsWriteKeepsTheOldPassword)
{
    // An empty return means both keys were written, so the file exists before it is made
    // read-only.
    ASSERT_EQ(platform::writeMissingPasswords(), QString());
    QFile::setPermissions(platform::settingsFilePath(), QFile::ReadOwner);
    const QByteArray before = test::fileHash(path());
    try {
        // Must throw SpreadsheetError; reaching ADD_FAILURE means the change went through despite
        // the read-only file.
        Change_Worksheet_Password(workbook(), test::TestWorksheetPassword, QStringLiteral("neu"));
        ADD_FAILURE() << "changed with a read-only settings file";
    } catch (const SpreadsheetError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("只读"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("没有修改")));
    }
    // After the failure, the sheet is still protected with the old password only, the stored
    // password is the old one, and the workbook file hash is unchanged.
    Worksheet sheet = workbook().sheets(CommentSheet);
    EXPECT_TRUE(sheet.isProtected());
    EXPECT_FALSE(sheet.acceptsPassword(QStringLiteral("neu")));
    EXPECT_TRUE(sheet.acceptsPassword(test::TestWorksheetPassword));
    EXPECT_EQ(platform::worksheetPassword(), test::TestWorksheetPassword);
    EXPECT_EQ(test::fileHash(path()), before);

    // Writable again: file and sheet both take the new password.
    QFile::setPermissions(platform::settingsFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    Change_Worksheet_Password(workbook(), test::TestWorksheetPassword, QStringLiteral("neu"));
    EXPECT_EQ(platform::worksheetPassword(), QStringLiteral("neu"));
    EXPECT_TRUE(workbook().sheets(CommentSheet).acceptsPassword(QStringLiteral("neu")));
}

TEST_F(WorksheetPassword, ChangedSheetPasswordHoldsAfterReload)
{
    // A password with a comma, a space and CJK text must survive both the settings file and saving
    // the sheet.
    Change_Worksheet_Password(workbook(), test::TestWorksheetPassword, QStringLiteral("n3u, 密码"));
    EXPECT_EQ(platform::worksheetPassword(), QStringLiteral("n3u, 密码"));
    // Reloads from disk, so the check covers the saved protection and not just the sheet in
    // memory.
    reload();
    EXPECT_THROW(workbook().sheets(CommentSheet).unprotect(test::TestWorksheetPassword), SpreadsheetError);
    EXPECT_NO_THROW(workbook().sheets(CommentSheet).unprotect(QStringLiteral("n3u, 密码")));
}

TEST_F(WorksheetPassword, AWrongCurrentPasswordChangesNothing)
{
    // A wrong current password must throw before anything is written, leaving the sheet protected
    // and the file hash the same.
    const QByteArray before = test::fileHash(path());
    EXPECT_THROW(Change_Worksheet_Password(workbook(), QStringLiteral("wrong"), QStringLiteral("new")),
                 SpreadsheetError);
    EXPECT_TRUE(workbook().sheets(CommentSheet).isProtected());
    EXPECT_EQ(test::fileHash(path()), before);
}

TEST(PasswordDialog, RefusesMismatchesAndControlCharacters)
{
    // An empty pair and a matching pair with edge spaces and a comma are accepted; a mismatch or a
    // newline returns a message.
    EXPECT_EQ(checkNewPassword(QStringLiteral("x"), {}, {}), QString());
    EXPECT_EQ(checkNewPassword(QStringLiteral("x"), QStringLiteral(" a,b "), QStringLiteral(" a,b ")), QString());
    EXPECT_FALSE(checkNewPassword(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b")).isEmpty());
    EXPECT_FALSE(checkNewPassword(QStringLiteral("x"), QStringLiteral("a\nb"), QStringLiteral("a\nb")).isEmpty());
}

}  // namespace
}  // namespace quorvane
