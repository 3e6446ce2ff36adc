#pragma once
// "存档本次考试": confirms the exam's name and date before archiving, and
// asks before an exam archived already is replaced.

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane::history {

class ArchiveExamDialog : public QDialog {
    Q_OBJECT
public:
    explicit ArchiveExamDialog(QWidget *parent = nullptr);

    QLineEdit *examBox;
    QDateEdit *dateBox;
    QLabel *replaceQuestion;  // shown when the name is archived already
    QPushButton *archiveButton;
    QPushButton *cancelButton;

    // The exam's name from the settings, today's date.
    void initialise();

public slots:
    void archiveClicked();

private:
    void askNoMore();
    bool replaceAnswered_ = false;  // the question is shown: the button replaces
    QString askedExam_;             // what it was asked for
    QDate askedDate_;
};

// The menu item "存档本次考试": the one dialog, created on first use.
void Show_Archive_Dialog(QWidget *parent = nullptr);
ArchiveExamDialog *archiveDialog();  // the open dialog, if any

}  // namespace quorvane::history
