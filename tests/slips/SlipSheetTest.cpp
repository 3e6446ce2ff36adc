// The sheet "成绩条" and the students' PDFs on a real workbook: two linked
// classes with 语文 and 数学 in use, checked on the saved file and on the
// pages Calc prints.

#include "../history/HistoryWorkbook.h"
#include "ArchiveExam.h"
#include "Printing.h"
#include "SlipSheet.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace quorvane::slips {
namespace {

using namespace layout;
using test::Pupil;

// Pages of a PDF as pdfinfo counts them; -1 when it cannot say.
int pdfPages(const QString &path)
{
    // pdfinfo is run as a separate program and given up to 30 seconds. If it is missing or prints
    // no "Pages:" line, the match fails and the result is -1, so the page checks fail rather than
    // pass.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Class 1: `count` students with marks (students 3 … count − 1 after the first four); 王五 (no marks) after the first two;
// 李四 absent from 数学; 张三 and 赵六 tied. Class 2: three students.
QList<Pupil> pupils(int count)
{
    // 李四's number is the text "007", so the sheet has to keep the leading zeros. "../孙八" and "=周九"
    // test how names that look like a path or a formula come out in the sheet and in PDF file
    // names.
    QList<Pupil> list = {
        {1, 101, QStringLiteral("张三"), 90, 90},  {1, QStringLiteral("007"), QStringLiteral("李四"), 80, {}},
        {1, 103, QStringLiteral("王五"), {}, {}},  {1, 104, QStringLiteral("赵六"), 95, 85},
        {2, 201, QStringLiteral("钱七"), 85, 85},  {2, 202, QStringLiteral("../孙八"), 70, 60},
        {2, 203, QStringLiteral("=周九"), 66, 77},
    };
    // Students are added from i = 3 up to count − 1. So pupils(30) gives class 1 four named
    // entries plus 27 more: 31 in all, of which 30 have marks. pupils(5) adds only 学生3 and 学生4.
    for (int i = 3; i < count; ++i)
        list << Pupil{1, 1000 + i, QStringLiteral("学生%1").arg(i), 50 + i, 40 + i};
    return list;
}

class SlipSheet : public test::WorkbookTest {
protected:
    void SetUp() override
    {
        WorkbookTest::SetUp();
        // The four cells d31:d34 are set to 0 next; the tests then expect only 语文 and 数学 on the
        // slips.
        test::setUpClasses(app(), workbook(), 2);
        // Only 语文 and 数学 in use.
        workbook().sheets(MainSheet).range(QStringLiteral("d31:d34")).setValues({{0}, {0}, {0}, {0}});
        test::typeMarks(workbook(), 2, pupils(30));
        // Saving here means a test that checks saved() sees only what its own calls left unsaved.
        workbook().save();
    }
    int backups() const
    {
        // Counts the files in the "backups" folder beside the workbook. If that folder does not
        // exist, the list is empty and the count is 0.
        return int(QDir(QFileInfo(path()).dir().filePath(QStringLiteral("backups"))).entryList(QDir::Files).size());
    }
};

TEST_F(SlipSheet, SlipsOfAClassWithAnAbsentMarkAStudentWithoutMarksAndATie)
{
    const SlipSet set = Read_Slips(workbook());
    EXPECT_EQ(set.exam, DefaultExam);
    ASSERT_EQ(set.subjects.size(), 2);
    const ClassSlips *c = set.classSlips(1);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->students.size(), 30);
    // 王五 has no marks, so he is named in leftOut instead of getting a slip. 赵六 therefore moves up
    // to index 2.
    EXPECT_EQ(c->leftOut, QStringList{QStringLiteral("王五")});
    // marks[1] is the second subject, 数学, for 李四, who has no mark there.
    EXPECT_EQ(markText(c->students[1].result.marks[1]), QStringLiteral("缺考"));
    EXPECT_EQ(c->students[0].result.classRank, c->students[2].result.classRank);  // 张三 and 赵六: 180 each
    EXPECT_EQ(c->students[0].result.gradeRank, c->students[2].result.gradeRank);
}

TEST_F(SlipSheet, SheetRowsAndPageBreaksOnTheSavedWorkbook)
{
    const SlipSet set = Read_Slips(workbook());
    const SlipColumns columns{true, true, false, true};
    const SheetReport r = Write_Slip_Sheet(workbook(), set, {}, columns);
    ASSERT_EQ(r.outcome, SheetReport::Written);
    // 30 slips for class 1 plus 3 for class 2 makes 33.
    EXPECT_EQ(r.slips, 33);
    EXPECT_EQ(r.leftOut, QStringList{QStringLiteral("1班 王五")});
    EXPECT_TRUE(QFileInfo::exists(r.backup));
    EXPECT_EQ(backups(), 1);
    EXPECT_TRUE(workbook().saved());
    EXPECT_EQ(workbook().sheetNames().last(), SlipSheetName);

    // Reopening from disk makes the checks below read the saved file, not Calc's memory.
    reload();
    Worksheet sheet = workbook().sheets(SlipSheetName);
    const int perPage = slipsPerPage(3);  // header, student, reference
    // This is a ceiling division: for example, 8 slips per page would give (30 + 7) / 8 = 4 pages.
    // Each page repeats the title row, so class 1 takes one row per page plus 5 rows per slip, and
    // class 2 takes 1 + 15 rows.
    const int pages1 = (30 + perPage - 1) / perPage;
    const int rows1 = pages1 + 30 * 5, rows2 = 1 + 3 * 5;
    ASSERT_EQ(sheet.lastUsedRow(), rows1 + rows2 - 1);  // the last cut row has its dashed line; the row after is blank
    const CellTable top = sheet.range(QStringLiteral("A1:H7")).values();
    EXPECT_EQ(top[0][0], QVariant(QStringLiteral("溪桥中学 初三 期中考试 1班 成绩条")));
    EXPECT_EQ(top[1], (CellRow{QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("语文"), QStringLiteral("数学"),
                               QStringLiteral("总分"), QStringLiteral("班级名次"), QStringLiteral("年级名次"), QVariant()}));
    EXPECT_EQ(top[2], (CellRow{101.0, QStringLiteral("张三"), 90.0, 90.0, 180.0, 1.0, 1.0, QVariant()}));
    EXPECT_EQ(top[3][1], QVariant(QStringLiteral("平均/最高")));
    // Rows 5 and 6 read back empty. The cut line is formatting only, and the next slip's header
    // starts in row 7.
    EXPECT_EQ(top[4], CellRow(8));  // the cut row
    EXPECT_EQ(top[5], CellRow(8));
    EXPECT_EQ(top[6][0], QVariant(QStringLiteral("学号")));
    EXPECT_EQ(sheet.range(QStringLiteral("A8:D8")).values()[0],
              (CellRow{QStringLiteral("007"), QStringLiteral("李四"), 80.0, QStringLiteral("缺考")}));

    // Breaks exactly at the title rows, and Calc prints one page per title: no slip runs across a page end.
    QList<int> titles;
    // The titles list collects the 1-based row numbers of the rows whose column A ends in 成绩条.
    const CellTable columnA = sheet.range(QStringLiteral("A1:A%1").arg(sheet.lastUsedRow())).values();
    for (int i = 0; i < columnA.size(); ++i)
        if (cellText(columnA[i][0]).endsWith(QStringLiteral("成绩条")))
            titles << i + 1;
    // Class 1 has one title per page, and class 2 adds one more.
    EXPECT_EQ(titles.size(), pages1 + 1);
    // The first title needs no break before it. Every later title should have one.
    EXPECT_EQ(rowBreaks(sheet), titles.mid(1));
    const QString pdf = QFileInfo(path()).dir().filePath(QStringLiteral("sheet.pdf"));
    exportSheetPdf(workbook(), sheet, pdf);
    EXPECT_EQ(pdfPages(pdf), titles.size());
}

TEST_F(SlipSheet, RewritingOneClassKeepsTheOthersInOrder)
{
    // Class 2 is written first and then class 1, yet the sheet is expected to put 1班 above 2班.
    SlipSet set = Read_Slips(workbook());
    ASSERT_EQ(Write_Slip_Sheet(workbook(), set, {2}, {}).outcome, SheetReport::Written);
    ASSERT_EQ(Write_Slip_Sheet(workbook(), set, {1}, {}).outcome, SheetReport::Written);
    // Class 1 shrinks to four students: class 2's block moves up behind it.
    test::typeMarks(workbook(), 2, pupils(5));
    set = Read_Slips(workbook());
    ASSERT_EQ(Write_Slip_Sheet(workbook(), set, {1}, {}).outcome, SheetReport::Written);
    reload();
    Worksheet sheet = workbook().sheets(SlipSheetName);
    const CellTable columnA = sheet.range(QStringLiteral("A1:B%1").arg(sheet.lastUsedRow())).values();
    QStringList titlesAndNames;
    for (const CellRow &row : columnA)
        if (cellText(row[0]).endsWith(QStringLiteral("成绩条")) || (!row[1].isNull() && row[1] != QStringLiteral("姓名")))
            titlesAndNames << cellText(row[0]).right(6) + u'|' + cellText(row[1]);
    EXPECT_EQ(titlesAndNames, (QStringList{QStringLiteral("1班 成绩条|"), QStringLiteral("101|张三"), QStringLiteral("007|李四"),
                                           QStringLiteral("104|赵六"), QStringLiteral("1003|学生3"), QStringLiteral("1004|学生4"),
                                           QStringLiteral("2班 成绩条|"), QStringLiteral("201|钱七"),
                                           QStringLiteral("202|../孙八"), QStringLiteral("203|=周九")}));
    // 1 + 5 * 4 + 1 = 22: the row after the title and five four-row slips, which is where 2班's
    // title begins.
    EXPECT_EQ(rowBreaks(sheet), QList<int>{1 + 5 * 4 + 1});
}

TEST_F(SlipSheet, ProgressAgainstAnArchivedExam)
{
    // The current marks from pupils(30) are archived under 月考 before they are changed.
    ASSERT_EQ(history::Archive_Exam(workbook(), QStringLiteral("月考"), QDate(2026, 9, 1), false).outcome,
              history::ArchiveReport::Archived);
    QList<Pupil> now = pupils(4);
    // 张三's total drops from 180 to 100. By grade rank, he goes from a shared first to fifth,
    // behind 赵六 180, 钱七 170, 周九 143 and 孙八 130, which matches 退步4名. 赵六 stays first.
    now[0].chinese = 10;  // 张三 falls behind 李四 (80) and 赵六
    test::typeMarks(workbook(), 2, now);
    const SlipSet set = Read_Slips(workbook(), QStringLiteral("月考"));
    const ClassSlips *c = set.classSlips(1);
    EXPECT_EQ(c->students[0].progress, QStringLiteral("退步4名"));
    EXPECT_EQ(c->students[2].progress, QStringLiteral("持平"));
}

TEST_F(SlipSheet, OnePdfPerStudentWithSafeNamesAndOnePageEach)
{
    const SlipSet set = Read_Slips(workbook());
    const QString base = QFileInfo(path()).dir().filePath(QStringLiteral("pdfs"));
    // Only class 2 is exported, so three files are expected.
    const PdfReport r = Export_Slip_Pdfs(workbook(), set, {2}, {true, false, false, true}, base);
    ASSERT_EQ(r.outcome, PdfReport::Written) << pdfMessage(r).toStdString();
    EXPECT_EQ(r.written, 3);
    const QDir folder(QDir(base).filePath(QStringLiteral("成绩条-2班-期中考试")));
    EXPECT_EQ(r.folders, QStringList{folder.path()});
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    // In the file name, "../" becomes "_" and "=" is kept. entryList sorts the names.
    EXPECT_EQ(files, (QStringList{QStringLiteral("201-钱七.pdf"), QStringLiteral("202-_孙八.pdf"), QStringLiteral("203-=周九.pdf")}));
    for (const QString &f : files)
        EXPECT_EQ(pdfPages(folder.filePath(f)), 1) << f.toStdString();
    EXPECT_TRUE(workbook().saved());
    // The export is expected to leave the workbook saved and the slip sheet with no print area.
    EXPECT_TRUE(printArea(workbook().sheets(SlipSheetName)).isEmpty());

    // 取消 after the first file: it stays, the rest are not made.
    int asked = 0;
    const QString other = QFileInfo(path()).dir().filePath(QStringLiteral("cancelled"));
    // The callback's first call returns false, because ++asked < 1 is 1 < 1. That call comes after
    // the first file, so one file is written and the export reports cancelled.
    const PdfReport cancelled = Export_Slip_Pdfs(workbook(), set, {2}, {}, other, [&](int, int) { return ++asked < 1; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.written, 1);
    EXPECT_EQ(QDir(QDir(other).filePath(QStringLiteral("成绩条-2班-期中考试"))).entryList(QDir::Files).size(), 1);
}

TEST_F(SlipSheet, NothingIsWrittenWithoutStudents)
{
    // Typing an empty list leaves no student with marks.
    test::typeMarks(workbook(), 2, {});
    const SlipSet set = Read_Slips(workbook());
    EXPECT_EQ(Write_Slip_Sheet(workbook(), set, {}, {}).outcome, SheetReport::NoStudents);
    EXPECT_EQ(Export_Slip_Pdfs(workbook(), set, {}, {}, path()).outcome, PdfReport::NoStudents);
    EXPECT_FALSE(workbook().hasSheet(SlipSheetName));
    // No students means no sheet and no backup is made.
    EXPECT_EQ(backups(), 0);
}

}  // namespace
}  // namespace quorvane::slips
