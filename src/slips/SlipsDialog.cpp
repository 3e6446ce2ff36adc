/*
 * A single-instance dialog for the slips sheet, the per-student PDFs and the parent messages.
 * initialise reads the slips and archived exams into set_. rebuildOrder flattens the chosen
 * classes' students into order_ as pointers into set_, and shown_ indexes that list for the
 * preview that updatePreview fills from the template. The sheet, PDF and CSV actions first call
 * readAgain, which replaces set_ from the workbook and so must rebuild order_ before anything
 * reads it. The template goes to the settings on copy, on CSV export and on close.
 */
#include "SlipsDialog.h"

#include "Fonts.h"
#include "Layout.h"
#include "MessageBox.h"
#include "ParentMessage.h"
#include "Session.h"
#include "Settings.h"
#include "SingleDialog.h"
#include "SlipFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane::slips {

namespace {

// A QPointer turns null once the dialog is deleted on close, so this holds the open instance or
// nothing.
QPointer<SlipsDialog> theDialog;

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, no button becomes the dialog's default, so Enter does not set off an
    // export.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

SlipsDialog::SlipsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SlipsDialog"));
    setWindowTitle(QStringLiteral("成绩条与家长通知"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(platform::songFont(10.5));

    // What the slips show.
    classBox = new QComboBox(this);
    classBox->setObjectName(QStringLiteral("classBox"));
    subjectsLabel = new QLabel(this);
    subjectsLabel->setWordWrap(true);
    classRankBox = checkBox(this, "classRankBox", QStringLiteral("班级名次"));
    gradeRankBox = checkBox(this, "gradeRankBox", QStringLiteral("年级名次"));
    referenceBox = checkBox(this, "referenceBox", QStringLiteral("班级平均分和最高分（参考行）"));
    progressBox = checkBox(this, "progressBox", QStringLiteral("进退步，对比："));
    examBox = new QComboBox(this);
    examBox->setObjectName(QStringLiteral("examBox"));
    // Enabled only while progressBox is checked, through the toggled connection below.
    examBox->setEnabled(false);
    auto *choices = new QGroupBox(QStringLiteral("成绩条内容"), this);
    auto *grid = new QGridLayout(choices);
    grid->addWidget(new QLabel(QStringLiteral("班级："), choices), 0, 0);
    grid->addWidget(classBox, 0, 1);
    grid->addWidget(subjectsLabel, 1, 0, 1, 3);
    grid->addWidget(classRankBox, 2, 0);
    grid->addWidget(gradeRankBox, 2, 1);
    grid->addWidget(referenceBox, 3, 0, 1, 2);
    grid->addWidget(progressBox, 4, 0);
    grid->addWidget(examBox, 4, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    // The sheet and the PDFs.
    sheetButton = button(this, "sheetButton", QStringLiteral("生成“成绩条”表"));
    folderEdit = new QLineEdit(this);
    folderEdit->setObjectName(QStringLiteral("folderEdit"));
    folderEdit->setReadOnly(true);
    folderButton = button(this, "folderButton", QStringLiteral("选择文件夹…"));
    pdfButton = button(this, "pdfButton", QStringLiteral("每人导出PDF"));
    auto *printed = new QGroupBox(QStringLiteral("打印与PDF"), this);
    auto *printedLayout = new QGridLayout(printed);
    printedLayout->addWidget(sheetButton, 0, 0, 1, 3, Qt::AlignLeft);
    printedLayout->addWidget(new QLabel(QStringLiteral("PDF 保存到："), printed), 1, 0);
    printedLayout->addWidget(folderEdit, 1, 1);
    printedLayout->addWidget(folderButton, 1, 2);
    printedLayout->addWidget(pdfButton, 2, 0, 1, 3, Qt::AlignLeft);
    printedLayout->setColumnStretch(1, 1);

    // The parent messages.
    templateEdit = new QPlainTextEdit(this);
    templateEdit->setObjectName(QStringLiteral("templateEdit"));
    templateEdit->setMaximumHeight(90);
    auto *placeholders = new QLabel(this);
    placeholders->setObjectName(QStringLiteral("placeholdersLabel"));
    placeholders->setWordWrap(true);
    QStringList names;
    for (const QString &p : fixedPlaceholders())
        names << u'{' + p + u'}';
    placeholders->setText(QStringLiteral("可用占位符：%1，以及各科名称，如 {语文}。").arg(names.join(u' ')));
    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("problemLabel"));
    problemLabel->setStyleSheet(QStringLiteral("color: #c00000;"));
    problemLabel->setWordWrap(true);
    previewLabel = new QLabel(this);
    previewLabel->setObjectName(QStringLiteral("previewLabel"));
    previewEdit = new QPlainTextEdit(this);
    previewEdit->setObjectName(QStringLiteral("previewEdit"));
    previewEdit->setReadOnly(true);
    previewEdit->setMaximumHeight(110);
    previousButton = button(this, "previousButton", QStringLiteral("上一个"));
    nextButton = button(this, "nextButton", QStringLiteral("下一个"));
    copyButton = button(this, "copyButton", QStringLiteral("复制"));
    copyButton->setToolTip(QStringLiteral("复制这条通知，然后显示下一名学生的"));
    csvButton = button(this, "csvButton", QStringLiteral("导出CSV…"));
    auto *messages = new QGroupBox(QStringLiteral("家长通知"), this);
    auto *messageLayout = new QVBoxLayout(messages);
    messageLayout->addWidget(new QLabel(QStringLiteral("模板："), messages));
    messageLayout->addWidget(templateEdit);
    messageLayout->addWidget(placeholders);
    messageLayout->addWidget(problemLabel);
    messageLayout->addWidget(previewLabel);
    messageLayout->addWidget(previewEdit);
    auto *messageButtons = new QHBoxLayout;
    messageButtons->addWidget(previousButton);
    messageButtons->addWidget(nextButton);
    messageButtons->addWidget(copyButton);
    messageButtons->addStretch();
    messageButtons->addWidget(csvButton);
    messageLayout->addLayout(messageButtons);

    closeButton = button(this, "closeButton", QStringLiteral("关    闭"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(choices);
    layout->addWidget(printed);
    layout->addWidget(messages);
    layout->addLayout(bottom);
    setMinimumWidth(560);

    connect(sheetButton, &QPushButton::clicked, this, &SlipsDialog::sheetClicked);
    connect(pdfButton, &QPushButton::clicked, this, &SlipsDialog::pdfClicked);
    connect(folderButton, &QPushButton::clicked, this, &SlipsDialog::folderClicked);
    connect(previousButton, &QPushButton::clicked, this, &SlipsDialog::previousClicked);
    connect(nextButton, &QPushButton::clicked, this, &SlipsDialog::nextClicked);
    connect(copyButton, &QPushButton::clicked, this, &SlipsDialog::copyClicked);
    connect(csvButton, &QPushButton::clicked, this, &SlipsDialog::csvClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(templateEdit, &QPlainTextEdit::textChanged, this, &SlipsDialog::updatePreview);
    // A class change sends the preview back to the first student of the new order.
    connect(classBox, &QComboBox::currentIndexChanged, this, [this] {
        rebuildOrder();
        updatePreview();
    });
    connect(progressBox, &QCheckBox::toggled, examBox, &QWidget::setEnabled);
    // Ticking progress runs the comparison with the chosen exam before the preview is redrawn.
    connect(progressBox, &QCheckBox::toggled, this, [this] {
        compareIfAsked();
        updatePreview();
    });
    connect(examBox, &QComboBox::currentIndexChanged, this, [this] {
        compareIfAsked();
        updatePreview();
    });
}

// Returns false when reading the workbook fails or when no class has a student. Only the second
// case shows a message here.
bool SlipsDialog::initialise()
{
    QList<history::ArchivedExam> exams;
    if (!session::runHandler(this, [&] {
            set_ = Read_Slips(*wb);
            exams = history::archivedExams(*wb);
        }))
        return false;
    int students = 0;
    for (const ClassSlips &c : set_.classes)
        students += int(c.students.size());
    if (students == 0) {
        platform::msgBox(parentWidget(), sheetMessage(SheetReport{SheetReport::NoStudents}), platform::ProgramTitle);
        return false;
    }
    // The blockers stop the fills below from firing currentIndexChanged and textChanged. Those
    // signals would rebuild the order, run a comparison and redraw the preview on half-filled
    // boxes. Both steps run once at the end instead, and the blockers end with the function.
    const QSignalBlocker blockClasses(classBox), blockExams(examBox), blockTemplate(templateEdit);
    // Data 0 stands for all classes; chosenClasses treats any k > 0 as a single class.
    classBox->addItem(QStringLiteral("全部班级"), 0);
    for (const ClassSlips &c : set_.classes)
        classBox->addItem(layout::classSheetName(c.classNumber), c.classNumber);
    for (const history::ArchivedExam &e : exams)
        examBox->addItem(QStringLiteral("%1（%2）").arg(e.name, e.date), e.name);
    // The last exam in the list is preselected. With no exams the index is -1 and progressBox is
    // disabled.
    examBox->setCurrentIndex(examBox->count() - 1);
    progressBox->setEnabled(!exams.isEmpty());
    if (exams.isEmpty())
        progressBox->setToolTip(QStringLiteral("还没有存档的考试：请先用“工具”→“存档本次考试”存档。"));
    QStringList shown{QStringLiteral("学号"), QStringLiteral("姓名")};
    for (const Subject &s : set_.subjects)
        shown << s.name;
    shown << QStringLiteral("总分");
    subjectsLabel->setText(QStringLiteral("每张成绩条都有：%1；下面的各项可以加上（默认不加）。").arg(shown.join(QStringLiteral("、"))));
    // PDFs go next to the workbook file until another folder is chosen.
    folderEdit->setText(QFileInfo(wb->path()).absolutePath());
    const QString kept = platform::parentMessageTemplate();
    templateEdit->setPlainText(kept.isEmpty() ? DefaultMessageTemplate : kept);
    rebuildOrder();
    updatePreview();
    return true;
}

// An empty list means every class, as Write_Slip_Sheet and Export_Slip_Pdfs read it.
QList<int> SlipsDialog::chosenClasses() const
{
    const int k = classBox->currentData().toInt();
    return k > 0 ? QList<int>{k} : QList<int>{};
}

SlipColumns SlipsDialog::columns() const
{
    // Positional: the order must follow SlipColumns' fields, classRank, gradeRank, progress,
    // reference.
    return SlipColumns{classRankBox->isChecked(), gradeRankBox->isChecked(), progressBox->isChecked(),
                       referenceBox->isChecked()};
}

bool SlipsDialog::compareIfAsked()
{
    // Nothing is compared when progress is unchecked or set_ was already compared with this exam.
    // Otherwise compareWith updates set_ in place, and false means the handler did not complete.
    const QString exam = progressBox->isChecked() ? examBox->currentData().toString() : QString();
    if (exam.isEmpty() || exam == set_.comparedExam)
        return true;
    return session::runHandler(this, [&] { compareWith(set_, history::archivedResults(*wb, exam), exam); });
}

bool SlipsDialog::readAgain()
{
    const QString exam = progressBox->isChecked() ? examBox->currentData().toString() : QString();
    // Reading goes into a local, so set_ and the pointers in order_ stay intact when it fails.
    SlipSet fresh;
    if (!session::runHandler(this, [&] { fresh = Read_Slips(*wb, exam); }))
        return false;
    const int shown = shown_;
    set_ = std::move(fresh);
    // order_ pointed into the old set_, so it is rebuilt before anything reads it. The shown
    // position is kept but clamped: position 7 with five students left becomes 4.
    rebuildOrder();
    shown_ = std::clamp(shown, 0, std::max(0, int(order_.size()) - 1));
    updatePreview();
    return true;
}

// Holds pointers into set_.classes, and shown_ goes back to the first student.
void SlipsDialog::rebuildOrder()
{
    order_.clear();
    const QList<int> chosen = chosenClasses();
    for (const ClassSlips &c : set_.classes)
        if (chosen.isEmpty() || chosen.contains(c.classNumber))
            for (const SlipStudent &s : c.students)
                order_ << qMakePair(&c, &s);
    shown_ = 0;
}

// index must lie within order_. Each call fills the template afresh from the editor's current
// text.
FilledMessage SlipsDialog::messageFor(int index) const
{
    const auto [cls, student] = order_[index];
    return fillMessage(templateEdit->toPlainText(), messageFields(set_, *cls, *student));
}

QString SlipsDialog::shownMessageText() const { return order_.isEmpty() ? QString() : messageFor(shown_).text; }

void SlipsDialog::updatePreview()
{
    const bool any = !order_.isEmpty();
    FilledMessage message = any ? messageFor(shown_) : FilledMessage{};
    // With no student there are no fields. The unknown names are dropped, so no placeholder is
    // reported as a problem.
    if (!any) {
        message = fillMessage(templateEdit->toPlainText(), {});
        message.unknown.clear();
    }
    QStringList unknown;
    for (const QString &name : message.unknown)
        unknown << u'{' + name + u'}';
    problemLabel->setText(unknown.isEmpty() ? QString()
                                            : QStringLiteral("模板中有不认识的占位符：%1。请改正后再复制或导出。")
                                                  .arg(unknown.join(QStringLiteral("、"))));
    problemLabel->setVisible(!unknown.isEmpty());
    if (any) {
        const auto [cls, student] = order_[shown_];
        previewLabel->setText(QStringLiteral("预览（第 %1 / %2 名）：%3 %4")
                                  .arg(shown_ + 1)
                                  .arg(order_.size())
                                  .arg(layout::classSheetName(cls->classNumber), student->result.name));
    } else {
        previewLabel->setText(QStringLiteral("预览：所选班级没有有成绩的学生。"));
    }
    previewEdit->setPlainText(any ? message.text : QString());
    previousButton->setEnabled(any && shown_ > 0);
    nextButton->setEnabled(any && shown_ + 1 < order_.size());
    // Copy and CSV stay off while the template names an unknown placeholder.
    copyButton->setEnabled(any && unknown.isEmpty());
    csvButton->setEnabled(any && unknown.isEmpty());
}

void SlipsDialog::previousClicked()
{
    if (shown_ > 0)
        --shown_;
    updatePreview();
}

void SlipsDialog::nextClicked()
{
    if (shown_ + 1 < order_.size())
        ++shown_;
    updatePreview();
}

void SlipsDialog::copyClicked()
{
    // Rechecked here as well as through the button's enabled state.
    if (order_.isEmpty() || !messageFor(shown_).unknown.isEmpty())
        return;
    QApplication::clipboard()->setText(messageFor(shown_).text);
    platform::setParentMessageTemplate(templateEdit->toPlainText());
    // After copying, the preview moves on to the next student, ready for the next copy.
    nextClicked();
}

void SlipsDialog::csvClicked()
{
    // The workbook is read again first so the CSV holds the current marks. Only the first
    // message's unknown names are checked.
    if (!readAgain() || order_.isEmpty() || !messageFor(0).unknown.isEmpty())
        return;
    const QString className = chosenClasses().isEmpty() ? QStringLiteral("全部班级") : classBox->currentText();
    // Suggested in the workbook's folder, with safeFileName falling back to 家长通知.csv.
    const QString suggested = QFileInfo(wb ? wb->path() : QString()).absoluteDir().filePath(
        safeFileName(QStringLiteral("家长通知-%1-%2.csv").arg(className, set_.exam), QStringLiteral("家长通知.csv")));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出家长通知"), suggested,
                                                      QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    QList<MessageRow> rows;
    // Rows follow order_, so the CSV lists students in the same order as the preview.
    for (int i = 0; i < order_.size(); ++i) {
        const auto [cls, student] = order_[i];
        rows << MessageRow{student->result.idKey(), student->result.name, layout::classSheetName(cls->classNumber),
                           messageFor(i).text};
    }
    platform::setParentMessageTemplate(templateEdit->toPlainText());
    const QString failure = writeMessagesCsv(path, rows);
    // On failure the message is the error text alone. The list of students left out is added only
    // after a successful write.
    QString said = failure.isEmpty() ? QStringLiteral("已导出 %1 条家长通知：\n%2").arg(rows.size()).arg(path) : failure;
    QStringList leftOut;
    // Gathers the students the set leaves out for the chosen classes, shown as class name then
    // student name.
    for (const ClassSlips &c : set_.classes)
        if (chosenClasses().isEmpty() || chosenClasses().contains(c.classNumber))
            for (const QString &name : c.leftOut)
                leftOut << layout::classSheetName(c.classNumber) + u' ' + name;
    if (failure.isEmpty() && !leftOut.isEmpty())
        said += QStringLiteral("\n\n以下学生没有任何成绩，没有生成通知：%1").arg(leftOut.join(QStringLiteral("、")));
    platform::msgBox(this, said, platform::ProgramTitle);
}

void SlipsDialog::sheetClicked()
{
    // The workbook is read again so the sheet carries the marks as they are now.
    if (!readAgain())
        return;
    SheetReport report;
    if (!session::runHandler(this, [&] { report = Write_Slip_Sheet(*wb, set_, chosenClasses(), columns()); }))
        return;
    platform::msgBox(this, sheetMessage(report), platform::ProgramTitle);
}

void SlipsDialog::folderClicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("PDF 保存到"), folderEdit->text());
    if (!folder.isEmpty())
        folderEdit->setText(folder);
}

void SlipsDialog::pdfClicked()
{
    if (!readAgain())
        return;
    // The maximum starts at 1 and takes the real total from the first callback. The dialog is
    // modal to this window and shows at once.
    QProgressDialog progress(QStringLiteral("正在导出每名学生的成绩条 PDF…"), QStringLiteral("取消"), 0, 1, this);
    progress.setObjectName(QStringLiteral("pdfProgress"));
    progress.setWindowTitle(platform::ProgramTitle);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    PdfReport report;
    const bool ran = session::runHandler(this, [&] {
        report = Export_Slip_Pdfs(*wb, set_, chosenClasses(), columns(), folderEdit->text(), [&](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            // processEvents lets the progress dialog repaint and take the cancel click. Returning
            // false stops Export_Slip_Pdfs after the current file.
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    });
    progress.close();
    // When runHandler returns false, no report is shown here.
    if (ran)
        platform::msgBox(this, pdfMessage(report), platform::ProgramTitle);
}

void SlipsDialog::closeEvent(QCloseEvent *event)
{
    // The template is written back only when it differs from the stored one.
    if (templateEdit->toPlainText() != platform::parentMessageTemplate())
        platform::setParentMessageTemplate(templateEdit->toPlainText());
    QDialog::closeEvent(event);
}

void Show_Slips_Dialog(QWidget *parent) { platform::showSingleDialog(theDialog, parent); }

// Null when no dialog is open.
SlipsDialog *slipsDialog() { return theDialog; }

}  // namespace quorvane::slips
