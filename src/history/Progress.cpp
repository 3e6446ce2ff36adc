/*
 * The current results are compared with one archived exam, and the comparison is written to the
 * progress sheet. StudentMatcher pairs each current student with at most one archived row, first
 * by a 学号 that is unique on both sides, then by class and name. Compare_Results groups the pairs
 * by class, sorts each class and counts who rose and who fell. Analyse_Progress builds the whole
 * sheet as one nine-column table and writes it at once. It then sets page breaks, grids, fills and
 * print scaling from the row numbers noted for each class; progressMessage words each outcome.
 */
#include "Progress.h"

#include "ArchiveExam.h"
#include "Layout.h"
#include "Printing.h"
#include "SheetTools.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>

namespace quorvane::history {

namespace {

// Places gained is the earlier rank minus the current one, rounded. A rank of 10 then 4 gives +6,
// and 4 then 10 gives −6; nothing comes back when either rank is missing.
std::optional<int> placesRisen(const std::optional<double> &before, const std::optional<double> &now)
{
    if (!before || !now)
        return std::nullopt;
    return int(std::lround(*before - *now));
}

}  // namespace

QString classAndName(const StudentResult &s)
{
    // The separator keeps class 1's "1A" apart from class 11's "A". The key is empty without a
    // name, so a nameless row is never matched by name.
    return s.name.isEmpty() ? QString() : QString::number(s.classNumber) + u'\x1f' + s.name;
}

// Each non-empty 学号 and class-and-name key is counted, keeping the index of its last occurrence;
// that index is used only where the count is 1.
ExamIndex::ExamIndex(const QList<StudentResult> &students) : size_(int(students.size()))
{
    for (int j = 0; j < students.size(); ++j) {
        if (const QString id = students[j].idKey(); !id.isEmpty()) {
            Entry &e = ids_[id];
            ++e.count;
            e.index = j;
        }
        if (const QString name = classAndName(students[j]); !name.isEmpty()) {
            Entry &e = names_[name];
            ++e.count;
            e.index = j;
        }
    }
}

StudentMatcher::StudentMatcher(const QList<StudentResult> &now, const QList<StudentResult> &before)
    : StudentMatcher(now, ExamIndex(before))
{
}

StudentMatcher::StudentMatcher(const QList<StudentResult> &now, const ExamIndex &before) : matches_(now.size(), -1)
{
    const ExamIndex current(now);
    QList<bool> taken(before.size(), false);
    // 学号 first, for everybody; then 姓名 for those still unmatched.
    for (int i = 0; i < now.size(); ++i) {
        const QString id = now[i].idKey();
        const ExamIndex::Entry then = before.byId(id);
        // An id pairs only when it occurs exactly once now and once before, so a duplicated 学号
        // matches nobody by id. As both sides are unique, no archived row is taken twice in this
        // pass.
        if (!id.isEmpty() && current.byId(id).count == 1 && then.count == 1) {
            matches_[i] = then.index;
            taken[then.index] = true;
        }
    }
    for (int i = 0; i < now.size(); ++i) {
        const QString name = classAndName(now[i]);
        // This pass covers rows still unmatched. Their class-and-name key must be unique now and
        // unique before, and the archived row must not already be claimed by an id match.
        if (matches_[i] >= 0 || name.isEmpty() || current.byName(name).count != 1)
            continue;
        const ExamIndex::Entry then = before.byName(name);
        if (then.count == 1 && !taken[then.index]) {
            matches_[i] = then.index;
            taken[then.index] = true;
        }
    }
}

QList<ClassProgress> Compare_Results(const QList<StudentResult> &now, const QList<StudentResult> &before)
{
    const StudentMatcher matcher(now, before);
    QMap<int, ClassProgress> byClass;
    for (int i = 0; i < now.size(); ++i) {
        ProgressRow row;
        row.now = now[i];
        // An unmatched student keeps before, rise and classRise empty.
        if (matcher.match(i) >= 0) {
            row.before = before[matcher.match(i)];
            row.rise = placesRisen(row.before->gradeRank, row.now.gradeRank);
            row.classRise = placesRisen(row.before->classRank, row.now.classRank);
        }
        ClassProgress &c = byClass[row.now.classNumber];
        c.classNumber = row.now.classNumber;
        c.rows << row;
    }
    QList<ClassProgress> classes = byClass.values();  // by class number

    for (ClassProgress &c : classes) {
        // Risen most first; students without a comparison after them, the
        // matched ones before the new ones; ties by the current grade rank.
        auto group = [](const ProgressRow &r) { return r.rise ? 0 : r.before ? 1 : 2; };
        // Group 1 is a matched student whose rise is missing because a grade rank is blank on one
        // side. Missing current grade ranks sort as 1e9, after every real rank, and stable_sort
        // keeps the input order for remaining ties.
        std::stable_sort(c.rows.begin(), c.rows.end(), [&](const ProgressRow &a, const ProgressRow &b) {
            if (group(a) != group(b))
                return group(a) < group(b);
            if (a.rise && b.rise && *a.rise != *b.rise)
                return *a.rise > *b.rise;
            return a.now.gradeRank.value_or(1e9) < b.now.gradeRank.value_or(1e9);
        });
        for (const ProgressRow &r : c.rows) {
            if (!r.rise)
                continue;
            // Only rows with a rise are counted, and a rise of zero counts as neither risen nor
            // fallen. Only a positive rise can become bestRise, and equal rises add their names,
            // so rises 6, 6, 3 give bestRise 6 with two names.
            c.risen += *r.rise > 0;
            c.fallen += *r.rise < 0;
            if (*r.rise > 0 && (!c.bestRise || *r.rise > *c.bestRise)) {
                c.bestRise = *r.rise;
                c.bestNames = {r.now.name};
            } else if (c.bestRise && *r.rise == *c.bestRise) {
                c.bestNames << r.now.name;
            }
        }
    }
    return classes;
}

namespace {

constexpr int SheetColumns = 9;  // A:I
constexpr quint32 RiseGreen = 0xC6EFCE;
constexpr quint32 FallRed = 0xFFC7CE;
const QString NewStudent = QStringLiteral("新");

// Missing values become blank cells; the int overload stores rises as doubles, like the numbers
// read from the sheets.
QVariant number(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant number(const std::optional<int> &v) { return v ? QVariant(double(*v)) : QVariant(); }

CellRow padded(CellRow row)
{
    while (row.size() < SheetColumns)
        row << QVariant();
    return row;
}

QString columnsOf(int first, int last) { return QStringLiteral("A%1:I%2").arg(first).arg(last); }

// Where one class stands on the sheet, for its formats.
struct ClassBlock {
    // These are 1-based sheet rows, taken as table.size() + 1 at the moment each row is appended.
    int titleRow, headerRow, firstStudent, lastStudent, summaryRow;
    int greenRows = 0;  // from firstStudent
    int redRows = 0;    // ending at the last student with a rise
    int lastRisen = 0;  // row of the last student with a rise
};

}  // namespace

ProgressReport Analyse_Progress(Workbook &wb, const QString &exam, int threshold)
{
    ProgressReport report;
    const QList<StudentResult> before = archivedResults(wb, exam);
    // Without archived rows the result is UnknownExam when the sheet exists and NoArchive when it
    // does not; nothing is written in either case.
    if (before.isEmpty()) {
        report.outcome = wb.hasSheet(ArchiveSheet) ? ProgressReport::UnknownExam : ProgressReport::NoArchive;
        return report;
    }
    const QList<StudentResult> now = currentResults(wb, &report.missing);
    if (now.isEmpty()) {
        report.outcome = ProgressReport::NoStudents;
        return report;
    }
    const QList<ClassProgress> classes = Compare_Results(now, before);
    // The comparison exam's date is taken from its first archived row.
    const QString examDate = before.first().date;

    // The whole sheet as one table.
    CellTable table;
    // Rows 1 and 2 hold the title and the legend, and later serve as the print title rows.
    table << padded({QStringLiteral("进退步分析　本次：%1　对比：%2（%3）").arg(currentExamName(wb), exam, examDate)});
    table << padded({QStringLiteral("进退步 = 对比年级名次 − 本次年级名次，正数为进步；进步 %1 名及以上标绿，退步 %1 名及以上标红。")
                         .arg(threshold)});
    QList<ClassBlock> blocks;
    for (const ClassProgress &c : classes) {
        // Each class block is a blank row, the class label, the header, the students, then a
        // summary. For the first class this puts the label on row 4, the header on row 5 and the
        // first student on row 6.
        table << padded({});
        ClassBlock b{};
        b.titleRow = int(table.size()) + 1;
        table << padded({layout::classSheetName(c.classNumber)});
        b.headerRow = b.titleRow + 1;
        table << CellRow{QStringLiteral("学号"),         QStringLiteral("姓名"),     QStringLiteral("本次总分"),
                         QStringLiteral("本次年级名次"), QStringLiteral("对比年级名次"), QStringLiteral("进退步"),
                         QStringLiteral("本次班级名次"), QStringLiteral("对比班级名次"), QStringLiteral("班级进退步")};
        b.firstStudent = b.headerRow + 1;
        for (const ProgressRow &r : c.rows) {
            const int row = int(table.size()) + 1;
            const QVariant isNew = r.before ? QVariant() : QVariant(NewStudent);
            // A new student shows 新 in both rise columns and blanks in both earlier-rank columns.
            table << CellRow{r.now.studentId,
                             r.now.name,
                             number(r.now.total),
                             number(r.now.gradeRank),
                             r.before ? number(r.before->gradeRank) : QVariant(),
                             r.before ? number(r.rise) : isNew,
                             number(r.now.classRank),
                             r.before ? number(r.before->classRank) : QVariant(),
                             r.before ? number(r.classRise) : isNew};
            // Because rows are sorted by rise, the green rows stand together from firstStudent and
            // the red ones end at the last row with a rise. With threshold 5 and rises 8, 5, 1,
            // −2, −6, that gives two green rows and one red.
            if (r.rise) {
                b.lastRisen = row;
                b.greenRows += *r.rise >= threshold;
                b.redRows += *r.rise <= -threshold;
            }
            ++report.students;
            report.newStudents += !r.before;
        }
        b.lastStudent = int(table.size());
        b.summaryRow = b.lastStudent + 1;
        // The summary holds both counts, then the best rise (or a dash when nobody rose), then the
        // names with that rise in G.
        table << padded({QStringLiteral("进步人数"), c.risen, QStringLiteral("退步人数"), c.fallen,
                         QStringLiteral("最大进步"), c.bestRise ? QVariant(double(*c.bestRise)) : QVariant(QStringLiteral("—")),
                         c.bestNames.join(QStringLiteral("、"))});
        blocks << b;
    }
    report.classes = int(classes.size());

    Worksheet sheet = wb.hasSheet(ProgressSheet) ? wb.sheets(ProgressSheet) : appendSheet(wb, ProgressSheet);
    // Protection is lifted before clearing and is not set again here; clearing removes any earlier
    // analysis.
    if (sheet.isProtected())
        sheet.unprotect();
    clearSheet(sheet);
    // The page set-up first, while the sheet is empty: set on a full sheet,
    // every change makes Calc lay its pages out again.
    // The six-character headers ("本次年级名次", "本次班级名次") whole, in bold.
    setColumnWidth(sheet.columns(QStringLiteral("A:B")), 2400);
    setColumnWidth(sheet.columns(QStringLiteral("C:I")), 2900);
    setPrintTitleRows(sheet, 1, 2);
    setPageOneWide(wb, sheet, false);
    setValuesAsIs(sheet.range(columnsOf(1, int(table.size()))), table);

    setBoldText(sheet.range(QStringLiteral("A1")));
    for (int i = 0; i < blocks.size(); ++i) {
        const ClassBlock &b = blocks[i];
        if (i > 0)
            startPageAt(sheet, b.titleRow);  // one class per printed page
        setBoldText(sheet.range(columnsOf(b.titleRow, b.headerRow)));
        setThinGrid(sheet.range(columnsOf(b.headerRow, b.summaryRow)));
        setCentred(sheet.range(columnsOf(b.headerRow, b.lastStudent)));
        setCentred(sheet.range(QStringLiteral("A%1:F%1").arg(b.summaryRow)));  // G: the names, from the left
        // A block gets no fill when nobody reached the threshold in that direction.
        if (b.greenRows > 0)
            setFillColour(sheet.range(columnsOf(b.firstStudent, b.firstStudent + b.greenRows - 1)), RiseGreen);
        if (b.redRows > 0)
            setFillColour(sheet.range(columnsOf(b.lastRisen - b.redRows + 1, b.lastRisen)), FallRed);
    }
    // One page per class also for a full class of 72: the whole sheet prints
    // at the scale at which the longest class fits its page, its label and
    // column headers on top.
    QList<std::pair<int, int>> pages;
    for (int i = 0; i < blocks.size(); ++i)
        pages.append({i == 0 ? 3 : blocks[i].titleRow, blocks[i].summaryRow + (i + 1 < blocks.size() ? 1 : 0)});
    setPageScaleToFit(wb, sheet, false, QStringLiteral("A:I"), 1, 2, pages);
    // A long list of names in a summary row runs on to the right of I; it
    // must not start pages of its own.
    setPrintArea(sheet, columnsOf(1, int(table.size())));
    // The sheet is left shown, with A1 selected.
    sheet.select();
    sheet.range(QStringLiteral("A1")).select();
    return report;
}

// `exam` is the archived exam's name as asked for; it appears in the unknown-exam and new-student
// texts.
QString progressMessage(const ProgressReport &r, const QString &exam)
{
    switch (r.outcome) {
    case ProgressReport::NoArchive:
        return QStringLiteral("还没有存档的考试。\n\n请先用“工具”→“存档本次考试”把一次考试存档。");
    case ProgressReport::UnknownExam:
        return QStringLiteral("“%1”中没有名为“%2”的考试。").arg(ArchiveSheet, exam);
    case ProgressReport::NoStudents:
        return QStringLiteral("本次没有一名学生有总分，无法比较。\n\n请先在各班级表中输入成绩。");
    case ProgressReport::Written:
        break;
    }
    QString text = QStringLiteral("进退步分析已写入“%1”表：%2 个班，%3 名学生").arg(ProgressSheet).arg(r.classes).arg(r.students);
    text += r.newStudents > 0 ? QStringLiteral("，其中 %1 名在“%2”中找不到（标为“新”）。").arg(r.newStudents).arg(exam)
                              : QStringLiteral("。");
    if (!r.missing.isEmpty())
        text += QStringLiteral("\n\n以下班级工作表不存在，已跳过：%1").arg(r.missing.join(QStringLiteral("、")));
    return text;
}

}  // namespace quorvane::history
