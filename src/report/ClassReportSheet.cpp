/*
 * Writes each class's report as a fixed-height block of the report sheet and prints those blocks
 * to PDF. Write_Class_Report reads the grade once and checks the request. It then runs
 * analyseClass for each class, plus compareWithExam when an exam is named, and only after that
 * touches the sheet. layoutBlock turns a ClassReport into rows, and formatBlock styles them and
 * adds the two charts. Each block records its used row count in column P of its first row.
 * usedBlocks reads those counts back, and print ranges, zoom, reportedClasses and the PDF export
 * all rest on them.
 */
#include "ClassReportSheet.h"

#include "ArchiveExam.h"
#include "Backup.h"
#include "ClassCount.h"
#include "Layout.h"
#include "Printing.h"
#include "ReportCardPdf.h"
#include "ReportPage.h"
#include "SheetTools.h"
#include "ShownClass.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace quorvane::report {

using namespace layout;
using history::StudentResult;

namespace {

// The written rectangle is 28 columns wide, so a block clears and fills the chart table too; only
// A:N go to print.
constexpr int SheetColumns = 28;         // A:AB; A:N print, P:AB hold the chart's table
const QString PrintedLast = QStringLiteral("N");
// zoomFor works out page fit from these heights, which reportSheet sets when it creates the sheet.
constexpr int RowHeight = 500;           // every row of the sheet, 1/100 mm
constexpr int TitleRowHeight = 700;      // but a block's first
constexpr int FirstColumnWidth = 2100;
constexpr int ColumnWidth = 1750;
// The used-rows count and the chart table share column P but never a row: the count sits on the
// block's title row, and the table sits on the chart rows further down.
constexpr int UsedRowsColumn = 15;       // P: how many rows of the block are used (0-based column)
constexpr int ChartTableColumn = 15;     // P
constexpr int ItemsPerRowNames = 6;

// Blocks have a fixed height whether used or not: class 1 starts at row 1, class 3 at 2 ×
// ReportBlockRows + 1.
int blockTop(int classNumber) { return (classNumber - 1) * ReportBlockRows + 1; }
// For example, rows("A", 5, "N", 20) gives "A5:N20".
QString rows(const QString &from, int first, const QString &to, int last)
{
    return QStringLiteral("%1%2:%3%4").arg(from).arg(first).arg(to).arg(last);
}

QString number(double v, int decimals = 0)
{
    return QString::number(v, 'f', decimals);
}

// What the grade's sheets say about this exam, read once.
struct GradeFacts {
    QString school, grade, exam;
    ReportInputs inputs;
    QList<int> classSheets;  // classes 1 … N whose sheets exist
};

// Reads 主界面 A22:D41 in one call. at(row, column) takes a sheet row and a 0-based column and yields
// an empty value outside the table. School, grade and exam are in D22, D24 and D26. Slot s has its
// name in A(29+s) and its full mark in D(29+s), and the total's full mark is in D41, counting as 0
// when it is not a number.
GradeFacts readGrade(const Workbook &wb)
{
    GradeFacts g;
    // 主界面 d22 … d41 in one read.
    const CellTable main = wb.sheets(MainSheet).range(QStringLiteral("A22:D41")).values();
    auto at = [&](int row, int column) { return main.value(row - 22).value(column); };
    g.school = cellText(at(22, 3)).trimmed();
    g.grade = cellText(at(24, 3)).trimmed();
    g.exam = cellText(at(26, 3)).trimmed();
    for (int slot = 0; slot < SubjectCount; ++slot) {
        const auto full = history::numberIn(at(29 + slot, 3));
        // Subjects with a missing or non-positive full mark are dropped, but the rest keep their
        // slot, so `slot` still indexes the class sheet's marks.
        if (full && *full > 0)
            g.inputs.subjects << Subject{cellText(at(29 + slot, 0)).trimmed(), *full, slot};
    }
    g.inputs.fullTotal = history::numberIn(at(41, 3)).value_or(0);
    QStringList missing;
    g.inputs.grade = history::currentResults(wb, &missing);
    const int count = storedClassCount(wb, QStringLiteral("无法分析"));
    // A class counts when its number is within both the stored count and MaxClasses, and its sheet
    // is not among those currentResults reports as missing.
    for (int k = 1; k <= std::min(count, MaxClasses); ++k)
        if (!missing.contains(classSheetName(k)))
            g.classSheets << k;
    return g;
}

// One archived exam with its marks, and the archive's subject names by slot.
struct ArchivedExamMarks {
    QList<StudentResult> students;
    QStringList subjects;
};

// Keeps the archive rows whose trimmed column A equals `exam`. Row 1's I:T give the subject names
// for the twelve slots. Each data row holds exam, date, class, student id, name, total, class rank
// and grade rank in A:H, and the marks in I:T. A missing sheet, or one without data rows, gives an
// empty result, which the caller reports as an unknown exam.
ArchivedExamMarks readArchivedExam(const Workbook &wb, const QString &exam)
{
    ArchivedExamMarks a;
    if (!wb.hasSheet(history::ArchiveSheet))
        return a;
    const Worksheet sheet = wb.sheets(history::ArchiveSheet);
    const int last = lastUsedRow(sheet);
    if (last < 2)
        return a;
    const CellTable table = sheet.range(QStringLiteral("A1:T%1").arg(last)).values();
    for (int c = 8; c < 20; ++c)
        a.subjects << cellText(table[0].value(c)).trimmed();
    for (int i = 1; i < table.size(); ++i) {
        const CellRow &row = table[i];
        if (cellText(row.value(0)).trimmed() != exam)
            continue;
        StudentResult s;
        s.exam = exam;
        s.date = cellText(row.value(1));
        s.classNumber = int(history::numberIn(row.value(2)).value_or(0));
        s.studentId = row.value(3);
        s.name = cellText(row.value(4)).trimmed();
        s.total = history::numberIn(row.value(5));
        s.classRank = history::numberIn(row.value(6));
        s.gradeRank = history::numberIn(row.value(7));
        for (int m = 0; m < SubjectCount; ++m)
            s.marks[m] = history::numberIn(row.value(8 + m)) ? row.value(8 + m) : QVariant();
        a.students << s;
    }
    return a;
}

// "写评语" E2 holds the teacher of the class that sheet shows; nothing for
// the other classes.
std::pair<std::optional<int>, QString> shownTeacher(const Workbook &wb)
{
    if (!wb.hasSheet(CommentSheet))
        return {};
    // Both parts stay empty when the sheet or its shown class is missing; an empty class never
    // equals a class number, so then no block gets a teacher.
    const std::optional<int> shown = shownReportClassOf(wb);
    if (!shown)
        return {};
    return {shown, cellText(wb.sheets(CommentSheet).range(CommentTeacherCell).value()).trimmed()};
}

// One class's block as a table, and where its parts stand (1-based rows).
struct Block {
    // The block's rows in order from `top`. add pads every row to SheetColumns cells, so writing
    // the table covers A:AB of each row.
    CellTable table;
    int top = 0;
    QList<int> headingRows;
    int subjectHeader = 0, subjectLast = 0;
    int bandHeader = 0;
    int chartFirst = 0, chartLast = 0;
    int trendHeader = 0;
    bool subjectChart = false;
    int row() const { return top + int(table.size()); }  // the row the next line goes to
    void add(CellRow r)
    {
        while (r.size() < SheetColumns)
            r << QVariant();
        table << r;
    }
    void heading(const QString &text)
    {
        headingRows << row();
        add({text});
    }
    // Items laid out `perRow` to a row, from column B (and H with two to a row).
    // At most `maxRows` rows of them: a class's block has room for so many.
    void items(const QString &label, const QStringList &all, int perRow, int maxRows)
    {
        // An empty list still takes one row, with 无 beside the label.
        if (all.isEmpty()) {
            add({label, QStringLiteral("无")});
            return;
        }
        // With 6 per row and 3 rows, 20 names show 18 in three rows, plus a further row saying 2
        // are left out.
        const QStringList texts = all.mid(0, perRow * maxRows);
        for (int i = 0; i < texts.size(); i += perRow) {
            CellRow r{i == 0 ? QVariant(label) : QVariant()};
            // Two to a row puts the first item in B (index 1); five blanks fill C:G and the second
            // item goes to H (index 7), so each half of the printed width holds one.
            if (perRow == 2) {
                r << texts[i];
                for (int c = 2; c < 7; ++c)
                    r << QVariant();
                if (i + 1 < texts.size())
                    r << texts[i + 1];
            } else {
                // Any other count joins up to perRow items with 、 into column B.
                r << texts.mid(i, perRow).join(QStringLiteral("、"));
            }
            add(r);
        }
        if (all.size() > texts.size())
            add({QString(), QStringLiteral("……另有 %1 项未列出（共 %2 项）").arg(all.size() - texts.size()).arg(all.size())});
    }
};

// A blank cell, not 0, where a class has no figure.
QVariant orBlank(bool has, double v) { return has ? QVariant(v) : QVariant(); }

// Adds the rows top to bottom and records in b the rows that formatBlock needs: the subject table,
// the band table, the chart area and, when compared, the trend table. The order of the adds fixes
// every later row, and the recorded rows follow it.
Block layoutBlock(const ClassReport &r, const GradeFacts &g, const QString &teacher, const QString &comparedExam,
                  const ReportOptions &options, const QDateTime &madeAt)
{
    Block b;
    b.top = blockTop(r.classNumber);
    const QString className = classSheetName(r.classNumber);
    // simplified() collapses the spaces left by an empty school, grade or exam part.
    b.add({QStringLiteral("%1 %2 %3 %4 成绩分析").arg(g.school, g.grade, g.exam, className).simplified()});
    QString sub = QStringLiteral("班主任：%1").arg(teacher.isEmpty() ? QStringLiteral("—") : teacher);
    if (!comparedExam.isEmpty())
        sub += QStringLiteral("　　对比考试：%1").arg(comparedExam);
    sub += QStringLiteral("　　制表时间：%1").arg(madeAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    b.add({sub});
    b.add({});

    b.heading(QStringLiteral("一、学科概况（班级参考 %1 人，年级参考 %2 人；缺考不计入参考人数；及格、优秀为满分的 60%、90% 及以上，低分为 40% 以下）")
                  .arg(r.classExaminees)
                  .arg(r.gradeExaminees));
    b.subjectHeader = b.row();
    b.add({QStringLiteral("学科"), QStringLiteral("参考人数"), QStringLiteral("班级平均分"), QStringLiteral("年级平均分"),
           QStringLiteral("差"), QStringLiteral("班级名次"), QStringLiteral("标准差"), QStringLiteral("最高分"),
           QStringLiteral("最低分"), QStringLiteral("及格率"), QStringLiteral("优秀率"), QStringLiteral("低分率"),
           QStringLiteral("年级及格率"), QStringLiteral("年级优秀率")});
    // One row per entry of r.subjects, with the total last; a subject nobody in the class sat
    // shows only its name and 0 examinees.
    for (const SubjectFigures &f : r.subjects) {
        const bool sat = f.examinees > 0;
        b.add({f.name, double(f.examinees), orBlank(sat, f.classAverage), orBlank(sat, f.gradeAverage),
               orBlank(sat, f.difference), orBlank(sat, f.classPlace), orBlank(sat, f.deviation),
               orBlank(sat, f.highest), orBlank(sat, f.lowest), orBlank(sat, f.passRate), orBlank(sat, f.excellentRate),
               orBlank(sat, f.lowRate), orBlank(sat, f.gradePassRate), orBlank(sat, f.gradeExcellentRate)});
    }
    b.subjectLast = b.row() - 1;
    b.add({});

    b.heading(QStringLiteral("二、总分分数段（满分 %1 分；各段含下限、不含上限，最高一段含满分；占参考人数的比例）")
                  .arg(number(g.inputs.fullTotal, std::fmod(g.inputs.fullTotal, 1) == 0 ? 0 : 1)));
    b.bandHeader = b.row();
    CellRow labels{QStringLiteral("分数段")}, own{QStringLiteral("本班")}, all{QStringLiteral("年级")};
    // Band edges get a decimal only when the full mark is not a multiple of 10. Full 750 gives
    // 0~75 … 675~750; full 755 gives 0.0~75.5 and so on.
    const int decimals = std::fmod(g.inputs.fullTotal, BandCount) == 0 ? 0 : 1;
    for (const ScoreBand &band : r.bands) {
        labels << QStringLiteral("%1~%2").arg(number(band.lower, decimals), number(band.upper, decimals));
        own << band.classShare;
        all << band.gradeShare;
    }
    b.add(labels);
    b.add(own);
    b.add(all);
    b.add({});

    // Two charts side by side; the averages' chart reads its own table in P:AB.
    b.chartFirst = b.row();
    for (int i = 0; i < 14; ++i)
        b.add({});
    b.chartLast = b.row() - 1;
    b.add({});
    // r.subjects ends with the total, which the averages' chart leaves out.
    const int subjectsInUse = int(r.subjects.size()) - 1;
    b.subjectChart = subjectsInUse > 0;
    if (b.subjectChart) {
        CellRow names{QStringLiteral("学科")}, ownAvg{QStringLiteral("本班平均分")}, gradeAvg{QStringLiteral("年级平均分")};
        for (int s = 0; s < subjectsInUse; ++s) {
            const SubjectFigures &f = r.subjects[s];
            names << f.name;
            ownAvg << orBlank(f.examinees > 0, f.classAverage);
            gradeAvg << orBlank(f.examinees > 0, f.gradeAverage);
        }
        // The chart table's three rows are copied into column P onward of the first three reserved
        // rows, which hold nothing else and lie outside the printed A:N.
        for (int i = 0; i < 3; ++i) {
            const CellRow &src = i == 0 ? names : i == 1 ? ownAvg : gradeAvg;
            CellRow &target = b.table[b.chartFirst - b.top + i];
            for (int c = 0; c < src.size(); ++c)
                target[ChartTableColumn + c] = src[c];
        }
    }

    b.heading(QStringLiteral("三、学生分层（按总分年级名次；并列同名次）"));
    auto placed = [](const QList<PlacedStudent> &list) {
        QStringList t;
        for (const PlacedStudent &p : list)
            t << QStringLiteral("%1（第 %2 名）").arg(p.name).arg(p.totalRank);
        return t;
    };
    b.items(QStringLiteral("尖子生"), placed(r.top), ItemsPerRowNames, 3);
    b.add({QString(), QStringLiteral("年级前 %1 名（年级参考人数的 10%），本班 %2 人").arg(r.topCut).arg(r.top.size())});
    b.items(QStringLiteral("学困生"), placed(r.bottom), ItemsPerRowNames, 3);
    b.add({QString(), QStringLiteral("年级后 %1 名（年级参考人数的 10%），本班 %2 人").arg(r.bottomCut).arg(r.bottom.size())});
    QStringList critical;
    for (const CriticalStudent &c : r.critical)
        critical << (c.weakSubject.isEmpty()
                         ? QStringLiteral("%1 第 %2 名（各科不低于总分名次）").arg(c.name).arg(c.totalRank)
                         : QStringLiteral("%1 第 %2 名（%3：年级第 %4 名）").arg(c.name).arg(c.totalRank).arg(c.weakSubject).arg(c.weakRank));
    // 临界 items are longer, so they go two to a row with more rows allowed.
    b.items(QStringLiteral("临界生"), critical, 2, 10);
    b.add({QString(), QStringLiteral("临界线年级第 %1 名，上下 %2 名（第 %3～%4 名），本班 %5 人；括号内为最拖后腿的学科")
                          .arg(options.criticalRank)
                          .arg(options.criticalBand)
                          .arg(std::max(1, options.criticalRank - options.criticalBand))
                          .arg(options.criticalRank + options.criticalBand)
                          .arg(r.critical.size())});
    b.add({});

    b.heading(QStringLiteral("四、偏科（某科年级名次比总分年级名次落后 %1 名及以上）").arg(options.lopsidedGap));
    QStringList lopsided;
    for (const LopsidedSubject &l : r.lopsided)
        lopsided << QStringLiteral("%1：%2（年级第 %3 名，总分年级第 %4 名）").arg(l.name, l.subject).arg(l.subjectRank).arg(l.totalRank);
    b.items(QStringLiteral("偏科"), lopsided, 2, 12);

    if (r.compared) {
        b.add({});
        b.heading(QStringLiteral("五、进退步（与“%1”比较，年级名次的变化）").arg(comparedExam));
        auto moves = [](const QList<Move> &list) {
            QStringList t;
            for (const Move &m : list)
                t << QStringLiteral("%1（%2%3）").arg(m.name, m.places > 0 ? QStringLiteral("+") : QString()).arg(m.places);
            return t;
        };
        // One row of five fits the at most five rises or falls that compareWithExam keeps.
        b.items(QStringLiteral("进步最大"), moves(r.rises), 5, 1);
        b.items(QStringLiteral("退步最大"), moves(r.falls), 5, 1);
        b.trendHeader = b.row();
        CellRow head{QStringLiteral("班级平均分")}, then{QStringLiteral("对比考试")}, now{QStringLiteral("本次")},
            change{QStringLiteral("变化")};
        for (const SubjectTrend &t : r.trends) {
            head << t.subject;
            then << (t.before ? QVariant(*t.before) : QVariant());
            now << (t.now ? QVariant(*t.now) : QVariant());
            // The change needs both averages; otherwise the cell stays blank.
            change << (t.before && t.now ? QVariant(*t.now - *t.before) : QVariant());
        }
        b.add(head);
        b.add(then);
        b.add(now);
        b.add(change);
    }
    // The count is written after every row is added, into P of the title row; usedBlocks reads it
    // back to know which classes the sheet holds and how tall each block is.
    b.table[0][UsedRowsColumn] = double(b.table.size());
    return b;
}

// Styles only the printed columns A:N of the rows the block uses, at the rows layoutBlock
// recorded.
void formatBlock(Worksheet &sheet, const Block &b, const ClassReport &r)
{
    const int last = b.top + int(b.table.size()) - 1;
    setFontSize(sheet.range(rows(QStringLiteral("A"), b.top, PrintedLast, last)), 9);
    setFontSize(sheet.range(QStringLiteral("A%1").arg(b.top)), 12);
    setBoldText(sheet.range(QStringLiteral("A%1").arg(b.top)));
    for (int h : b.headingRows)
        setBoldText(sheet.range(QStringLiteral("A%1").arg(h)));
    const Range subjects = sheet.range(rows(QStringLiteral("A"), b.subjectHeader, PrintedLast, b.subjectLast));
    setThinGrid(subjects);
    setCentred(subjects);
    setBoldText(sheet.range(rows(QStringLiteral("A"), b.subjectHeader, PrintedLast, b.subjectHeader)));
    const int firstValue = b.subjectHeader + 1;
    // C:E are the class average, grade average and difference, G is the deviation, and J:N are the
    // five rates.
    setNumberFormatCode(sheet.range(rows(QStringLiteral("C"), firstValue, QStringLiteral("E"), b.subjectLast)),
                        QStringLiteral("0.00"));
    setNumberFormatCode(sheet.range(rows(QStringLiteral("G"), firstValue, QStringLiteral("G"), b.subjectLast)),
                        QStringLiteral("0.00"));
    setNumberFormatCode(sheet.range(rows(QStringLiteral("J"), firstValue, PrintedLast, b.subjectLast)),
                        QStringLiteral("0.0%"));
    // The band table spans A:K (the label column plus ten bands) over its three rows.
    const Range bands = sheet.range(rows(QStringLiteral("A"), b.bandHeader, QStringLiteral("K"), b.bandHeader + 2));
    setThinGrid(bands);
    setCentred(bands);
    setNumberFormatCode(sheet.range(rows(QStringLiteral("B"), b.bandHeader + 1, QStringLiteral("K"), b.bandHeader + 2)),
                        QStringLiteral("0.0%"));
    // trendHeader stays 0 unless a comparison was laid out, since block rows start at 1.
    if (b.trendHeader > 0) {
        // One label column plus one per trend: six trends give columns A:G.
        const QString lastTrend = columnLetters(int(r.trends.size()) + 1);
        const Range trend = sheet.range(rows(QStringLiteral("A"), b.trendHeader, lastTrend, b.trendHeader + 3));
        setThinGrid(trend);
        setCentred(trend);
        setNumberFormatCode(sheet.range(rows(QStringLiteral("B"), b.trendHeader + 1, lastTrend, b.trendHeader + 3)),
                            QStringLiteral("0.00"));
    }
    const QString className = classSheetName(r.classNumber);
    const int half = b.chartFirst;
    // The band chart takes its data from the band table and sits over A:G of the reserved rows.
    // The averages' chart reads the P table and sits over H:N, and both start at the same row.
    addBarChart(sheet, className + QStringLiteral("总分分数段"),
                rows(QStringLiteral("A"), b.bandHeader, QStringLiteral("K"), b.bandHeader + 2),
                rows(QStringLiteral("A"), half, QStringLiteral("G"), b.chartLast),
                QStringLiteral("%1总分分数段（占参考人数）").arg(className));
    if (b.subjectChart)
        addBarChart(sheet, className + QStringLiteral("学科平均分"),
                    rows(QStringLiteral("P"), b.chartFirst, columnLetters(ChartTableColumn + int(r.subjects.size())),
                         b.chartFirst + 2),
                    rows(QStringLiteral("H"), half, PrintedLast, b.chartLast),
                    QStringLiteral("%1与年级各科平均分").arg(className));
}

// The sheet, made on first use: behind the last sheet, every row one
// height, A4 portrait one page wide.
Worksheet reportSheet(Workbook &wb)
{
    // An existing sheet is unprotected first so the writes can go in, and it keeps the heights set
    // when it was made.
    if (wb.hasSheet(ReportSheet)) {
        Worksheet sheet = wb.sheets(ReportSheet);
        if (sheet.isProtected())
            sheet.unprotect();
        return sheet;
    }
    Worksheet sheet = appendSheet(wb, ReportSheet);
    // Heights for all MaxClasses blocks are set up front, so a class written later finds its rows
    // already sized.
    setRowHeights(sheet.range(QStringLiteral("A1:A%1").arg(MaxClasses * ReportBlockRows)), RowHeight);
    for (int k = 1; k <= MaxClasses; ++k)  // every block's title row, written or not
        setRowHeights(sheet.range(QStringLiteral("A%1").arg(blockTop(k))), TitleRowHeight);
    setColumnWidth(sheet.columns(QStringLiteral("A")), FirstColumnWidth);
    setColumnWidth(sheet.columns(QStringLiteral("B:%1").arg(PrintedLast)), ColumnWidth);
    return sheet;
}

// Rows used by each class's block, read from column P in one call.
QMap<int, int> usedBlocks(const Worksheet &sheet)
{
    // Reads column P for every block's rows at once and keeps the count found on each class's
    // title row.
    QMap<int, int> used;
    const CellTable marks = sheet.range(rows(QStringLiteral("P"), 1, QStringLiteral("P"), MaxClasses * ReportBlockRows)).values();
    for (int k = 1; k <= MaxClasses; ++k) {
        const auto n = history::numberIn(marks.value(blockTop(k) - 1).value(0));
        // Only counts from 1 to ReportBlockRows are taken; a blank title row or any other value
        // means no block for that class.
        if (n && *n >= 1 && *n <= ReportBlockRows)
            used[k] = int(*n);
    }
    return used;
}

// The print size that fits the tallest of the shown classes on one page and
// every column across it.
int zoomFor(const QMap<int, int> &blocks, const QList<int> &shown)
{
    // Sizes are in 1/100 mm: A4 is 21000 × 29700, less PageMargin on each side.
    constexpr int printableWidth = 21000 - 2 * PageMargin, printableHeight = 29700 - 2 * PageMargin;
    // Column A plus B:N: 2100 + 13 × 1750 = 24850.
    constexpr int width = FirstColumnWidth + 13 * ColumnWidth;
    int zoom = printableWidth * 97 / width;  // a little room: Calc adds the grid to the widths
    for (int k : shown)
        if (blocks.contains(k))
            zoom = std::min(zoom, printableHeight * 97 / (TitleRowHeight + (blocks[k] - 1) * RowHeight));
    return std::max(zoom, 10);
}

// Gives one range per class in `classes` that has a block, in the given order; classes without a
// block are skipped.
QStringList printRangesOf(const QMap<int, int> &blocks, const QList<int> &classes)
{
    QStringList ranges;
    for (int k : classes)
        if (blocks.contains(k))
            ranges << rows(QStringLiteral("A"), blockTop(k), PrintedLast, blockTop(k) + blocks[k] - 1);
    return ranges;
}

}  // namespace

// Classes here are those whose sheet exists by name, up to the stored count and MaxClasses.
// gradeExaminees is the number of results currentResults gives, used for the dialog's defaults.
ReportChoices Read_Report_Choices(const Workbook &wb)
{
    ReportChoices c;
    const int count = storedClassCount(wb, QStringLiteral("无法分析"));
    const QStringList sheets = wb.sheetNames();
    for (int k = 1; k <= std::min(count, MaxClasses); ++k)
        if (sheets.contains(classSheetName(k)))
            c.classes << k;
    c.exams = history::archivedExams(wb);
    c.gradeExaminees = int(history::currentResults(wb).size());
    return c;
}

// Every refusal comes before any change to the workbook, and all reports are computed before the
// sheet is written.
ReportOutcome Write_Class_Report(Workbook &wb, const ReportRequest &request, const QDateTime &madeAt)
{
    ReportOutcome out;
    const ReportOptions &o = request.options;
    // These are the same limits as the dialog's spin box minimums.
    if (o.criticalRank < 1 || o.criticalBand < 0 || o.lopsidedGap < 1) {
        out.outcome = ReportOutcome::BadOptions;
        return out;
    }
    const GradeFacts g = readGrade(wb);
    if (g.classSheets.isEmpty()) {
        out.outcome = ReportOutcome::NoClassSheets;
        return out;
    }
    if (g.inputs.subjects.isEmpty() || g.inputs.fullTotal <= 0) {
        out.outcome = ReportOutcome::NoSubjects;
        return out;
    }
    // A single class must have its sheet. detail names that class, which makes reportMessage speak
    // of it rather than of all class sheets.
    QList<int> asked = request.classNumber ? QList<int>{*request.classNumber} : g.classSheets;
    if (request.classNumber && !g.classSheets.contains(*request.classNumber)) {
        out.outcome = ReportOutcome::NoClassSheets;
        out.detail = classSheetName(*request.classNumber);
        return out;
    }
    QList<int> withExaminees;
    // A class with no student in the grade's results goes to `skipped` and is named in the final
    // message; the request fails only when no asked class has one.
    for (int k : asked) {
        const bool any = std::any_of(g.inputs.grade.begin(), g.inputs.grade.end(),
                                     [&](const StudentResult &s) { return s.classNumber == k; });
        (any ? withExaminees : out.skipped) << k;
    }
    if (withExaminees.isEmpty()) {
        out.outcome = ReportOutcome::NoExaminees;
        out.detail = request.classNumber ? classSheetName(*request.classNumber) : QStringLiteral("全部班级");
        return out;
    }
    ArchivedExamMarks before;
    if (!request.exam.isEmpty()) {
        before = readArchivedExam(wb, request.exam);
        // Also reached when the archive sheet is missing or has no data rows, since
        // readArchivedExam then gives nothing.
        if (before.students.isEmpty()) {
            out.outcome = ReportOutcome::UnknownExam;
            out.detail = request.exam;
            return out;
        }
    }
    QList<ClassReport> reports;
    for (int k : withExaminees) {
        ClassReport r = analyseClass(g.inputs, k, o);
        if (!request.exam.isEmpty())
            compareWithExam(r, g.inputs, before.students, before.subjects);
        reports << r;
    }
    // teacherClass is empty when 写评语 shows no class, and then it matches no block.
    const auto [teacherClass, teacher] = shownTeacher(wb);

    out.backup = Prepare_Destructive_Command(wb, QStringLiteral("没有写入成绩分析"));
    ScreenHold hold(wb);
    Worksheet sheet = reportSheet(wb);
    for (const ClassReport &r : reports) {
        const Block b = layoutBlock(r, g, teacherClass == r.classNumber ? teacher : QString(), request.exam, o, madeAt);
        // The whole reserved height is cleared, charts and A:AB cells, so a shorter new block
        // leaves none of an older block's rows behind.
        const int bottom = b.top + ReportBlockRows - 1;
        removeChartsOfRows(sheet, b.top, bottom);
        clearArea(sheet.range(rows(QStringLiteral("A"), b.top, columnLetters(SheetColumns), bottom)));
        setValuesAsIs(sheet.range(rows(QStringLiteral("A"), b.top, columnLetters(SheetColumns),
                                       b.top + int(b.table.size()) - 1)),
                      b.table);
        formatBlock(sheet, b, r);
        out.written << r.classNumber;
    }
    // Re-read from the sheet, so the print ranges and zoom cover every block on it, including
    // classes written by earlier runs.
    const QMap<int, int> blocks = usedBlocks(sheet);
    setPrintRanges(sheet, printRangesOf(blocks, blocks.keys()));
    setPageZoom(wb, sheet, zoomFor(blocks, blocks.keys()));
    sheet.select();
    // out.written holds at least one class here, because withExaminees was not empty.
    sheet.range(QStringLiteral("A%1").arg(blockTop(out.written.first()))).select();
    wb.save();
    return out;
}

// Every outcome but Written returns its own text; Written falls out of the switch to list the
// written classes and any skipped ones.
QString reportMessage(const ReportOutcome &o)
{
    switch (o.outcome) {
    case ReportOutcome::BadOptions:
        return QStringLiteral("临界名次和偏科名次差至少为 1，上下浮动不能为负数。");
    case ReportOutcome::NoClassSheets:
        // An empty detail means there is no class sheet at all; otherwise the detail names the
        // missing one.
        return o.detail.isEmpty()
                   ? QStringLiteral("还没有班级工作表，无法分析。\n\n请先用“工具”→“设置”生成班级。")
                   : QStringLiteral("工作簿中没有“%1”工作表，无法分析。").arg(o.detail);
    case ReportOutcome::NoExaminees:
        return QStringLiteral("%1没有一名学生有总分，无法分析。\n\n请先在班级表中输入成绩。").arg(o.detail);
    case ReportOutcome::UnknownExam:
        return QStringLiteral("“%1”中没有名为“%2”的考试。").arg(history::ArchiveSheet, o.detail);
    case ReportOutcome::NoSubjects:
        return QStringLiteral("“%1”中没有满分大于 0 的科目，无法分析。\n\n请先用“工具”→“设置”填写各科满分。").arg(MainSheet);
    case ReportOutcome::Written:
        break;
    }
    QStringList names;
    for (int k : o.written)
        names << classSheetName(k);
    QString text = QStringLiteral("已写入“%1”表：%2，每班一页，工作簿已保存。").arg(ReportSheet, names.join(QStringLiteral("、")));
    if (!o.skipped.isEmpty()) {
        QStringList skipped;
        for (int k : o.skipped)
            skipped << classSheetName(k);
        text += QStringLiteral("\n\n以下班级没有学生有总分，没有分析：%1").arg(skipped.join(QStringLiteral("、")));
    }
    return text;
}

QList<int> reportedClasses(const Workbook &wb)
{
    if (!wb.hasSheet(ReportSheet))
        return {};
    // QMap keys come in ascending order, so the class numbers are sorted.
    return usedBlocks(wb.sheets(ReportSheet)).keys();
}

QString classReportPdfName(const QString &classLabel, const QString &exam)
{
    // The exam part made safe as the report cards' PDF makes it.
    const QString prefix = QStringLiteral("成绩单-1班-"), cards = reportCardPdfName(1, exam);
    // The class-1 card name is cut at the prefix's length and the rest appended, so this name ends
    // the way the card PDF's name does for the same exam.
    return QStringLiteral("成绩分析-%1-%2").arg(classLabel, cards.mid(prefix.size()));
}

// Prints the blocks already on the sheet, one page per class; it does not recompute the analysis.
ReportPdf Export_Class_Report_Pdf(Workbook &wb, std::optional<int> classNumber, const QString &folderChosen)
{
    ReportPdf pdf;
    if (!wb.hasSheet(ReportSheet)) {
        pdf.refusal = QStringLiteral("还没有“%1”表：请先点“分析”。").arg(ReportSheet);
        return pdf;
    }
    Worksheet sheet = wb.sheets(ReportSheet);
    const QMap<int, int> blocks = usedBlocks(sheet);
    const QList<int> classes = classNumber ? QList<int>{*classNumber} : blocks.keys();
    // A chosen class needs its block; with no class chosen, at least one block must exist.
    if (classes.isEmpty() || (classNumber && !blocks.contains(*classNumber))) {
        pdf.refusal = QStringLiteral("“%1”表中还没有%2的分析：请先点“分析”。")
                          .arg(ReportSheet, classNumber ? classSheetName(*classNumber) : QStringLiteral("任何班级"));
        return pdf;
    }
    // With no folder chosen, the file goes beside the workbook.
    const QString folder = folderChosen.isEmpty() ? QFileInfo(wb.path()).absolutePath() : folderChosen;
    const QString exam = cellText(wb.sheets(MainSheet).range(ExamCell).value());
    const QString label = classNumber ? classSheetName(*classNumber) : QStringLiteral("全部班级");
    const QString path = QDir(folder).filePath(classReportPdfName(label, exam));
    // Checked before any change to the print set-up, so a refusal leaves the sheet as it was.
    if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) {
        pdf.refusal = QStringLiteral("无法写入文件“%1”：没有在文件夹“%2”里写文件的权限。").arg(path, folder);
        return pdf;
    }
    const bool wasSaved = wb.saved();
    // Printing every block needs no change, because Write_Class_Report leaves the print set-up
    // covering all blocks.
    const bool allShown = classes == blocks.keys();
    auto printing = [&](const QList<int> &shown) {
        setPrintRanges(sheet, printRangesOf(blocks, shown));
        setPageZoom(wb, sheet, zoomFor(blocks, shown));
    };
    // A subset narrows the print ranges and zoom to the chosen classes for this export only.
    if (!allShown)
        printing(classes);
    try {
        exportSheetPdf(wb, sheet, path);
    } catch (...) {
        // The full set-up goes back before the error is passed on.
        if (!allShown)
            printing(blocks.keys());
        throw;
    }
    if (!allShown)
        printing(blocks.keys());
    // The print set-up is as it was: a saved workbook stays saved, without
    // the cost of saving it again.
    if (wasSaved && !allShown)
        markUnchanged(wb);
    pdf.path = path;
    // Each class prints as one page, since zoomFor fits each shown block on a page.
    pdf.pages = int(classes.size());
    return pdf;
}

}  // namespace quorvane::report
