#pragma once
// WelcomeWindow (Qt object name "Form4").
// The welcome window: product line, three contact labels and the start button.

#include "Spreadsheet.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace quorvane {

// What a failed start says (the reason first), and its buttons: try again,
// end the program.
QString startFailedMessage(const QString &reason);
QStringList startFailedButtons();

class WelcomeWindow : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeWindow(QWidget *parent = nullptr);

    QString windowsDir;
    QString systemDir;
    Application::Options calcOptions;  // how Command1 starts Calc

    QGroupBox *Frame1;
    QLabel *Label1;
    QLabel *Label5;  // homepage
    QLabel *Label6;  // e-mail
    QLabel *Label7;  // guestbook
    QPushButton *Command1;

    static QString homepageAddress();
    static QString emailAddress();
    static QString guestbookAddress();

signals:
    void sessionStarted();

public slots:
    void Command1_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool started_ = false;
};

}  // namespace quorvane
