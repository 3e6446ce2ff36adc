#pragma once
// UnlockDialog (Qt object name "frmLogin").
// The unlock dialog "解除": the password typed here, if it is the unlock
// password, closes the dialog and the screen saver behind it.

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

class UnlockDialog : public QDialog {
    Q_OBJECT
public:
    explicit UnlockDialog(QWidget *saver);

    std::array<QLabel *, 2> lblLabels;
    QLineEdit *txtUserName;  // shows the login name; never read
    QLineEdit *txtPassword;
    QPushButton *cmdOK;

    static QString loginName();

signals:
    void unlocked();

public slots:
    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool centred = false;  // centred on the screen once, when first shown
};

}  // namespace quorvane
