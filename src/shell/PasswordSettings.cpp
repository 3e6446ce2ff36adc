/*
 * Lets the teacher change two passwords in one dialog: the screen-saver unlock password, stored
 * through the settings, and the comment sheet's protection password. Changing the sheet password
 * also re-protects the sheet and saves the workbook. okButton_Click checks both typed pairs first,
 * then changes the unlock password, then runs Change_Worksheet_Password inside the session
 * handler, collecting what succeeded for the final message. One dialog exists at a time, guarded
 * by a pointer that clears when it deletes itself on close.
 */
#include "PasswordSettings.h"

#include "Fonts.h"
#include "Layout.h"
#include "MessageBox.h"
#include "Session.h"
#include "Settings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QPointer<PasswordSettings> theDialog;

QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    box->setMinimumWidth(220);
    return box;
}

}  // namespace

void Change_Worksheet_Password(Workbook &book, const QString &current, const QString &next)
{
    // The "not changed" sentence is built once and reused by every failure path below.
    const QString unchanged = QStringLiteral("“%1”表的保护密码没有修改。").arg(layout::CommentSheet);
    // The read-only and password-quality checks come before anything is touched, so these failures
    // leave the sheet, the settings and the workbook file as they were.
    if (book.readOnly())
        throw SpreadsheetError(QStringLiteral("工作簿以只读方式打开，工作表保护密码不能修改。"));
    if (const QString problem = platform::passwordProblem(next); !problem.isEmpty())
        throw SpreadsheetError(platform::paragraphs({problem, unchanged}));
    Worksheet sheet = book.sheets(layout::CommentSheet);
    try {
        // The sheet is unlocked with the recorded password first. If that password no longer
        // matches, nothing has been changed yet and the teacher is told how to unlock the sheet in
        // Calc.
        sheet.unprotect(current);
    } catch (const SpreadsheetError &) {
        throw SpreadsheetError(platform::paragraphs({
            QStringLiteral("“写评语”表的保护密码与本软件记录的工作表密码不一致，密码没有修改。"),
            QStringLiteral("请在 Calc 中用原来的密码取消这张表的保护（“工具”→“保护工作表”），"
                           "再回到这里设置新密码，本软件会用新密码重新保护它。"),
        }));
    }
    // The new password goes into the settings file before the saved
    // workbook can carry it: the program must always know the password the
    // sheet has.
    sheet.protect(next);
    if (const QString problem = platform::setWorksheetPassword(next); !problem.isEmpty()) {
        // The settings write failed, so the sheet is re-protected with the old password, keeping
        // it in step with the file.
        sheet.unprotect(next);
        sheet.protect(current);
        throw SpreadsheetError(platform::paragraphs({problem, unchanged + QStringLiteral("“写评语”表仍用原来的密码保护。")}));
    }
    try {
        // The save comes last, after the settings already hold the new password, so a saved
        // workbook never carries a password the settings lack.
        book.save();
    } catch (const SpreadsheetError &e) {
        const QString notSaved = QStringLiteral("工作簿没能保存：%1").arg(e.message());
        // When the save fails, the settings go back to the old password first. Only if that write
        // succeeds is the sheet rolled back too. Otherwise both keep the new one and the teacher
        // is asked to save in Calc.
        if (const QString problem = platform::setWorksheetPassword(current); !problem.isEmpty()) {
            // The file keeps the new password, and so does the sheet in Calc.
            throw SpreadsheetError(platform::paragraphs({
                notSaved, problem,
                QStringLiteral("设置文件里记的是新密码，Calc 中的“写评语”表也已用新密码保护；"
                               "请排除问题后在 Calc 中保存工作簿。"),
            }));
        }
        sheet.unprotect(next);
        sheet.protect(current);
        throw SpreadsheetError(platform::paragraphs({notSaved, unchanged + QStringLiteral("“写评语”表仍用原来的密码保护。")}));
    }
}

QString checkNewPassword(const QString &what, const QString &typed, const QString &again)
{
    // Two empty boxes mean "leave this password alone". One empty box and one filled box fall
    // through to the mismatch message.
    if (typed.isEmpty() && again.isEmpty())
        return {};
    if (typed != again)
        return QStringLiteral("两次输入的%1不一样，请重新输入。").arg(what);
    const QString problem = platform::passwordProblem(typed);
    // The problem text is prefixed with the password's name, so the teacher knows which pair to
    // retype.
    return problem.isEmpty() ? QString() : what + QStringLiteral("：") + problem;
}

PasswordSettings::PasswordSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordSettings"));
    setWindowTitle(QStringLiteral("密码设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(platform::songFont(9));

    unlockNew = passwordBox(this, "unlockNew");
    unlockAgain = passwordBox(this, "unlockAgain");
    sheetNew = passwordBox(this, "sheetNew");
    sheetAgain = passwordBox(this, "sheetAgain");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("新的屏保解锁密码："), unlockNew);
    form->addRow(QStringLiteral("再输入一次："), unlockAgain);
    form->addRow(QStringLiteral("新的“写评语”表保护密码："), sheetNew);
    form->addRow(QStringLiteral("再输入一次："), sheetAgain);

    auto *note = new QLabel(QStringLiteral("不想修改的密码请留空。修改工作表保护密码时，本软件会用新密码重新保护"
                                           "“写评语”表并保存工作簿。"),
                            this);
    note->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(okButton, &QPushButton::clicked, this, &PasswordSettings::okButton_Click);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

void PasswordSettings::okButton_Click()
{
    const QString unlock = unlockNew->text();
    const QString sheet = sheetNew->text();
    // Both pairs are checked before any change, so a typo in one pair changes neither password.
    for (const QString &problem : {checkNewPassword(QStringLiteral("屏保解锁密码"), unlock, unlockAgain->text()),
                                   checkNewPassword(QStringLiteral("工作表保护密码"), sheet, sheetAgain->text())}) {
        if (!problem.isEmpty()) {
            platform::msgBox(this, problem, platform::ProgramTitle);
            return;
        }
    }
    QStringList done;
    // The unlock password is changed first. If it fails, the sheet password is not attempted, and
    // the message says so when one was typed.
    if (!unlock.isEmpty()) {
        if (const QString problem = platform::setUnlockPassword(unlock); !problem.isEmpty()) {
            QStringList said{problem, QStringLiteral("屏保解锁密码没有修改。")};
            if (!sheet.isEmpty())
                said << QStringLiteral("工作表保护密码也没有修改。");
            platform::msgBox(this, platform::paragraphs(said), platform::ProgramTitle);
            return;  // what was typed stays for another try
        }
        done << QStringLiteral("屏保解锁密码已经修改。");
    }
    if (!sheet.isEmpty()) {
        // runHandler returns false when the screen is locked or the work failed. On failure, the
        // rethrown message appends the lines in done, so the teacher still learns that the unlock
        // password did change.
        const bool changed = session::runHandler(this, [&] {
            try {
                // The current password is the one the settings record, which
                // Change_Worksheet_Password needs to unlock the sheet.
                Change_Worksheet_Password(*wb, platform::worksheetPassword(), sheet);
            } catch (const SpreadsheetError &e) {
                throw SpreadsheetError(platform::paragraphs(QStringList{e.message()} + done));
            }
        });
        if (!changed)
            return;  // the message said what happened; what was typed stays for another try
        done << QStringLiteral("“写评语”表的保护密码已经修改，工作簿已保存。");
    }
    if (done.isEmpty())
        done << QStringLiteral("没有输入新密码，密码都没有修改。");
    platform::msgBox(this, platform::paragraphs(done), platform::ProgramTitle);
    // The dialog deletes itself on close, clearing the typed passwords along with it.
    close();
}

PasswordSettings *Show_Password_Settings(QWidget *parent)
{
    // The parent is used only when the dialog is built. Because it deletes itself on close, each
    // reopening after a close starts with empty boxes.
    if (!theDialog)
        theDialog = new PasswordSettings(parent);
    theDialog->show();
    theDialog->raise();
    theDialog->activateWindow();
    return theDialog;
}

}  // namespace quorvane
