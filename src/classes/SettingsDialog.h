#pragma once
// SettingsDialog (Qt object name "Form22").
// The settings dialog "设置": school, grade, examination, class count and the
// twelve subjects with their full marks. It opens with what the workbook's
// settings cells hold.

#include "WriteSettings.h"

#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget *parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Text1;   // school
    QComboBox *Combo2;  // class count
    QLineEdit *Text3;   // grade
    QComboBox *Combo1;  // examination

    std::array<QGroupBox *, 2> Frame1;
    std::array<QLabel *, 4> Label5;  // "科目名称", one per column pair
    std::array<QLabel *, 4> Label6;  // "单科总分"
    QLineEdit *Text5, *Text6, *Text7, *Text8, *Text9, *Text10, *Text11, *Text13, *Text14, *Text15,
        *Text16, *Text17, *Text18, *Text19, *Text20, *Text21, *Text22, *Text23, *Text24, *Text25,
        *Text26, *Text27, *Text28, *Text29;
    // Slot i (1 … 12) at index i − 1.
    std::array<QLineEdit *, layout::SubjectCount> subjectNameBoxes;
    std::array<QLineEdit *, layout::SubjectCount> fullMarkBoxes;

    QGroupBox *Frame2, *Frame3;
    QPushButton *Command1, *Command2, *Command3, *Command4;

    ClassSettings settings() const;  // the texts as they stand
    void showSettings(const ClassSettings &settings);

public slots:
    void Command1_Click();  // 设置且生成班级
    void Command2_Click();  // 设置但不生成班级
    void Command3_Click();  // 重设数据表
    void Command4_Click();  // 以后再设置

private:
    void Form_Load();
};

// The menu item "设置": shows the one settings dialog, modeless, creating it
// when it is not open, filled from the session's workbook (the defaults when
// there is none). Returns it; nothing when the workbook could not be read,
// which has been told in a message.
SettingsDialog *Show_Settings_Dialog();

}  // namespace quorvane
