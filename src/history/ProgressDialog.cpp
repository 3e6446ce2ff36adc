/*
 * Runs the "进退步分析" dialog: it lists the archived exams beside a threshold spin box and runs
 * Analyse_Progress on the chosen exam. Show_Progress_Dialog goes through showSingleDialog with the
 * file-level theDialog pointer, and progressDialog() reads that pointer back. initialise fills the
 * list from archivedExams and returns false when reading fails or the archive is empty.
 * analyseClicked passes the selected row's name and the threshold to Analyse_Progress, shows
 * progressMessage's text, and closes the dialog only when the sheet was written.
 */
#include "ProgressDialog.h"

#include "Fonts.h"
#include "HistoryDialogParts.h"
#include "MessageBox.h"
#include "Progress.h"
#include "Session.h"
#include "SingleDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorvane::history {

namespace {

// A QPointer turns null once the dialog is deleted, so progressDialog() gives null after a close
// rather than a dangling pointer.
QPointer<ProgressDialog> theDialog;

}  // namespace

ProgressDialog::ProgressDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(QStringLiteral("进退步分析"));
    // Closing deletes the dialog, and that deletion is what clears theDialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(platform::songFont(10.5));

    auto *prompt = new QLabel(QStringLiteral("本次成绩与哪一次考试比较:"), this);
    examList = new QTreeWidget(this);
    examList->setObjectName(QStringLiteral("examList"));
    examList->setHeaderLabels({QStringLiteral("考试名称"), QStringLiteral("日期"), QStringLiteral("人数")});
    examList->setRootIsDecorated(false);
    examList->setSelectionMode(QAbstractItemView::SingleSelection);
    examList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    examList->setMinimumHeight(180);
    auto *thresholdLabel = new QLabel(QStringLiteral("进步或退步达到"), this);
    thresholdBox = new QSpinBox(this);
    thresholdBox->setObjectName(QStringLiteral("thresholdBox"));
    thresholdBox->setRange(1, 1000);
    thresholdBox->setValue(DefaultProgressThreshold);
    thresholdBox->setSuffix(QStringLiteral(" 名"));
    auto *thresholdTail = new QLabel(QStringLiteral("时标色（进步绿色，退步红色）"), this);
    analyseButton = namedButton(this, QStringLiteral("分    析"), QStringLiteral("analyseButton"));
    closeButton = namedButton(this, QStringLiteral("关    闭"), QStringLiteral("closeButton"));

    auto *threshold = new QHBoxLayout;
    threshold->addWidget(thresholdLabel);
    threshold->addWidget(thresholdBox);
    threshold->addWidget(thresholdTail);
    threshold->addStretch();
    auto *buttons = buttonRow(analyseButton, closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(examList);
    layout->addLayout(threshold);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    connect(analyseButton, &QPushButton::clicked, this, &ProgressDialog::analyseClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // A double-click runs the same slot as the button, and that slot reads the list's current
    // item.
    connect(examList, &QTreeWidget::itemDoubleClicked, this, &ProgressDialog::analyseClicked);
}

bool ProgressDialog::initialise()
{
    QList<ArchivedExam> exams;
    // A failed read ends initialisation with false, as an empty archive does, and leaves the list
    // untouched.
    if (!session::runHandler(this, [&] { exams = archivedExams(*wb); }))
        return false;
    if (exams.isEmpty()) {
        // The message comes from a bare report whose outcome is NoArchive, with an empty exam
        // name. It is shown over the parent widget.
        ProgressReport none;
        none.outcome = ProgressReport::NoArchive;
        platform::msgBox(parentWidget(), progressMessage(none, {}), platform::ProgramTitle);
        return false;
    }
    // Clearing first keeps repeated calls from listing each exam twice.
    examList->clear();
    for (const ArchivedExam &e : exams)
        examList->addTopLevelItem(new QTreeWidgetItem({e.name, e.date, QString::number(e.students)}));
    // The list is not empty here, so the index count − 1 names a real row. The last listed exam
    // starts out selected.
    examList->setCurrentItem(examList->topLevelItem(examList->topLevelItemCount() - 1));
    examList->resizeColumnToContents(1);
    return true;
}

void ProgressDialog::analyseClicked()
{
    const QTreeWidgetItem *item = examList->currentItem();
    if (!item) {
        platform::msgBox(this, QStringLiteral("请先选择要比较的考试。"), platform::ProgramTitle);
        return;
    }
    // Column 0 holds the exam name, and it is passed to Analyse_Progress unchanged.
    const QString exam = item->text(0);
    ProgressReport report;
    // runOnWorkbook returns false when the run fails. In that case no message is shown and the
    // dialog stays open.
    const bool ran = runOnWorkbook(this, [&] { report = Analyse_Progress(*wb, exam, thresholdBox->value()); });
    if (!ran)
        return;
    platform::msgBox(this, progressMessage(report, exam), platform::ProgramTitle);
    // Any other outcome leaves the dialog open so another exam or threshold can be tried.
    if (report.outcome == ProgressReport::Written)
        close();
}

void Show_Progress_Dialog(QWidget *parent) { platform::showSingleDialog(theDialog, parent); }

ProgressDialog *progressDialog() { return theDialog; }

}  // namespace quorvane::history
