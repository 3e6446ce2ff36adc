/*
 * The dialog collects an exam name and date and passes them to Archive_Exam. When the name is
 * archived already, the question appears inside the dialog and the button becomes 替换. The next
 * click then passes replace = true, as long as the name and date are still the ones the question
 * was asked for; askNoMore takes the question back on any edit of either. Other outcomes go to a
 * message box, and only a successful archive closes the dialog, which deletes itself on close.
 */
#include "ArchiveExamDialog.h"

#include "ArchiveExam.h"
#include "Fonts.h"
#include "HistoryDialogParts.h"
#include "MessageBox.h"
#include "Session.h"
#include "SingleDialog.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane::history {

namespace {

// This holds the one dialog. The QPointer becomes null once the dialog, deleted on close, is
// destroyed, so archiveDialog() then returns null.
QPointer<ArchiveExamDialog> theDialog;
const QColor Teal(0, 96, 96);

// Both the text and the button-text roles are set, so the same helper colours a label or a button.
void colour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

}  // namespace

ArchiveExamDialog::ArchiveExamDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ArchiveExamDialog"));
    setWindowTitle(QStringLiteral("存档本次考试"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(platform::songFont(10.5));

    auto *hint = new QLabel(QStringLiteral("把各班有总分的学生的本次成绩（总分、班级名次、年级名次和各科成绩）"
                                           "存到“%1”表中，以后可以做进退步分析。").arg(ArchiveSheet), this);
    hint->setWordWrap(true);
    colour(hint, Teal);
    examBox = new QLineEdit(this);
    examBox->setObjectName(QStringLiteral("examBox"));
    examBox->setMaxLength(100);
    dateBox = new QDateEdit(this);
    dateBox->setObjectName(QStringLiteral("dateBox"));
    dateBox->setCalendarPopup(true);
    dateBox->setDisplayFormat(ArchiveDateFormat);
    replaceQuestion = new QLabel(this);
    replaceQuestion->setObjectName(QStringLiteral("replaceQuestion"));
    replaceQuestion->setWordWrap(true);
    colour(replaceQuestion, Qt::red);
    // The label stays hidden until Archive_Exam reports NameTaken.
    replaceQuestion->hide();
    archiveButton = namedButton(this, QStringLiteral("存    档"), QStringLiteral("archiveButton"));
    cancelButton = namedButton(this, QStringLiteral("取    消"), QStringLiteral("cancelButton"));
    // Enter answers with the default button wherever the focus is, also on "取消".
    cancelButton->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("考试名称:"), examBox);
    form->addRow(QStringLiteral("日    期:"), dateBox);
    auto *buttons = buttonRow(archiveButton, cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addWidget(replaceQuestion);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(archiveButton, &QPushButton::clicked, this, &ArchiveExamDialog::archiveClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
    // The answer to "replace?" holds for the name and date it was given for.
    // Enter in the date box re-sends its date without changing it, which
    // must not take the question back.
    connect(examBox, &QLineEdit::textEdited, this, &ArchiveExamDialog::askNoMore);
    connect(dateBox, &QDateEdit::dateChanged, this, &ArchiveExamDialog::askNoMore);
}

void ArchiveExamDialog::initialise()
{
    dateBox->setDate(QDate::currentDate());
    // The name is read inside the session handler because it touches the workbook. setText does
    // not emit textEdited, so filling the box does not call askNoMore.
    session::runHandler(this, [&] { examBox->setText(currentExamName(*wb)); });
}

void ArchiveExamDialog::askNoMore()
{
    // The question survives only while both the name and the date equal what it was asked for. Any
    // other change returns the dialog to a plain 存档 button.
    if (replaceAnswered_ && examBox->text() == askedExam_ && dateBox->date() == askedDate_)
        return;
    replaceAnswered_ = false;
    replaceQuestion->hide();
    archiveButton->setText(QStringLiteral("存    档"));
}

void ArchiveExamDialog::archiveClicked()
{
    ArchiveReport report;
    const bool ran = runOnWorkbook(
        this, [&] { report = Archive_Exam(*wb, examBox->text(), dateBox->date(), replaceAnswered_); });
    if (!ran)
        return;
    if (report.outcome == ArchiveReport::NameTaken) {
        // Asked here, in the dialog: "替换" replaces, "取消" leaves everything as it is.
        replaceAnswered_ = true;
        // The name is kept exactly as typed, untrimmed, because askNoMore compares the box's raw
        // text.
        askedExam_ = examBox->text();
        askedDate_ = dateBox->date();
        replaceQuestion->setText(archiveMessage(report));
        replaceQuestion->show();
        archiveButton->setText(QStringLiteral("替    换"));
        adjustSize();  // room for the question
        return;
    }
    // Every other outcome, whether a refusal or success, goes to a message box. Only Archived
    // closes the dialog, so a refused name or date can be corrected in place.
    platform::msgBox(this, archiveMessage(report), platform::ProgramTitle);
    if (report.outcome == ArchiveReport::Archived)
        close();
}

void Show_Archive_Dialog(QWidget *parent) { platform::showSingleDialog(theDialog, parent); }

ArchiveExamDialog *archiveDialog() { return theDialog; }

}  // namespace quorvane::history
