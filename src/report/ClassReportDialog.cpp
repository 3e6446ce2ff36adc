/*
 * Shows the 班级成绩分析 dialog and passes its choices to the sheet code. initialise must run before
 * use: it fills the class and exam lists and the default spin values from Read_Report_Choices. 分析
 * builds a ReportRequest for Write_Class_Report, and 导出PDF calls Export_Class_Report_Pdf with the
 * chosen class and folder. Each reports its outcome in a message box. Workbook calls run through
 * session::runHandler, and a false from it ends the slot with nothing further shown.
 */
#include "ClassReportDialog.h"

#include "ClassReportSheet.h"
#include "Fonts.h"
#include "Layout.h"
#include "MessageBox.h"
#include "Session.h"
#include "SingleDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quorvane::report {

namespace {

// A QPointer turns null once the dialog is deleted, which WA_DeleteOnClose does on close, so
// classReportDialog() then returns null.
QPointer<ClassReportDialog> theDialog;
const QString AllClasses = QStringLiteral("全部班级");
const QString NoComparison = QStringLiteral("（不对比）");

// A rank spin box running from `minimum` up to MaxClasses × MaxStudents.
QSpinBox *placesBox(QWidget *parent, const char *name, int minimum)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, layout::MaxClasses * layout::MaxStudents);
    box->setSuffix(QStringLiteral(" 名"));
    return box;
}

}  // namespace

ClassReportDialog::ClassReportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ClassReportDialog"));
    setWindowTitle(QStringLiteral("班级成绩分析"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(platform::songFont(10.5));

    classBox = new QComboBox(this);
    classBox->setObjectName(QStringLiteral("classBox"));
    examBox = new QComboBox(this);
    examBox->setObjectName(QStringLiteral("examBox"));
    // The minimums 1, 0 and 1 match the limits Write_Class_Report checks, so values from these
    // boxes never give BadOptions.
    criticalBox = placesBox(this, "criticalBox", 1);
    bandBox = placesBox(this, "bandBox", 0);
    bandBox->setPrefix(QStringLiteral("± "));
    gapBox = placesBox(this, "gapBox", 1);
    folderLabel = new QLabel(this);
    folderLabel->setObjectName(QStringLiteral("folderLabel"));
    folderLabel->setWordWrap(true);
    folderButton = new QPushButton(QStringLiteral("更改…"), this);
    folderButton->setObjectName(QStringLiteral("folderButton"));
    analyseButton = new QPushButton(QStringLiteral("分    析"), this);
    analyseButton->setObjectName(QStringLiteral("analyseButton"));
    analyseButton->setDefault(true);
    pdfButton = new QPushButton(QStringLiteral("导出PDF"), this);
    pdfButton->setObjectName(QStringLiteral("pdfButton"));
    closeButton = new QPushButton(QStringLiteral("关    闭"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("班级："), classBox);
    form->addRow(QStringLiteral("对比考试："), examBox);
    form->addRow(QStringLiteral("临界线（年级名次）："), criticalBox);
    form->addRow(QStringLiteral("临界范围（上下）："), bandBox);
    form->addRow(QStringLiteral("偏科（某科比总分落后）："), gapBox);
    auto *folder = new QHBoxLayout;
    folder->addWidget(new QLabel(QStringLiteral("PDF 保存到："), this));
    folder->addWidget(folderLabel, 1);
    folder->addWidget(folderButton);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(analyseButton);
    buttons->addWidget(pdfButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(folder);
    layout->addLayout(buttons);
    setMinimumWidth(440);
    // An empty folder makes the label name the workbook's folder as the PDF target.
    setPdfFolder({});

    connect(analyseButton, &QPushButton::clicked, this, &ClassReportDialog::analyseClicked);
    connect(pdfButton, &QPushButton::clicked, this, &ClassReportDialog::pdfClicked);
    connect(folderButton, &QPushButton::clicked, this, &ClassReportDialog::folderClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

bool ClassReportDialog::initialise()
{
    ReportChoices choices;
    // The choices are read first, so nothing in the dialog changes if reading fails.
    if (!session::runHandler(this, [&] { choices = Read_Report_Choices(*wb); }))
        return false;
    // With no class sheet, the message goes to the parent widget and initialise returns false,
    // leaving the boxes as they were.
    if (choices.classes.isEmpty()) {
        ReportOutcome none;
        none.outcome = ReportOutcome::NoClassSheets;
        platform::msgBox(parentWidget(), reportMessage(none), platform::ProgramTitle);
        return false;
    }
    classBox->clear();
    // Each class item carries its number as data; 全部班级 carries 0, which chosenClass reads as no
    // single class.
    for (int k : choices.classes)
        classBox->addItem(layout::classSheetName(k), k);
    classBox->addItem(AllClasses, 0);
    examBox->clear();
    // Index 0 is the no-comparison entry; analyseClicked sends an empty exam name for it.
    examBox->addItem(NoComparison);
    for (const history::ArchivedExam &e : choices.exams)
        examBox->addItem(e.name);
    // The default ranks scale with the grade's size; defaultOptions does the rounding.
    const ReportOptions defaults = defaultOptions(choices.gradeExaminees);
    criticalBox->setValue(defaults.criticalRank);
    bandBox->setValue(defaults.criticalBand);
    gapBox->setValue(defaults.lopsidedGap);
    return true;
}

void ClassReportDialog::setPdfFolder(const QString &folder)
{
    folder_ = folder;
    folderLabel->setText(folder.isEmpty() ? QStringLiteral("工作簿所在的文件夹") : folder);
}

std::optional<int> ClassReportDialog::chosenClass() const
{
    const int k = classBox->currentData().toInt();
    // An empty box has no current item, so it also reads as 0 and therefore as all classes.
    return k > 0 ? std::optional<int>(k) : std::nullopt;
}

void ClassReportDialog::analyseClicked()
{
    ReportRequest request;
    request.classNumber = chosenClass();
    // currentText is an archived exam's name exactly as initialise listed it.
    request.exam = examBox->currentIndex() > 0 ? examBox->currentText() : QString();
    request.options = {criticalBox->value(), bandBox->value(), gapBox->value()};
    ReportOutcome outcome;
    if (!session::runHandler(this, [&] { outcome = Write_Class_Report(*wb, request); }))
        return;
    platform::msgBox(this, reportMessage(outcome), platform::ProgramTitle);
}

void ClassReportDialog::pdfClicked()
{
    ReportPdf pdf;
    // The export uses only the chosen class and folder_; it prints what the report sheet already
    // holds.
    if (!session::runHandler(this, [&] { pdf = Export_Class_Report_Pdf(*wb, chosenClass(), folder_); }))
        return;
    // A non-empty refusal means no file was written, and its text is shown as it is.
    if (!pdf.refusal.isEmpty()) {
        platform::msgBox(this, pdf.refusal, platform::ProgramTitle);
        return;
    }
    platform::msgBox(this, QStringLiteral("已导出 %1 页（每班一页）到：\n%2").arg(pdf.pages).arg(pdf.path),
                     platform::ProgramTitle);
}

void ClassReportDialog::folderClicked()
{
    // With no folder chosen yet and a workbook open, the picker starts in the workbook's folder;
    // otherwise it starts from folder_.
    const QString start = folder_.isEmpty() && wb ? QFileInfo(wb->path()).absolutePath() : folder_;
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("选择保存 PDF 的文件夹"), start);
    // A cancelled picker returns an empty string, which keeps the previous choice.
    if (!chosen.isEmpty())
        setPdfFolder(chosen);
}

void Show_Class_Report_Dialog(QWidget *parent) { platform::showSingleDialog(theDialog, parent); }

ClassReportDialog *classReportDialog() { return theDialog; }

}  // namespace quorvane::report
