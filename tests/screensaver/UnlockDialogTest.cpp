/*
 * Tests the saver's unlock dialog. SetUp loads a saver, drops its start message, opens the dialog
 * with a right click and waits until the dialog is the active window, so focus checks mean
 * something. typePassword focuses and clears the password field before typing, so each try
 * replaces the last. settle flushes deferred deletions, so QPointers to closed windows turn null.
 * The tests cover the dialog's labels and buttons, wrong and right passwords, the password
 * setting, Enter and Escape, Alt shortcuts, and closing the dialog while the saver keeps running.
 */
#include "ScreenSaver.h"
#include "MessageBox.h"
#include "ScriptedRandom.h"
#include "Settings.h"
#include "UnlockDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace quorvane;
using quorvane::screensaver::test::ConstantRandom;

namespace {

// A running saver with its unlock dialog opened by a right click.
class frmLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saver = new ScreenSaver(std::make_unique<ConstantRandom>(0.99f));
        saver->Form_Load(nullptr);
        // Drops the saver's start message, so each test sees only the messages the dialog
        // produces.
        messages.clear();
        QTest::mouseClick(saver, Qt::RightButton);
        dialog = saver->loginDialog();
        ASSERT_NE(dialog, nullptr);
        // Focus and key checks depend on the dialog being active; waiting here avoids racing the
        // window system.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }
    void TearDown() override
    {
        if (saver)
            saver->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void typePassword(const QString &text)
    {
        dialog->txtPassword->setFocus();
        // Clearing first makes each try replace the previous text instead of adding to it.
        dialog->txtPassword->clear();
        QTest::keyClicks(dialog->txtPassword, text);
    }
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    platform::MessageScript messages;
    QPointer<ScreenSaver> saver;
    QPointer<UnlockDialog> dialog;
};

}  // namespace

TEST_F(frmLoginTest, OpensWithItsControlsAndTheLoginNameInsteadOfThePassword)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("解除"));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the saver would hide it";
    EXPECT_EQ(dialog->lblLabels[0]->text(), QStringLiteral("用户名称(&U):"));
    EXPECT_EQ(dialog->lblLabels[1]->text(), QStringLiteral("密码(&P):"));
    EXPECT_EQ(dialog->lblLabels[0]->buddy(), dialog->txtUserName);
    EXPECT_EQ(dialog->lblLabels[1]->buddy(), dialog->txtPassword);
    EXPECT_EQ(dialog->cmdOK->text(), QStringLiteral("确定"));
    EXPECT_TRUE(dialog->cmdOK->isDefault());
    EXPECT_EQ(dialog->txtUserName->text(), UnlockDialog::loginName());
    // The user-name field is prefilled with loginName, which must not be the unlock password.
    EXPECT_NE(dialog->txtUserName->text(), platform::unlockPassword());
    EXPECT_TRUE(dialog->txtPassword->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtUserName);
    QTest::keyClick(dialog->txtUserName, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtPassword);

    typePassword(QStringLiteral("mq7.1"));
    // Password echo shows one asterisk per character: five typed, five stars.
    EXPECT_EQ(dialog->txtPassword->displayText(), QStringLiteral("*****"));
}

TEST_F(frmLoginTest, WrongPasswordsAreRefusedAndSelectedForTheNextTry)
{
    // Changed case, a leading or trailing space, a prefix and an empty string are all refused, so
    // the comparison is exact.
    const QString wrong[] = {QStringLiteral("MQ7.1"), QStringLiteral(" mq7.1"), QStringLiteral("mq7.1 "),
                             QStringLiteral("mq7"), QString()};
    for (const QString &password : wrong) {
        messages.clear();
        typePassword(password);
        // Focus is moved away before the click, so the check below proves that a refusal puts
        // focus back in the password field.
        dialog->txtUserName->setFocus();
        dialog->cmdOK->click();
        ASSERT_EQ(messages.messages().size(), 1) << password.toStdString();
        EXPECT_EQ(messages.messages()[0].title, QStringLiteral("《Quorvane》kv6.3---解除"));
        EXPECT_EQ(messages.messages()[0].text, QStringLiteral("无效的密码，请重试!"));
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(saver->isVisible());
        EXPECT_TRUE(saver->Timer1->isActive());
        EXPECT_EQ(QApplication::focusWidget(), dialog->txtPassword);
        // The whole failed try is selected, so the next keystroke replaces it, as the check below
        // shows.
        EXPECT_EQ(dialog->txtPassword->selectedText(), password);

        // The next typing replaces the whole try.
        QTest::keyClicks(dialog->txtPassword, QStringLiteral("x"));
        EXPECT_EQ(dialog->txtPassword->text(), QStringLiteral("x"));
    }
}

TEST_F(frmLoginTest, RightPasswordClosesDialogAndSaverWhateverTheUserName)
{
    // An empty user name still unlocks: only the password is compared.
    dialog->txtUserName->clear();
    typePassword(QStringLiteral("mq7.1"));
    dialog->cmdOK->click();
    // The dialog and saver are deleted later, so deferred deletions are flushed before the
    // QPointers are checked.
    settle();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(saver.isNull());
}

TEST_F(frmLoginTest, PasswordComesFromTheSetting)
{
    // The setting is changed after the dialog opened, yet the default password is then refused, so
    // the password is read at each OK click.
    platform::setUnlockPassword(QStringLiteral("Lehrer 7"));
    typePassword(QStringLiteral("mq7.1"));
    dialog->cmdOK->click();
    EXPECT_EQ(messages.messages().size(), 1);
    typePassword(QStringLiteral("Lehrer 7"));
    dialog->cmdOK->click();
    settle();
    platform::setUnlockPassword(platform::DefaultUnlockPassword);
    EXPECT_TRUE(saver.isNull());
}

TEST_F(frmLoginTest, EnterPressesOkAndEscapeDoesNothing)
{
    typePassword(QStringLiteral("wrong"));
    // Escape neither closes the dialog nor submits a try.
    QTest::keyClick(dialog->txtPassword, Qt::Key_Escape);
    settle();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(messages.messages().isEmpty());

    dialog->txtUserName->setFocus();
    // Return from the user-name field presses the default OK button, giving one refusal message.
    QTest::keyClick(dialog->txtUserName, Qt::Key_Return);
    EXPECT_EQ(messages.messages().size(), 1);

    typePassword(QStringLiteral("mq7.1"));
    // Keypad Enter also presses OK.
    QTest::keyClick(dialog->txtPassword, Qt::Key_Enter);
    settle();
    EXPECT_TRUE(saver.isNull());
}

TEST_F(frmLoginTest, AltKeysMoveTheFocus)
{
    // The labels' & shortcuts move focus to their buddy fields.
    QTest::keyClick(dialog, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtPassword);
    QTest::keyClick(dialog, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtUserName);
}

TEST_F(frmLoginTest, ClosingTheDialogLeavesTheSaverRunning)
{
    typePassword(QStringLiteral("half typed"));
    // A closed dialog is deleted while the saver keeps running.
    dialog->close();
    settle();
    EXPECT_TRUE(dialog.isNull());
    ASSERT_FALSE(saver.isNull());
    EXPECT_TRUE(saver->isVisible());
    EXPECT_TRUE(saver->Timer1->isActive());

    // A new dialog opens with an empty password field; the half-typed text is not kept.
    QTest::keyPress(saver, Qt::Key_Shift);
    ASSERT_NE(saver->loginDialog(), nullptr);
    EXPECT_TRUE(saver->loginDialog()->txtPassword->text().isEmpty());
}
