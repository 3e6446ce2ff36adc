/*
 * Writes each chosen class's slips onto the 成绩条 sheet as one block of rows per class, and can then
 * export one PDF per slip from that sheet. Write_Slip_Sheet first finds the blocks already on the
 * sheet from the title rows in column A. For each chosen class it deletes the old block, builds
 * the new rows with buildBlock and inserts them before the first block of a larger class. After
 * every insertion or deletion, shift moves the stored row numbers of the other blocks to match the
 * sheet. The areas to format are collected during the writes and formatted at the end, then a page
 * break goes at every title row. Export_Slip_Pdfs writes the sheet, then points the print area at
 * each slip in turn; PrintBack clears the print area again however the export ends.
 */
#include "SlipSheet.h"

#include "AreaFormats.h"
#include "Backup.h"
#include "Layout.h"
#include "Printing.h"
#include "SheetTools.h"
#include "SlipFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace quorvane::slips {

using layout::classSheetName;

namespace {

// A title row names its class: how the blocks already on the sheet are found.
const QRegularExpression titlePattern(QStringLiteral("\\s(\\d{1,2})班 成绩条$"));
// The cleared area always reaches this column, whatever the current width. That way, cells left by
// an earlier slip with more columns cannot linger beside a narrower one.
constexpr int ClearedColumns = 2 + layout::SubjectCount + 4;  // A:R, the widest slip

// The printable height of an A4 page with 10 mm margins, less a twentieth
// for Calc's rounding, in 1/100 mm.
constexpr int PageHeight = 29700 - 2 * 1000 - 1400;

struct Block {
    int classNumber = 0;
    int first = 0, last = 0;  // 1-based rows
    QList<int> titles;        // 1-based rows
};

// A title opens a new block only when its class differs from the previous title's, so a class's
// consecutive pages join into one block. A block ends on the row before the next class's title;
// the last block ends on the last row read. Example: titles on rows 1 and 42 for class 3, a title
// on row 51 for class 5, and 100 rows read give class 3 rows 1–50 and class 5 rows 51–100.
QList<Block> blocksOn(const CellTable &columnA)
{
    QList<Block> blocks;
    for (int i = 0; i < columnA.size(); ++i) {
        const auto m = titlePattern.match(cellText(columnA[i].value(0)));
        if (!m.hasMatch())
            continue;
        const int k = m.captured(1).toInt();
        if (blocks.isEmpty() || blocks.last().classNumber != k) {
            if (!blocks.isEmpty())
                blocks.last().last = i;
            blocks << Block{k, i + 1, 0, {}};
        }
        blocks.last().titles << i + 1;
    }
    if (!blocks.isEmpty())
        blocks.last().last = int(columnA.size());
    return blocks;
}

// One class's rows as written, with where each kind of row stands (0-based
// from the block's first row).
struct BuiltBlock {
    CellTable rows;
    QList<int> titles, headers, cuts;
    QList<QPair<int, int>> slips;  // header … student or reference row
};

// Fills with empty cells up to width, so every row matches the header when the block is written as
// one range.
CellRow padded(CellRow row, int width)
{
    while (row.size() < width)
        row << QVariant();
    return row;
}

// Starts a page with a title row every perPage students. Each slip is the header, the student's
// row and the optional reference row, then two blank rows; the first blank row is recorded as the
// cut row. Without a reference row ten slips fit a page. Twelve students then give a title, forty
// slip rows, a second title at offset 41 and eight more rows: 50 rows in all.
BuiltBlock buildBlock(const SlipSet &set, const ClassSlips &cls, const SlipColumns &columns)
{
    BuiltBlock b;
    const QStringList headers = slipHeaders(set, columns);
    const int width = int(headers.size());
    CellRow header;
    for (const QString &h : headers)
        header << h;
    const int perPage = slipsPerPage(2 + columns.reference);
    // The reference row depends only on the class, so it is built once and repeated under every
    // slip.
    const CellRow reference = columns.reference ? referenceRow(set, cls, columns) : CellRow();
    for (int i = 0; i < cls.students.size(); ++i) {
        if (i % perPage == 0) {
            b.titles << int(b.rows.size());
            b.rows << padded({slipTitle(set, cls.classNumber)}, width);
        }
        const int first = int(b.rows.size());
        b.headers << first;
        b.rows << header << slipRow(set, cls, cls.students[i], columns);
        if (columns.reference)
            b.rows << reference;
        b.slips << qMakePair(first, int(b.rows.size()) - 1);
        b.cuts << int(b.rows.size());
        b.rows << padded({}, width);
        b.rows << padded({}, width);
    }
    return b;
}

// Offsets are 0-based within the block and at is the block's 1-based first row, so at - 1 + r is
// the 0-based sheet row. Each area spans column 0 to lastColumn, which is 0 for titles.
QList<CellArea> rowAreas(const QList<int> &rows, int at, int lastColumn)
{
    QList<CellArea> areas;
    for (int r : rows)
        areas << CellArea{at - 1 + r, 0, at - 1 + r, lastColumn};
    return areas;
}

QVariant number(std::optional<double> v) { return v ? QVariant(*v) : QVariant(); }

QString pair(std::optional<double> average, std::optional<double> best)
{
    if (!average && !best)
        return {};
    return numberText(average) + u'/' + numberText(best);
}

// Keeps the set's class order and drops requested numbers that are not in the set. An empty
// request takes every class.
QList<int> chosenClasses(const SlipSet &set, const QList<int> &classes)
{
    QList<int> chosen;
    for (const ClassSlips &c : set.classes)
        if (classes.isEmpty() || classes.contains(c.classNumber))
            chosen << c.classNumber;
    return chosen;
}

}  // namespace

QStringList slipHeaders(const SlipSet &set, const SlipColumns &columns)
{
    QStringList h{QStringLiteral("学号"), QStringLiteral("姓名")};
    for (const Subject &s : set.subjects)
        h << s.name;
    h << QStringLiteral("总分");
    if (columns.classRank)
        h << QStringLiteral("班级名次");
    if (columns.gradeRank)
        h << QStringLiteral("年级名次");
    if (columns.progress)
        h << QStringLiteral("进退步");
    return h;
}

CellRow slipRow(const SlipSet &set, const ClassSlips &, const SlipStudent &student, const SlipColumns &columns)
{
    const history::StudentResult &r = student.result;
    CellRow row{r.studentId, r.name};
    for (const Subject &s : set.subjects) {
        // slot is 1-based, hence the - 1. A mark that history::numberIn rejects is shown as 缺考.
        const QVariant &mark = r.marks[s.slot - 1];
        row << (history::numberIn(mark) ? mark : QVariant(QStringLiteral("缺考")));
    }
    row << number(r.total);
    if (columns.classRank)
        row << number(r.classRank);
    if (columns.gradeRank)
        row << number(r.gradeRank);
    if (columns.progress)
        row << (student.progress.isEmpty() ? QStringLiteral("—") : student.progress);
    return row;
}

CellRow referenceRow(const SlipSet &set, const ClassSlips &cls, const SlipColumns &columns)
{
    // The 学号 cell stays empty. The rank and progress columns after 总分 are left empty by the
    // padding.
    CellRow row{QVariant(), QStringLiteral("平均/最高")};
    for (const Subject &s : set.subjects)
        row << pair(cls.average[s.slot - 1], cls.best[s.slot - 1]);
    row << pair(cls.averageTotal, cls.bestTotal);
    return padded(row, int(slipHeaders(set, columns).size()));
}

QString slipTitle(const SlipSet &set, int classNumber)
{
    QStringList parts;
    for (const QString &p : {set.school, set.grade, set.exam})
        if (!p.isEmpty())
            parts << p;
    // The title ends with the class sheet name and 成绩条. titlePattern reads the class number back
    // from that ending when the sheet is next written.
    parts << classSheetName(classNumber) << QStringLiteral("成绩条");
    return parts.join(u' ');
}

// One row height goes to the title. Each slip takes its own rows plus the cut row and the blank
// row. With PageHeight 26300, two-row slips give (26300 - 620) / (4 × 620) = 10 per page, and
// three-row slips give 25680 / 3100 = 8.
int slipsPerPage(int rowsPerSlip)
{
    // With the cut row and the blank row after it.
    return std::max(1, (PageHeight - SlipRowHeight) / ((rowsPerSlip + 2) * SlipRowHeight));
}

SheetReport Write_Slip_Sheet(Workbook &wb, const SlipSet &set, const QList<int> &classes, const SlipColumns &columns)
{
    SheetReport report;
    const QList<int> chosen = chosenClasses(set, classes);
    for (int k : chosen) {
        const ClassSlips *c = set.classSlips(k);
        report.slips += int(c->students.size());
        for (const QString &name : c->leftOut)
            report.leftOut << classSheetName(k) + u' ' + name;
    }
    // Counting comes first, so an empty selection returns before any backup is made or the
    // workbook is changed.
    if (report.slips == 0) {
        report.outcome = SheetReport::NoStudents;
        return report;
    }
    report.backup = Prepare_Destructive_Command(wb, QStringLiteral("成绩条没有写入"));

    ScreenHold hold(wb, ScreenHold::HoldCalculation);
    const bool existed = wb.hasSheet(SlipSheetName);
    Worksheet sheet = existed ? wb.sheets(SlipSheetName) : appendSheet(wb, SlipSheetName);
    if (sheet.isProtected())
        sheet.unprotect();
    if (!existed) {
        // Page set-up while the sheet is empty: on a full sheet every change lays the pages out again.
        setColumnWidth(sheet.columns(QStringLiteral("A")), 2400);
        setColumnWidth(sheet.columns(QStringLiteral("B")), 2000);
        setColumnWidth(sheet.columns(QStringLiteral("C:R")), 1850);
        setPageOneWide(wb, sheet, false);
    }
    const int lastRow = lastUsedRow(sheet);
    QList<Block> blocks = blocksOn(lastRow > 0 ? sheet.range(QStringLiteral("A1:A%1").arg(lastRow)).values() : CellTable());
    // Every class there is written anew: start from an empty sheet rather
    // than take the blocks out one by one.
    if (lastRow > 0 && std::all_of(blocks.begin(), blocks.end(), [&](const Block &b) { return chosen.contains(b.classNumber); })) {
        // all_of is true on an empty list, so a used sheet without any recognised title row is
        // cleared as well.
        clearSheet(sheet);
        blocks.clear();
    }
    QList<CellArea> titleAreas, headerAreas, slipAreas, cutAreas;
    const int width = int(slipHeaders(set, columns).size());
    report.lastColumn = width;
    // Moves every block starting at or below from by by rows. It must follow each deleteRows and
    // insertRows, or the stored rows drift from the sheet's.
    auto shift = [&](int from, int by) {
        for (Block &b : blocks) {
            if (b.first < from)
                continue;
            b.first += by;
            b.last += by;
            for (int &t : b.titles)
                t += by;
        }
    };

    for (int k : chosen) {
        const ClassSlips &cls = *set.classSlips(k);
        if (auto old = std::find_if(blocks.begin(), blocks.end(), [&](const Block &b) { return b.classNumber == k; });
            old != blocks.end()) {
            // Example: a class-3 block on rows 51–100 gives count 50. After the deletion, a block
            // that began on row 101 begins on row 51.
            const int first = old->first, count = old->last - old->first + 1;
            blocks.erase(old);
            deleteRows(sheet, first, count);
            shift(first, -count);
        }
        if (cls.students.isEmpty())
            continue;  // its old slips are gone
        const BuiltBlock built = buildBlock(set, cls, columns);
        const int n = int(built.rows.size());
        // The new block goes in at the first row of the first block with a larger class number,
        // pushing that block and those after it down by n. Failing that, it follows the bottom
        // block, or starts at row 1 on an empty sheet.
        auto next = std::find_if(blocks.begin(), blocks.end(), [&](const Block &b) { return b.classNumber > k; });
        int at = 1;
        if (next != blocks.end()) {
            at = next->first;
            insertRows(sheet, at, n);
            shift(at, n);
        } else if (!blocks.isEmpty()) {
            at = blocks.last().last + 1;
        }
        Block block{k, at, at + n - 1, {}};
        for (int t : built.titles)
            block.titles << at + t;
        blocks << block;
        // Sorted by first row, so blocks.last() is the bottom block for the next append and the
        // page breaks come out in row order.
        std::sort(blocks.begin(), blocks.end(), [](const Block &a, const Block &b) { return a.first < b.first; });

        const QString area = QStringLiteral("A%1:%2%3").arg(at).arg(columnLetters(ClearedColumns)).arg(at + n - 1);
        clearEverything(sheet.range(area));
        setRowHeights(sheet.range(area), SlipRowHeight);
        setValuesAsIs(sheet.range(QStringLiteral("A%1:%2%3").arg(at).arg(columnLetters(width)).arg(at + n - 1)),
                      built.rows);
        ClassPlace place{k, at, {}};
        // built.slips holds one entry per student in order, so entry i is students[i]. SlipPlace
        // keeps a pointer into set, so the report's places are usable only while set lives.
        for (int i = 0; i < built.slips.size(); ++i) {
            const auto [first, last] = built.slips[i];
            slipAreas << CellArea{at - 1 + first, 0, at - 1 + last, width - 1};
            place.slips << SlipPlace{&cls.students[i], at + first, at + last};
        }
        titleAreas << rowAreas(built.titles, at, 0);
        headerAreas << rowAreas(built.headers, at, width - 1);
        cutAreas << rowAreas(built.cuts, at, width - 1);
        report.places << place;
    }
    // Formats last, each in one call for every class written: the blocks
    // above a class written later never move (they are of smaller classes).
    formatAreas(sheet, titleAreas, AreaFormat::Title);
    formatAreas(sheet, headerAreas, AreaFormat::Bold);
    formatAreas(sheet, headerAreas, AreaFormat::GreyFill);
    formatAreas(sheet, slipAreas, AreaFormat::ThinGrid);
    formatAreas(sheet, slipAreas, AreaFormat::Centred);
    formatAreas(sheet, cutAreas, AreaFormat::DashedBottom);

    // A new page at every title row: a slip never runs across a page end.
    QList<int> breaks;
    for (const Block &b : blocks)
        for (int t : b.titles)
            if (t > 1)
                breaks << t;
    setRowBreaks(sheet, breaks);
    // The print area and repeated title rows are cleared so the sheet prints whole;
    // Export_Slip_Pdfs sets them per slip.
    clearPrintArea(sheet);
    clearPrintTitleRows(sheet);
    sheet.select();
    // places is not empty here. report.slips > 0 means some chosen class has students, and each
    // such class adds a place.
    sheet.range(QStringLiteral("A%1").arg(report.places.first().titleRow)).select();
    wb.save();
    return report;
}

PdfReport Export_Slip_Pdfs(Workbook &wb, const SlipSet &set, const QList<int> &classes, const SlipColumns &columns,
                           const QString &baseFolder, const std::function<bool(int, int)> &progress)
{
    PdfReport report;
    for (int k : chosenClasses(set, classes))
        report.total += int(set.classSlips(k)->students.size());
    if (report.total == 0) {
        report.outcome = PdfReport::NoStudents;
        return report;
    }
    // The folder is created and checked before the sheet is written, so a refused folder leaves
    // the workbook untouched.
    const QDir base(baseFolder);
    if (!QDir().mkpath(baseFolder) || !QFileInfo(baseFolder).isWritable()) {
        report.outcome = PdfReport::FolderRefused;
        report.refusal = QStringLiteral("无法在文件夹“%1”里写文件：请检查文件夹是否存在、是否有写入权限。").arg(baseFolder);
        return report;
    }
    report.sheet = Write_Slip_Sheet(wb, set, classes, columns);
    Worksheet sheet = wb.sheets(SlipSheetName);
    const QString lastColumn = columnLetters(report.sheet.lastColumn);
    // The destructor runs on every return and on an exception. It swallows SpreadsheetError, so a
    // failure in the cleanup cannot escape a destructor during unwinding.
    struct PrintBack {  // the sheet prints as a whole again, however this ends
        Workbook &wb;
        Worksheet &sheet;
        ~PrintBack()
        {
            try {
                clearPrintArea(sheet);
                clearPrintTitleRows(sheet);
                wb.save();
            } catch (const SpreadsheetError &) {
            }
        }
    } printBack{wb, sheet};

    for (const ClassPlace &place : report.sheet.places) {
        const QString folder = base.filePath(slipFolderName(classSheetName(place.classNumber), set.exam));
        if (!QDir().mkpath(folder)) {
            report.outcome = PdfReport::FolderRefused;
            report.refusal = QStringLiteral("无法新建文件夹“%1”。").arg(folder);
            return report;
        }
        report.folders << folder;
        setPrintTitleRows(sheet, place.titleRow, place.titleRow);
        QSet<QString> used;
        for (const SlipPlace &slip : place.slips) {
            QString file = studentPdfName(slip.student->result.idKey(), slip.student->result.name);
            // A repeated name within the class gets a counter before the extension. A second
            // "2024031-张三.pdf" becomes "2024031-张三(2).pdf", a third gets "(3)".
            for (int n = 2; used.contains(file); ++n)
                file = studentPdfName(slip.student->result.idKey(), slip.student->result.name)
                           .replace(QStringLiteral(".pdf"), QStringLiteral("(%1).pdf").arg(n));
            used << file;
            setPrintArea(sheet, QStringLiteral("A%1:%2%3").arg(slip.firstRow).arg(lastColumn).arg(slip.lastRow));
            exportSheetPdf(wb, sheet, QDir(folder).filePath(file));
            ++report.written;
            if (progress && !progress(report.written, report.total)) {
                // Stopping after the last file is not counted as cancelled, since nothing was left
                // out.
                report.cancelled = report.written < report.total;
                return report;
            }
        }
    }
    return report;
}

QString sheetMessage(const SheetReport &r)
{
    if (r.outcome == SheetReport::NoStudents)
        return QStringLiteral("所选班级里没有有成绩的学生，没有成绩条可以生成。\n\n请先在班级表中输入成绩。");
    QString text = QStringLiteral("已在“%1”表写入 %2 张成绩条（%3 个班），工作簿已保存。")
                       .arg(SlipSheetName)
                       .arg(r.slips)
                       .arg(r.places.size());
    if (!r.leftOut.isEmpty())
        text += QStringLiteral("\n\n以下学生没有任何成绩，没有生成成绩条：%1").arg(r.leftOut.join(QStringLiteral("、")));
    return text;
}

QString pdfMessage(const PdfReport &r)
{
    switch (r.outcome) {
    case PdfReport::NoStudents:
        return sheetMessage(SheetReport{SheetReport::NoStudents});
    case PdfReport::FolderRefused:
        return r.refusal;
    case PdfReport::Written:
        break;
    }
    QString text = r.cancelled ? QStringLiteral("已取消：导出了 %1 / %2 个 PDF。").arg(r.written).arg(r.total)
                               : QStringLiteral("已为 %1 名学生各导出一个 PDF。").arg(r.written);
    text += QStringLiteral("\n\n保存在：\n%1").arg(r.folders.join(u'\n'));
    if (!r.sheet.leftOut.isEmpty())
        text += QStringLiteral("\n\n以下学生没有任何成绩，没有生成成绩条：%1").arg(r.sheet.leftOut.join(QStringLiteral("、")));
    return text;
}

}  // namespace quorvane::slips
