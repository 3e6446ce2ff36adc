/*
 * Builds a two-page wizard. The first page shows the chosen file, its header row and a per-column
 * mapping in a preview. The second page shows the plan that mapping would produce. openFile reads
 * through the backend into table_. fillPreview then rebuilds the preview, putting a combo in row 0
 * for each column, and mapColumnsFromHeader sets those combos from the header row, so it must run
 * after fillPreview. choices() reads every control back into an ImportChoices. showSummary
 * refreshes state_ from the workbook and has fillSummary build plan_ from table_, the choices and
 * state_. runImport hands table_ and the choices to the backend's apply. Both slots return early
 * while table_ or plan_ is empty.
 */
#include "ImportDialog.h"

#include "FileErrors.h"
#include "Layout.h"
#include "MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorvane::import {

namespace {

// Only tab and semicolon have their own names; any other separator, including one that is not a
// comma, is shown as 逗号.
QString separatorName(QChar c)
{
    if (c == u'\t')
        return QStringLiteral("制表符");
    if (c == u';')
        return QStringLiteral("分号");
    return QStringLiteral("逗号");
}

// Spreadsheet-style column letters from a 0-based index, using base 26 with no zero digit. For
// column 27, n is 28, so (28-1)%26=1 gives 'B'; then n=(28-1)/26=1 gives 'A' in front, which makes
// "AB". Column 0 gives "A" and column 25 gives "Z".
QString letters(int column)
{
    QString s;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

// Entries of a column's combo: 忽略, 学号, 姓名, 班级, then the workbook's
// subjects in use (one without a full mark takes no marks).
void fillTargets(QComboBox *combo, const QList<Subject> &subjects)
{
    // The combo data codes are 0 for 忽略, -1 to -3 for the fixed fields and the slot number for
    // each subject. comboCode and targetOfCode must keep the same mapping, or a column read back
    // through choices() would change meaning.
    combo->addItem(QStringLiteral("忽略"), QVariant::fromValue(0));
    combo->addItem(QStringLiteral("学号"), QVariant::fromValue(-1));
    combo->addItem(QStringLiteral("姓名"), QVariant::fromValue(-2));
    combo->addItem(QStringLiteral("班级"), QVariant::fromValue(-3));
    for (const Subject &s : subjects)
        if (s.inUse())
            combo->addItem(s.name, QVariant::fromValue(s.slot));
}

int comboCode(const ColumnTarget &t)
{
    switch (t.field) {
    case Field::Ignore: return 0;
    case Field::Number: return -1;
    case Field::Name: return -2;
    case Field::Class: return -3;
    case Field::Subject: return t.slot;
    }
    // Reached only for a field value outside the switch, which then shows as 忽略.
    return 0;
}

bool isHeader(const QStringList &row, const QList<Subject> &subjects)
{
    // A row counts as a header only when at least two of its cells name a known column. A single
    // matching cell, or an empty row, is not enough.
    return std::count_if(row.begin(), row.end(), [&](const QString &c) { return knownColumn(c, subjects).has_value(); }) >= 2;
}

ColumnTarget targetOfCode(int code)
{
    switch (code) {
    case 0: return {};
    case -1: return {Field::Number};
    case -2: return {Field::Name};
    case -3: return {Field::Class};
    // Every code other than the four fixed ones is taken as a subject slot.
    default: return {Field::Subject, code};
    }
}

}  // namespace

ImportDialog::ImportDialog(ImportKind kind, const WorkbookState &state, ImportBackend backend, QWidget *parent)
    : QDialog(parent), kind_(kind), state_(state), backend_(std::move(backend))
{
    const bool roster = kind == ImportKind::Roster;
    setObjectName(roster ? QStringLiteral("df_importRosterDialog") : QStringLiteral("df_importMarksDialog"));
    setWindowTitle(roster ? QStringLiteral("导入学生名单") : QStringLiteral("导入考试成绩"));
    // The dialog is deleted once it closes, after accept, reject or the window's close. A QPointer
    // holding it then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 600);

    pages_ = new QStackedWidget(this);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(pages_);

    // Page 1: the file, its header row and its columns.
    auto *source = new QWidget;
    auto *sourceLayout = new QVBoxLayout(source);
    auto *intro = new QLabel(
        roster ? QStringLiteral("从学校的名单文件导入各班的学号和姓名（每行一名学生）。")
               : QStringLiteral("从阅卷系统导出的文件导入各科成绩：按学号找学生，没有学号时按班级里的姓名找。"));
    intro->setWordWrap(true);
    sourceLayout->addWidget(intro);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("文件：")));
    fileEdit = new QLineEdit;
    fileEdit->setReadOnly(true);
    fileEdit->setPlaceholderText(QStringLiteral("请选择 .xls、.xlsx、.ods、.csv 或 .txt 文件"));
    fileRow->addWidget(fileEdit, 1);
    browseButton = new QPushButton(QStringLiteral("选择文件…"));
    fileRow->addWidget(browseButton);
    sourceLayout->addLayout(fileRow);
    auto *infoRow = new QHBoxLayout;
    fileInfo = new QLabel;
    infoRow->addWidget(fileInfo);
    infoRow->addSpacing(24);
    encodingLabel = new QLabel(QStringLiteral("编码："));
    infoRow->addWidget(encodingLabel);
    encodingCombo = new QComboBox;
    encodingCombo->addItems(TextEncodings);
    encodingCombo->setToolTip(QStringLiteral("姓名显示成乱码时，换一种编码试试"));
    infoRow->addWidget(encodingCombo);
    infoRow->addStretch(1);
    sourceLayout->addLayout(infoRow);
    // The encoding controls stay hidden until a text file is opened; openFile shows them only for
    // text files.
    encodingLabel->setVisible(false);
    encodingCombo->setVisible(false);
    warningLabel = new QLabel;
    warningLabel->setWordWrap(true);
    warningLabel->setTextFormat(Qt::PlainText);
    warningLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    warningLabel->setVisible(false);
    sourceLayout->addWidget(warningLabel);
    auto *optionsRow = new QHBoxLayout;
    noHeaderCheck = new QCheckBox(QStringLiteral("没有标题行（第一行就是学生）"));
    optionsRow->addWidget(noHeaderCheck);
    optionsRow->addSpacing(16);
    optionsRow->addWidget(new QLabel(QStringLiteral("标题行是第")));
    headerSpin = new QSpinBox;
    // The spin box starts at the range 1..1, and openFile widens it to the row count of the file
    // it reads.
    headerSpin->setRange(1, 1);
    optionsRow->addWidget(headerSpin);
    optionsRow->addWidget(new QLabel(QStringLiteral("行")));
    optionsRow->addSpacing(24);
    optionsRow->addWidget(new QLabel(QStringLiteral("没有“班级”列时全部导入到：")));
    classCombo = new QComboBox;
    // Each entry carries its class number k, starting at 1, which choices() reads back as
    // chosenClass. With no classes the combo is empty.
    for (int k = 1; k <= state_.classCount; ++k)
        classCombo->addItem(layout::classSheetName(k), k);
    optionsRow->addWidget(classCombo);
    optionsRow->addStretch(1);
    sourceLayout->addLayout(optionsRow);
    headerHint = new QLabel;
    headerHint->setWordWrap(true);
    headerHint->setVisible(false);
    sourceLayout->addWidget(headerHint);
    sourceLayout->addWidget(new QLabel(QStringLiteral("预览（前 %1 行）；在第一行为每一列选择它的内容，总分和名次由工作簿自己计算：")
                                           .arg(PreviewRows)));
    previewTable = new QTableWidget;
    previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sourceLayout->addWidget(previewTable, 1);
    auto *sourceButtons = new QHBoxLayout;
    sourceButtons->addStretch(1);
    nextButton = new QPushButton(QStringLiteral("下一步"));
    nextButton->setEnabled(false);
    auto *cancel1 = new QPushButton(QStringLiteral("取消"));
    sourceButtons->addWidget(nextButton);
    sourceButtons->addWidget(cancel1);
    sourceLayout->addLayout(sourceButtons);
    pages_->addWidget(source);

    // Page 2: what will be written, and what will not.
    auto *summary = new QWidget;
    auto *summaryLayout = new QVBoxLayout(summary);
    summaryLabel = new QLabel;
    summaryLabel->setWordWrap(true);
    summaryLabel->setTextFormat(Qt::PlainText);
    summaryLayout->addWidget(summaryLabel);
    auto *occupied = new QGroupBox(QStringLiteral("已有学生的班级"));
    auto *occupiedLayout = new QVBoxLayout(occupied);
    skipRadio = new QRadioButton(QStringLiteral("跳过这些班，保留原来的名单和成绩"));
    replaceRadio = new QRadioButton(QStringLiteral("用文件里的名单替换（这些班原有的成绩一并清空）"));
    // Skipping occupied classes is the default, and showSummary sets it again each time the
    // summary opens.
    skipRadio->setChecked(true);
    occupiedLayout->addWidget(skipRadio);
    occupiedLayout->addWidget(replaceRadio);
    occupied->setVisible(false);
    // The group box is not kept as a member; fillSummary finds it again by this name.
    occupied->setObjectName(QStringLiteral("occupiedBox"));
    summaryLayout->addWidget(occupied);
    mismatchBox = new QGroupBox(QStringLiteral("学号和姓名对不上的行（默认不导入）"));
    auto *mismatchLayout = new QVBoxLayout(mismatchBox);
    takeByNumberCheck = new QCheckBox(QStringLiteral("学号相同、姓名或班级不同的行，按学号导入"));
    takeByNameCheck = new QCheckBox(QStringLiteral("姓名相同、学号不同的行，按姓名导入"));
    mismatchLayout->addWidget(takeByNumberCheck);
    mismatchLayout->addWidget(takeByNameCheck);
    mismatchBox->setVisible(false);
    summaryLayout->addWidget(mismatchBox);
    findingsTable = new QTableWidget(0, 4);
    findingsTable->setHorizontalHeaderLabels(
        {QStringLiteral("类别"), QStringLiteral("文件行号"), QStringLiteral("班级"), QStringLiteral("说明")});
    findingsTable->horizontalHeader()->setStretchLastSection(true);
    findingsTable->verticalHeader()->setVisible(false);
    findingsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summaryLayout->addWidget(findingsTable, 1);
    auto *summaryButtons = new QHBoxLayout;
    saveListButton = new QPushButton(QStringLiteral("保存清单…"));
    summaryButtons->addWidget(saveListButton);
    summaryButtons->addStretch(1);
    backButton = new QPushButton(QStringLiteral("上一步"));
    importButton = new QPushButton(QStringLiteral("导入"));
    auto *cancel2 = new QPushButton(QStringLiteral("取消"));
    summaryButtons->addWidget(backButton);
    summaryButtons->addWidget(importButton);
    summaryButtons->addWidget(cancel2);
    summaryLayout->addLayout(summaryButtons);
    pages_->addWidget(summary);

    // Every control a caller can reach gets a fixed object name, so it can be found with
    // findChild.
    for (auto [w, name] : std::initializer_list<std::pair<QWidget *, const char *>>{
             {fileEdit, "fileEdit"}, {browseButton, "browseButton"}, {fileInfo, "fileInfo"},
             {encodingCombo, "encodingCombo"}, {warningLabel, "warningLabel"}, {noHeaderCheck, "noHeaderCheck"},
             {headerHint, "headerHint"}, {mismatchBox, "mismatchBox"}, {takeByNumberCheck, "takeByNumberCheck"},
             {takeByNameCheck, "takeByNameCheck"}, {headerSpin, "headerSpin"}, {classCombo, "classCombo"}, {previewTable, "previewTable"},
             {nextButton, "nextButton"}, {cancel1, "cancelButton"}, {summaryLabel, "summaryLabel"},
             {findingsTable, "findingsTable"}, {skipRadio, "skipRadio"}, {replaceRadio, "replaceRadio"},
             {saveListButton, "saveListButton"}, {backButton, "backButton"}, {importButton, "importButton"},
             {cancel2, "cancelSummaryButton"}})
        w->setObjectName(QString::fromLatin1(name));

    connect(browseButton, &QPushButton::clicked, this, &ImportDialog::chooseFile);
    // Changing the header row rebuilds the preview and remaps all columns from the new header. Any
    // column choices the teacher made by hand are replaced.
    connect(headerSpin, &QSpinBox::valueChanged, this, [this] {
        fillPreview();
        mapColumnsFromHeader();
    });
    connect(noHeaderCheck, &QCheckBox::toggled, this, [this](bool none) {
        headerSpin->setEnabled(!none);
        fillPreview();
        mapColumnsFromHeader();
    });
    connect(encodingCombo, &QComboBox::currentTextChanged, this, [this](const QString &encoding) {
        // The file is re-read only when one is open and the encoding really changed. openFile sets
        // the combo under a signal blocker, so its own updates do not come back here.
        if (table_ && encoding != table_->encoding)
            openFile(QString(table_->path), encoding);  // a copy: reading replaces table_
    });
    connect(takeByNumberCheck, &QCheckBox::toggled, this, &ImportDialog::fillSummary);
    connect(takeByNameCheck, &QCheckBox::toggled, this, &ImportDialog::fillSummary);
    connect(nextButton, &QPushButton::clicked, this, &ImportDialog::showSummary);
    connect(cancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel2, &QPushButton::clicked, this, &QDialog::reject);
    // Going back leaves table_, plan_ and every choice as they were.
    connect(backButton, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(0); });
    connect(saveListButton, &QPushButton::clicked, this, &ImportDialog::saveFindings);
    connect(importButton, &QPushButton::clicked, this, &ImportDialog::runImport);
}

QComboBox *ImportDialog::columnCombo(int column) const
{
    // Returns the combo from row 0 of the preview. The result is null for a column that has no
    // combo.
    return qobject_cast<QComboBox *>(previewTable->cellWidget(0, column));
}

void ImportDialog::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择要导入的文件"),
                                                      QFileInfo(fileEdit->text()).absolutePath(), SourceFileFilter);
    if (!path.isEmpty())
        openFile(path);
}

void ImportDialog::openFile(const QString &path, const QString &encoding)
{
    std::optional<SourceTable> table = backend_.readFile(this, path, encoding);
    // When the read fails, the table already loaded stays. The combo is put back to the encoding
    // that table was read in, so it never shows an encoding the preview does not use. The blocker
    // keeps that reset from starting another read.
    if (!table) {
        const QSignalBlocker block(encodingCombo);
        if (table_)
            encodingCombo->setCurrentText(table_->encoding);
        return;
    }
    table_ = std::move(table);
    // The plan was made from the previous table, so it is dropped; saveFindings and runImport do
    // nothing until showSummary makes a new one.
    plan_.reset();
    fileEdit->setText(QDir::toNativeSeparators(table_->path));
    // An empty encoding marks a file that was not read as text.
    const bool text = !table_->encoding.isEmpty();
    QString info = QStringLiteral("共 %1 行").arg(table_->rows.size());
    if (text)
        info += QStringLiteral("；文本文件，分隔符为%1").arg(separatorName(table_->separator));
    fileInfo->setText(info);
    {
        const QSignalBlocker block(encodingCombo);
        encodingCombo->setCurrentText(table_->encoding);
    }
    encodingLabel->setVisible(text);
    encodingCombo->setVisible(text);
    warningLabel->setText(table_->textWarning);
    warningLabel->setVisible(!table_->textWarning.isEmpty());

    // The header row: the first row naming two known columns; without one,
    // a first row that reads as a student suggests there is no header at all.
    const int found = Find_Header_Row(table_->rows, state_.subjects);
    // value() gives an empty row when found is outside the table. An empty row is never a header,
    // so only the first row then decides whether to suggest no header.
    const bool suggestNoHeader = !isHeader(table_->rows.value(found), state_.subjects) &&
                                 Looks_Like_Student_Row(table_->rows.value(0), state_.subjects);
    {
        // Both signals are blocked so the range, value and check changes do not each rebuild the
        // preview; fillPreview and mapColumnsFromHeader run once below.
        const QSignalBlocker blockSpin(headerSpin);
        const QSignalBlocker blockCheck(noHeaderCheck);
        headerSpin->setRange(1, int(table_->rows.size()));
        headerSpin->setValue(found + 1);
        noHeaderCheck->setChecked(suggestNoHeader);
        headerSpin->setEnabled(!suggestNoHeader);
    }
    headerHint->setText(suggestNoHeader
                            ? QStringLiteral("第一行看起来就是学生（有学号和姓名），所以选了“没有标题行”：请在预览的第一行为每一列选择它的内容。"
                                             "如果第一行其实是标题，请取消这个选择。")
                            : QString());
    headerHint->setVisible(suggestNoHeader);
    fillPreview();
    mapColumnsFromHeader();
    nextButton->setEnabled(true);
    // Any reopen, including one caused by an encoding change on the summary's data, starts again
    // on the first page.
    pages_->setCurrentIndex(0);
    // Said before the teacher maps any column by text that may be garbled.
    if (!table_->textWarning.isEmpty())
        platform::msgBox(this, table_->textWarning);
}

void ImportDialog::fillPreview()
{
    if (!table_)
        return;
    int columns = 0;
    // Only the first PreviewRows rows (20) are shown, but columns are counted over every row. A
    // row wider than the shown ones still gets a combo for each of its columns.
    const int shown = std::min<int>(PreviewRows, int(table_->rows.size()));
    for (const QStringList &row : table_->rows)
        columns = std::max(columns, int(row.size()));
    previewTable->clear();
    previewTable->setColumnCount(columns);
    // One extra row holds the combos, so file row r is shown in table row r+1, with the label 对应
    // above the 1-based row numbers.
    previewTable->setRowCount(shown + 1);
    QStringList verticalLabels = {QStringLiteral("对应")};
    QStringList horizontalLabels;
    for (int c = 0; c < columns; ++c) {
        horizontalLabels << letters(c);
        auto *combo = new QComboBox;
        fillTargets(combo, state_.subjects);
        previewTable->setCellWidget(0, c, combo);
        connect(combo, &QComboBox::currentIndexChanged, this, &ImportDialog::updateClassChoice);
    }
    const int headerRow = noHeaderCheck->isChecked() ? ImportChoices::NoHeader : headerSpin->value() - 1;
    for (int r = 0; r < shown; ++r) {
        verticalLabels << QString::number(r + 1);
        const QStringList &row = table_->rows[r];
        for (int c = 0; c < row.size(); ++c) {
            auto *item = new QTableWidgetItem(row[c]);
            // The header row is drawn bold on a yellow background, and rows above it are grey
            // because they are not imported. With the header on row 3, headerRow is 2, so file
            // rows 1 and 2 are grey.
            if (r == headerRow) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
                item->setBackground(QColor(255, 242, 204));
            } else if (r < headerRow) {
                item->setForeground(Qt::gray);
            }
            previewTable->setItem(r + 1, c, item);
        }
    }
    previewTable->setHorizontalHeaderLabels(horizontalLabels);
    previewTable->setVerticalHeaderLabels(verticalLabels);
    previewTable->resizeColumnsToContents();
}

void ImportDialog::mapColumnsFromHeader()
{
    if (!table_)
        return;
    // Without a header row every column is the teacher's to name.
    const QStringList header = noHeaderCheck->isChecked() ? QStringList() : table_->rows.value(headerSpin->value() - 1);
    const QList<ColumnTarget> targets = Map_Columns(header, state_.subjects);
    for (int c = 0; c < previewTable->columnCount(); ++c) {
        QComboBox *combo = columnCombo(c);
        // findData returns -1 when a target's code has no entry, such as a subject not in use, and
        // max(0, …) then selects 忽略. Columns past the end of targets get a default target, which
        // targetOfCode also uses for 忽略.
        combo->setCurrentIndex(std::max(0, combo->findData(comboCode(targets.value(c)))));
    }
    // Called directly because the combo signals it reacts to are connected anew by each
    // fillPreview.
    updateClassChoice();
}

void ImportDialog::updateClassChoice()
{
    const QList<ColumnTarget> columns = choices().columns;
    // When any column is 班级, every row's class comes from the file, so the class chooser is turned
    // off.
    classCombo->setEnabled(std::none_of(columns.begin(), columns.end(),
                                        [](const ColumnTarget &t) { return t.field == Field::Class; }));
}

ImportChoices ImportDialog::choices() const
{
    ImportChoices choices;
    choices.kind = kind_;
    choices.headerRow = noHeaderCheck->isChecked() ? ImportChoices::NoHeader : headerSpin->value() - 1;
    for (int c = 0; c < previewTable->columnCount(); ++c)
        choices.columns << targetOfCode(columnCombo(c)->currentData().toInt());
    // An empty class combo has no current data, which reads as 0.
    choices.chosenClass = classCombo->currentData().toInt();
    choices.takeByNumber = takeByNumberCheck->isChecked();
    choices.takeByName = takeByNameCheck->isChecked();
    return choices;
}

QString ImportDialog::requiredColumnsMissing() const
{
    const ImportChoices c = choices();
    auto has = [&](Field f) {
        return std::any_of(c.columns.begin(), c.columns.end(), [&](const ColumnTarget &t) { return t.field == f; });
    };
    // Two columns for one target would leave the second silently unused.
    QList<ColumnTarget> seen;
    // Duplicates are found by comparing whole targets, so two columns for the same subject slot,
    // or two 姓名 columns, are both caught. 忽略 may repeat.
    for (const ColumnTarget &t : c.columns) {
        if (t.field == Field::Ignore)
            continue;
        if (seen.contains(t))
            return QStringLiteral("有两列选了同一项内容，请每项只选一列。");
        seen << t;
    }
    // A roster needs a 姓名 column. A marks import needs 学号 or 姓名, plus at least one subject.
    if (kind_ == ImportKind::Roster && !has(Field::Name))
        return QStringLiteral("请在预览的第一行把姓名所在的列选为“姓名”。");
    if (kind_ == ImportKind::Marks && !has(Field::Number) && !has(Field::Name))
        return QStringLiteral("请在预览的第一行把学号或姓名所在的列选为“学号”或“姓名”。");
    if (kind_ == ImportKind::Marks && !has(Field::Subject)) {
        // The file's only subjects may be ones the workbook does not use.
        QStringList unused;
        // Subjects that are not in use have no combo entry, so a header that names only those
        // would leave nothing to pick. This names them, each once and in header order, and it only
        // runs when there is a header row.
        if (table_ && c.headerRow >= 0)
            for (const QString &cell : table_->rows.value(c.headerRow))
                if (const auto s = subjectNamed(cell, state_.subjects); s && !s->inUse())
                    if (const QString name = QStringLiteral("“%1”").arg(s->name); !unused.contains(name))
                        unused << name;
        if (!unused.isEmpty())
            return QStringLiteral("%1在“设置”里没有单科总分（总分为 0 的科目不考），成绩不能导入。"
                                  "请先用“工具”→“设置”填上单科总分，或在预览的第一行为别的列选择科目。")
                .arg(unused.join(u'、'));
        return QStringLiteral("请在预览的第一行至少为一列选择科目。");
    }
    // Without a 班级 column, rows go to the chosen class, so at least one class must exist.
    if (!has(Field::Class) && classCombo->count() == 0)
        return QStringLiteral("工作簿里还没有班级，请先用“工具”→“设置”设置班级。");
    return {};
}

void ImportDialog::showSummary()
{
    if (!table_)
        return;
    if (const QString missing = requiredColumnsMissing(); !missing.isEmpty()) {
        platform::msgBox(this, missing);
        return;
    }
    // The workbook as it is now: the teacher may have typed in Calc meanwhile.
    std::optional<WorkbookState> state = backend_.readWorkbook(this);
    if (!state)
        return;
    // Refused here, before a summary that would promise a backup and a save.
    if (state->readOnly) {
        platform::msgBox(this, QStringLiteral("不能导入：工作簿是以只读方式打开的（可能正被别的程序占用，或没有写入权限），"
                                              "导入的内容无法保存。请关闭别处打开的这个工作簿，再重新启动本软件。"));
        return;
    }
    // From here on, the plan and the class names use the workbook as just read.
    state_ = *state;
    {
        // Each summary starts with both mismatch options off. They are reset without signals so
        // that fillSummary runs only once, below.
        const QSignalBlocker byNumber(takeByNumberCheck);
        const QSignalBlocker byName(takeByNameCheck);
        takeByNumberCheck->setChecked(false);
        takeByNameCheck->setChecked(false);
    }
    skipRadio->setChecked(true);
    fillSummary();
    pages_->setCurrentIndex(1);
}

void ImportDialog::fillSummary()
{
    if (!table_)
        return;
    const ImportChoices chosen = choices();
    // plan_ is rebuilt whenever a mismatch option toggles, so the counts and table below always
    // follow the current choices.
    plan_ = Make_Import_Plan(*table_, chosen, state_);

    const bool roster = kind_ == ImportKind::Roster;
    QStringList lines;
    // With the header on row 3, headerRow is 2, and the line says row 3 and the 2 rows above it
    // are not imported.
    if (chosen.headerRow == ImportChoices::NoHeader)
        lines << QStringLiteral("没有标题行：从第 1 行起每一行都是学生。");
    else if (chosen.headerRow == 0)
        lines << QStringLiteral("标题行是第 1 行，它不导入。");
    else
        lines << QStringLiteral("标题行是第 %1 行，它和上面的 %2 行不导入。").arg(chosen.headerRow + 1).arg(chosen.headerRow);
    if (plan_->classes.isEmpty())
        lines << QStringLiteral("没有可以导入的内容。");
    for (const ClassPlan &c : plan_->classes) {
        if (roster)
            lines << QStringLiteral("%1：%2 名学生%3")
                         .arg(layout::classSheetName(c.classNumber))
                         .arg(c.students)
                         .arg(c.occupied ? QStringLiteral("（这个班已有学生）") : QString());
        else
            lines << QStringLiteral("%1：%2 名学生，%3 个成绩，%4 个缺考")
                         .arg(layout::classSheetName(c.classNumber))
                         .arg(c.students)
                         .arg(c.markCells)
                         .arg(c.absences);
    }
    if (!plan_->subjectsWithoutFullMark.isEmpty()) {
        QStringList names;
        for (const QString &name : plan_->subjectsWithoutFullMark)
            names << QStringLiteral("“%1”").arg(name);
        lines << QStringLiteral("%1在“设置”里没有单科总分（总分为 0 的科目不考），文件里这些科目的成绩不导入；"
                                "要导入，请先用“工具”→“设置”填上单科总分。")
                     .arg(names.join(u'、'));
    }
    // The two mismatch kinds are counted together for the sentence and for the mismatch box. Each
    // checkbox only shows when its own kind occurs.
    const int mismatches = plan_->count(Finding::NumberMismatch) + plan_->count(Finding::NameMismatch);
    lines << QString();
    lines << QStringLiteral("找不到学生的行 %1 个，重复的行 %2 个，学号和姓名对不上的行 %3 个，有问题的行或格 %4 个。%5")
                 .arg(plan_->count(Finding::Unmatched))
                 .arg(plan_->count(Finding::Duplicate))
                 .arg(mismatches)
                 .arg(plan_->count(Finding::Problem))
                 .arg(mismatches > 0 ? QStringLiteral("下表里的行和格不会导入，只有你在下面选择导入的对不上的行除外。")
                                     : QStringLiteral("下表里的行和格不会导入。"));
    lines << QStringLiteral("点“导入”之前工作簿不会有任何改动；导入前先在 backups 文件夹里留一份带日期的备份，导入后保存工作簿。");
    summaryLabel->setText(lines.join(u'\n'));
    // The choice between skip and replace only applies to rosters with at least one class that
    // already has students.
    findChild<QGroupBox *>(QStringLiteral("occupiedBox"))->setVisible(roster && !plan_->occupiedClasses().isEmpty());
    takeByNumberCheck->setVisible(plan_->count(Finding::NumberMismatch) > 0);
    takeByNameCheck->setVisible(plan_->count(Finding::NameMismatch) > 0);
    mismatchBox->setVisible(mismatches > 0);

    findingsTable->setRowCount(int(plan_->findings.size()));
    for (int i = 0; i < plan_->findings.size(); ++i) {
        const Finding &f = plan_->findings[i];
        findingsTable->setItem(i, 0, new QTableWidgetItem(findingKindText(f.kind)));
        findingsTable->setItem(i, 1, new QTableWidgetItem(QString::number(f.fileRow)));
        // A finding with no class number above 0 gets an empty class cell.
        findingsTable->setItem(i, 2, new QTableWidgetItem(f.classNumber > 0 ? layout::classSheetName(f.classNumber)
                                                                            : QString()));
        findingsTable->setItem(i, 3, new QTableWidgetItem(f.detail));
    }
    findingsTable->resizeColumnsToContents();
    // Importing is disabled when the plan has no class to write.
    importButton->setEnabled(!plan_->classes.isEmpty());
}

void ImportDialog::saveFindings()
{
    if (!plan_)
        return;
    // The list is suggested beside the source file under its name. For 期中.xlsx that is
    // 期中-导入清单.csv; completeBaseName drops only the last suffix.
    const QString suggested = QFileInfo(fileEdit->text()).absoluteDir().filePath(
        QFileInfo(fileEdit->text()).completeBaseName() + QStringLiteral("-导入清单.csv"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存导入清单"), suggested,
                                                      QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // Opening, writing and flushing are checked in that order, and the first failure stops the
    // chain. fileWriteProblem then reads the error left by that step.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Findings_Csv(*plan_)) < 0 ||
        !file.flush()) {
        platform::msgBox(this, QStringLiteral("清单没有保存：无法写入“%1”：%2。")
                                   .arg(QDir::toNativeSeparators(path), fileWriteProblem(file)));
        return;
    }
}

void ImportDialog::runImport()
{
    if (!table_ || !plan_)
        return;
    const bool roster = kind_ == ImportKind::Roster;
    const std::optional<ImportResult> result =
        backend_.apply(this, *table_, choices(), roster && replaceRadio->isChecked());
    if (!result)
        return;
    QStringList parts;
    if (result->classes.isEmpty()) {
        parts << QStringLiteral("没有导入任何内容，工作簿没有改动。");
    } else {
        QStringList names;
        for (int k : result->classes)
            names << layout::classSheetName(k);
        parts << (roster ? QStringLiteral("已导入 %1 名学生到 %2。").arg(result->students).arg(names.join(u'、'))
                         : QStringLiteral("已导入 %1 名学生的 %2 个成绩和 %3 个缺考到 %4。")
                               .arg(result->students)
                               .arg(result->markCells)
                               .arg(result->absences)
                               .arg(names.join(u'、')));
        parts << QStringLiteral("工作簿已保存；导入前的备份：%1").arg(QDir::toNativeSeparators(result->backup));
    }
    if (!result->skipped.isEmpty()) {
        QStringList names;
        for (int k : result->skipped)
            names << layout::classSheetName(k);
        parts << QStringLiteral("%1 已有学生，按你的选择跳过。").arg(names.join(u'、'));
    }
    // The count left out comes from plan_, the plan the summary showed.
    if (const int leftOut = plan_->findingsLeftOut(); leftOut > 0)
        parts << QStringLiteral("有 %1 行或格没有导入，见清单。").arg(leftOut);
    platform::msgBox(this, platform::paragraphs(parts));
    // Closing after the report also deletes the dialog, since it is set to delete on close.
    accept();
}

}  // namespace quorvane::import
