#pragma once
// DeleteDialog (Qt object name "UserForm1").
// The warning dialog of "删除班级设置": nothing happens until "确定".

#include <QDialog>

class QLabel;
class QPushButton;

namespace quorvane {

class DeleteDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeleteDialog(QWidget *parent = nullptr);

    QLabel *Label3;
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *CommandButton1;  // 确定
    QPushButton *CommandButton2;  // 退出

public slots:
    void CommandButton1_Click();
    void CommandButton2_Click();
};

// The menu item "删除班级设置": the one delete dialog, created on first use.
void Show_Delete_Dialog(QWidget *parent = nullptr);
DeleteDialog *deleteDialog();  // the open dialog, if any

}  // namespace quorvane
