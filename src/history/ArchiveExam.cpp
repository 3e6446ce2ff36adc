/*
 * Archive_Exam copies the current results onto the archive sheet as plain values. It first checks
 * the name, the students, the sheet's password, any earlier rows of the same exam and the .xls row
 * limit, and only after all of these backs the workbook up and writes. runsOf finds the exam's
 * earlier rows as runs of consecutive rows. These are deleted bottom-up, and the new rows take the
 * place of the first run; without earlier rows they go below the last used row. The header row is
 * rebuilt on every write, and archiveMessage turns each outcome into the dialog's text.
 */
#include "ArchiveExam.h"

#include "Backup.h"
#include "Layout.h"
#include "SheetTools.h"

namespace quorvane::history {

using namespace layout;

namespace {

// The 20 headers of A:T are the eight fixed ones, then the first cell of each of the twelve rows
// A29:A40 of the main sheet, one for each mark column.
CellRow headerRow(const Workbook &wb)
{
    CellRow header;
    for (const QString &h : ArchiveFixedHeaders)
        header << h;
    for (const CellRow &row : wb.sheets(MainSheet).range(QStringLiteral("A29:A40")).values())
        header << row.value(0);
    return header;
}

// The row follows ArchiveFixedHeaders, then the twelve marks; an absent total or rank becomes a
// blank cell, not zero.
CellRow archiveRow(const StudentResult &s, const QString &exam, const QString &date)
{
    auto number = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); };
    CellRow row{exam, date, s.classNumber, s.studentId, s.name, number(s.total), number(s.classRank),
                number(s.gradeRank)};
    for (const QVariant &mark : s.marks)
        row << mark;
    return row;
}

struct Run {
    int first;  // 1-based sheet row
    int count;
};

// Where the exam's rows stand on the archive, top to bottom.
QList<Run> runsOf(const Worksheet &sheet, int lastRow, const QString &exam, QString *date)
{
    QList<Run> runs;
    // Without rows below the header there is nothing to search, and no runs come back.
    if (lastRow < 2)
        return runs;
    const CellTable rows = sheet.range(QStringLiteral("A2:B%1").arg(lastRow)).values();
    // Table index i is sheet row i + 2, as the read starts at A2. A match directly below the last
    // run extends it, so matches on rows 5, 6 and 9 give the runs {5, 2} and {9, 1}. `date` takes
    // column B of the first match only.
    for (int i = 0; i < rows.size(); ++i) {
        if (cellText(rows[i].value(0)).trimmed() != exam)
            continue;
        if (runs.isEmpty() && date)
            *date = cellText(rows[i].value(1));
        if (!runs.isEmpty() && runs.last().first + runs.last().count == i + 2)
            ++runs.last().count;
        else
            runs << Run{i + 2, 1};
    }
    return runs;
}

}  // namespace

QString currentExamName(const Workbook &wb)
{
    return cellText(wb.sheets(MainSheet).range(ExamCell).value()).trimmed();
}

ArchiveReport Archive_Exam(Workbook &wb, const QString &examText, const QDate &date, bool replace)
{
    ArchiveReport report;
    report.exam = examText.trimmed();
    if (report.exam.isEmpty()) {
        report.outcome = ArchiveReport::EmptyName;
        return report;
    }
    const QList<StudentResult> students = currentResults(wb, &report.missing);
    report.written = int(students.size());
    if (students.isEmpty()) {
        report.outcome = ArchiveReport::NoStudents;
        return report;
    }

    // Every check before the backup: a refusal must not push a real backup
    // out of the ones kept.
    const bool hadSheet = wb.hasSheet(ArchiveSheet);
    // A sheet that does not accept the empty password is refused as Locked. A sheet this function
    // protected itself, without a password, is not refused here.
    if (hadSheet && !wb.sheets(ArchiveSheet).acceptsPassword(QString())) {
        report.outcome = ArchiveReport::Locked;
        return report;
    }
    // Without the sheet, lastRow is 0 and no runs are searched, so nothing can be replaced.
    const int lastRow = hadSheet ? lastUsedRow(wb.sheets(ArchiveSheet)) : 0;
    const QList<Run> runs = hadSheet ? runsOf(wb.sheets(ArchiveSheet), lastRow, report.exam, &report.takenDate)
                                     : QList<Run>{};
    for (const Run &run : runs)
        report.replaced += run.count;
    if (!runs.isEmpty() && !replace) {
        report.outcome = ArchiveReport::NameTaken;
        return report;
    }
    // Row 1 holds the headers.
    report.rowsNeeded = std::max(lastRow, 1) - report.replaced + report.written;
    if (report.rowsNeeded > XlsRowLimit) {
        report.outcome = ArchiveReport::TooManyRows;
        return report;
    }

    report.backup = Prepare_Destructive_Command(wb, QStringLiteral("没有存档本次考试"));

    const QString dateText = date.toString(ArchiveDateFormat);
    CellTable rows;
    rows.reserve(students.size());
    for (const StudentResult &s : students)
        rows << archiveRow(s, report.exam, dateText);

    // A missing sheet is appended; an existing one is unprotected before any row changes and
    // protected again below.
    Worksheet sheet = hadSheet ? wb.sheets(ArchiveSheet) : appendSheet(wb, ArchiveSheet);
    sheet.unprotect();
    // The replaced exam's rows go; the new ones take the place of the first of
    // them, so the archive stays in the order the exams were first archived.
    int at = std::max(lastRow, 1) + 1;
    // Deleting from the bottom up keeps each remaining run's row numbers valid. The first run's
    // start row still marks where that run began.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run)
        deleteRows(sheet, run->first, run->count);
    // Inserting there pushes what followed down, so rows at … at + written − 1 are free. Without
    // earlier runs, at is the row after the last used one, or 2 on a new sheet.
    if (!runs.isEmpty()) {
        at = runs.first().first;
        insertRows(sheet, at, report.written);
    }
    // The headers are written on every archive, so they follow the main sheet's subject names at
    // that moment.
    setValuesAsIs(sheet.range(QStringLiteral("A1:T1")), {headerRow(wb)});
    setValuesAsIs(sheet.range(QStringLiteral("A%1:T%2").arg(at).arg(at + report.written - 1)), rows);
    // Only a sheet made here gets the bold headers and the wider A and B; an existing sheet keeps
    // its own formatting.
    if (!hadSheet) {
        setBoldText(sheet.range(QStringLiteral("A1:T1")));
        setColumnWidth(sheet.columns(QStringLiteral("A")), 2800);
        setColumnWidth(sheet.columns(QStringLiteral("B")), 2300);
    }
    // Protected without a password: an edit by hand has to be meant.
    sheet.protect();
    // The revision is bumped before saving, so readers holding archived rows can tell their copy
    // is old.
    noteArchiveChanged();
    wb.save();
    report.outcome = ArchiveReport::Archived;
    return report;
}

QString archiveMessage(const ArchiveReport &r)
{
    switch (r.outcome) {
    case ArchiveReport::EmptyName:
        return QStringLiteral("请填写考试名称。");
    case ArchiveReport::NoStudents:
        return QStringLiteral("没有一名学生有总分，没有可以存档的成绩。\n\n请先在各班级表中输入成绩。");
    case ArchiveReport::NameTaken:
        return QStringLiteral("“%1”已经存档（%2，%3 名学生）。\n\n要用本次成绩替换这次考试的存档吗？")
            .arg(r.exam, r.takenDate)
            .arg(r.replaced);
    case ArchiveReport::TooManyRows:
        return QStringLiteral("没有存档：“%1”工作表将需要 %2 行，超过了 Excel 97–2003 工作簿每张工作表最多 %3 行。\n\n"
                              "请先把“%1”另存到别的工作簿，再删除其中较早的考试。")
            .arg(ArchiveSheet)
            .arg(r.rowsNeeded)
            .arg(XlsRowLimit);
    case ArchiveReport::Locked:
        return QStringLiteral("没有存档：“%1”工作表设了密码保护，本软件无法写入。\n\n"
                              "请先在 Calc 中取消它的保护（“工具”→“保护工作表”），再存档。")
            .arg(ArchiveSheet);
    case ArchiveReport::Archived:
        break;
    }
    // A replacement is worded differently; any skipped class sheets follow, joined with 、.
    QString text = r.replaced > 0
                       ? QStringLiteral("已用本次成绩替换“%1”的存档：%2 名学生。").arg(r.exam).arg(r.written)
                       : QStringLiteral("“%1”已存档：%2 名学生。").arg(r.exam).arg(r.written);
    if (!r.missing.isEmpty())
        text += QStringLiteral("\n\n以下班级工作表不存在，已跳过：%1").arg(r.missing.join(QStringLiteral("、")));
    return text;
}

}  // namespace quorvane::history
