/*
 * Builds the fixed-size password dialog: two labelled fields whose labels are buddies for their &
 * mnemonics, and an OK button that is the default, so Enter presses it. cmdOK_Click compares the
 * typed text with platform::unlockPassword; a mismatch shows an error and selects the try, a match
 * hides and closes the dialog and emits unlocked, which the saver connects to Unload. showEvent
 * centres the dialog on the primary screen the first time, and keyPressEvent swallows Escape.
 */
#include "UnlockDialog.h"

#include "Fonts.h"
#include "MessageBox.h"
#include "SendKeys.h"
#include "Settings.h"
#include "Twips.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace quorvane {

using platform::twipsRect;

UnlockDialog::UnlockDialog(QWidget *saver)
    : QDialog(saver, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
{
    // Deleted once closed; the saver's QPointer then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("解除"));
    setFont(platform::songFont(9));
    setFixedSize(platform::twipsSize(4875, 2310));

    lblLabels[0] = new QLabel(QStringLiteral("用户名称(&U):"), this);
    lblLabels[0]->setGeometry(twipsRect(360, 240, 1080, 270));
    // The lock screen must not show the password to whoever sits down, so
    // the user-name box holds the login name.
    txtUserName = new QLineEdit(loginName(), this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setGeometry(twipsRect(1890, 240, 2325, 345));
    lblLabels[0]->setBuddy(txtUserName);

    lblLabels[1] = new QLabel(QStringLiteral("密码(&P):"), this);
    lblLabels[1]->setGeometry(twipsRect(360, 1080, 1080, 270));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(twipsRect(1890, 1005, 2325, 345));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"
    lblLabels[1]->setBuddy(txtPassword);
    lblLabels[0]->setObjectName(QStringLiteral("lblLabels0"));
    lblLabels[1]->setObjectName(QStringLiteral("lblLabels1"));

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(2160, 1680, 1140, 390));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &UnlockDialog::cmdOK_Click);

    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    // Typing starts in the user-name box.
    txtUserName->setFocus();
}

QString UnlockDialog::loginName()
{
    // The first non-empty of the three variables wins; failing all, the home directory's name, so
    // /home/student gives student.
    for (const char *variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    return QDir::home().dirName();
}

void UnlockDialog::cmdOK_Click()
{
    // Exact and case-sensitive; nothing is trimmed.
    if (txtPassword->text() != platform::unlockPassword()) {
        platform::msgBox(this, QStringLiteral("无效的密码，请重试!"), platform::UnlockTitle);
        // Focus goes back to the dialog after the message box, before the keys are sent.
        activateWindow();
        txtPassword->setFocus();
        // Home, Shift+End: the whole try is selected, so the next replaces it.
        screensaver::Send_Keys(this, {Qt::Key_Home, QKeyCombination(Qt::ShiftModifier, Qt::Key_End)});
        return;
    }
    // close with WA_DeleteOnClose only schedules the deletion, so the object still exists to emit
    // unlocked afterwards.
    hide();
    close();
    emit unlocked();
}

void UnlockDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape does not dismiss this dialog; Enter still presses cmdOK.
    if (event->key() == Qt::Key_Escape) {
        // Accepted here, so QDialog never rejects and closes the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UnlockDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later shows keep wherever the dialog was.
    if (centred)
        return;
    centred = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The frame includes the title bar, so the whole window, not only its client area, is
        // centred.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

}  // namespace quorvane
