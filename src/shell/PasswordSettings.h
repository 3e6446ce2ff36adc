#pragma once
// "密码设置": the teacher changes the unlock password of the screen saver and
// the password that protects the comment sheet, each typed twice, without
// editing the settings file by hand.

#include "Spreadsheet.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

// Protects the comment sheet with `next` instead of `current`, writes `next`
// into the settings file and saves the workbook. The file is written (and
// the write checked) before the workbook is saved, so the program always
// knows the sheet's password: when the write or the save fails, the sheet
// keeps `current` and so does the file (or, should the file not go back,
// both keep `next` and the message asks for a save in Calc). Throws a
// SpreadsheetError saying what happened.
void Change_Worksheet_Password(Workbook &book, const QString &current, const QString &next);

// What is wrong with a new password typed twice (empty when nothing was
// typed or both agree and are usable); `what` names the password.
QString checkNewPassword(const QString &what, const QString &typed, const QString &again);

class PasswordSettings : public QDialog {
    Q_OBJECT
public:
    explicit PasswordSettings(QWidget *parent = nullptr);

    QLineEdit *unlockNew;
    QLineEdit *unlockAgain;
    QLineEdit *sheetNew;
    QLineEdit *sheetAgain;
    QPushButton *okButton;
    QPushButton *cancelButton;

public slots:
    void okButton_Click();
};

// The menu item: the one dialog, created on first use.
PasswordSettings *Show_Password_Settings(QWidget *parent);

}  // namespace quorvane
