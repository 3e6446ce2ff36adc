// The template's own formulas: a small class typed into "1班" and what the
// spreadsheet computes from it, worked out here independently, before and
// after an .xls save and reload.

#include "Layout.h"
#include "SofficeFixture.h"
#include "UnoSession.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/TablePageBreakData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetPageBreak.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>

#include <cmath>
#include <optional>

using namespace quorvane;
using namespace quorvane::layout;
using quorvane::test::TestWorksheetPassword;
using quorvane::test::WorkbookTest;

namespace {

using Mark = std::optional<double>;

// One row of a class sheet as the tests type it. A missing mark is left as a blank cell, never
// written as 0.
struct Student {
    int row;          // on the class sheet
    QVariant number;  // 学号
    QString name;
    std::array<Mark, 3> marks;  // 语文, 数学, 外语 (full mark 100 each); others blank
};

// A blank mark, a full mark, a tie on the total (rows 3 and 8) and a named
// student without any mark (row 7).
const QList<Student> ClassOne = {
    {3, 101, QStringLiteral("张三"), {95, 100, 80}},
    {4, 102, QStringLiteral("李四"), {60, std::nullopt, 88}},
    {5, 103, QStringLiteral("王五"), {100, 75, 90}},
    {6, 104, QStringLiteral("赵六"), {std::nullopt, 55, 30}},
    {7, 105, QStringLiteral("钱七"), {std::nullopt, std::nullopt, std::nullopt}},
    {8, 106, QStringLiteral("孙八"), {95, 100, 80}},
};

void typeStudents(Worksheet sheet, int classNumber, const QList<Student> &students)
{
    for (const Student &s : students) {
        CellRow row{s.number, classNumber, s.name};
        sheet.range(QStringLiteral("B%1:D%1").arg(s.row)).setValues({row});
        CellRow marks;
        for (const Mark &m : s.marks)
            marks << (m ? QVariant(*m) : QVariant());
        sheet.range(QStringLiteral("G%1:I%1").arg(s.row)).setValues({marks});
    }
}

// Adds only the marks that are present. The result stays empty when every mark is blank, as for
// 钱七. For example, 李四 gets 60 + 88 = 148.
Mark total(const Student &s)
{
    // Starts empty so that a student with no marks has no total; value_or(0) applies only when the
    // first mark arrives.
    Mark sum;
    for (const Mark &m : s.marks)
        if (m)
            sum = sum.value_or(0) + *m;
    return sum;
}

// Rank among the given totals: 1 + how many are higher.
QVariant rankOf(Mark value, const QList<Mark> &all)
{
    // A blank total gets no rank and shows as an empty cell.
    if (!value)
        return {};
    int higher = 0;
    // A blank total never counts as higher. Equal totals share a rank: 张三 and 孙八 both have 275 and
    // both rank 1, then 王五 with 265 ranks 3.
    for (const Mark &m : all)
        higher += m && *m > *value;
    return double(1 + higher);
}

// Present marks compare as doubles, blank ones as invalid QVariants, matching how empty cells read
// back.
QVariant number(Mark m) { return m ? QVariant(*m) : QVariant(); }

// Rows 77–94 of a summary column, from the marks as the teacher sees them.
QList<QVariant> expectedSummary(const QList<Mark> &marks, double full)
{
    // Only present marks count. Blanks change neither the number of marks nor any share.
    QList<double> v;
    for (const Mark &m : marks)
        if (m)
            v << *m;
    // Eighteen invalid entries, one per row from 77 to 94. This whole blank column is returned
    // when there are no marks or no positive full mark.
    QList<QVariant> out(18);
    if (v.isEmpty() || full <= 0)
        return out;
    // The count is a double so that the shares below divide as fractions.
    const double n = v.size();
    // The largest and smallest mark start from the first present mark; by this point v is never
    // empty.
    double sum = 0, hi = v[0], lo = v[0];
    int pass = 0, excellent = 0, low = 0;
    std::array<int, 11> bands{};  // full, [90%,100%), … [0,10%)
    for (double x : v) {
        sum += x;
        hi = std::max(hi, x);
        lo = std::min(lo, x);
        // The thresholds are fractions of the full mark: pass at 60% or more, excellent at 90% or
        // more, low below 40%.
        pass += x / full >= 0.6;
        excellent += x / full >= 0.9;
        low += x / full < 0.4;
        // Chooses a band. With a full mark of 100: 100 goes to bands[0], 95 gives floor(9.5) = 9
        // and goes to bands[1], and 60 goes to bands[4]. A total of 275 out of 600 gives
        // floor(4.58) = 4 and goes to bands[6].
        const int tenth = x >= full ? 10 : int(std::floor(x * 10 / full));
        bands[10 - tenth] += 1;
    }
    // Entry r is row 77 + r. For the 语文 marks 95, 60, 100 and 95, this gives a count of 4, a mean
    // of 87.5, a high of 100, a low of 60, a pass share of 1, an excellent share of 0.75 and a low
    // share of 0.
    out[0] = n;
    out[1] = sum / n;
    out[2] = hi;
    out[3] = lo;
    out[4] = pass / n;
    out[5] = excellent / n;
    out[6] = low / n;
    for (int i = 0; i < 11; ++i)
        out[7 + i] = double(bands[i]);
    return out;
}

void expectSame(const QVariant &actual, const QVariant &expected, const QString &where)
{
    // Two doubles only need to agree within 1e-9, since a mean or a share may differ in its last
    // bits. Anything else, including a double against a blank, must match exactly, and the message
    // prints the actual value.
    if (expected.typeId() == QMetaType::Double && actual.typeId() == QMetaType::Double)
        EXPECT_NEAR(actual.toDouble(), expected.toDouble(), 1e-9) << where.toStdString();
    else
        EXPECT_EQ(actual, expected) << where.toStdString() << " is " << actual.toString().toStdString();
}

// Cells of the sheet whose formula ends in an error value.
QString errorCells(const Worksheet &sheet)
{
    // Queries the Calc sheet behind the Worksheet directly.
    uno::Reference<css::sheet::XCellRangesQuery> query(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    // Keeps only formula cells whose result is an error value, not cells that merely hold error
    // text.
    auto ranges = query->queryFormulaCells(css::sheet::FormulaResult::ERROR);
    // The addresses come back as one string, and the callers treat an empty string as a sheet with
    // no errors.
    return toQ(ranges->getRangeAddressesAsString());
}

void expectNoErrors(const Workbook &wb)
{
    // Goes through every sheet by name, so each failure names the sheet it was found on.
    for (const QString &name : wb.sheetNames())
        EXPECT_EQ(errorCells(wb.sheets(name)), QString()) << "errors on " << name.toStdString();
}

// Makes class 3 as class generation and the relink do: a copy of "1班" named
// 3班 with its class number and its grade-rank links, linked into block 3.
Worksheet addClassThree(Workbook &wb)
{
    // The copy arrives named "1班 (2)" at the insert position, and it is renamed right away.
    wb.sheets(FirstClassSheet).copyBefore(wb.sheets(ClassSheetInsertPosition));
    Worksheet three = wb.sheets(QStringLiteral("1班 (2)"));
    three.setName(QStringLiteral("3班"));
    // Every cell of the class number range holds 1, so each one becomes 3.
    three.range(ClassNumberRange).replace(QStringLiteral("1"), QStringLiteral("3"));
    // Sets the relative link for block 3 (R[144]C) in the first cell before the autofill. The fill
    // copies that cell down the range, so each row reads the same row of block 3 on 数据.
    three.range(ClassGradeRankFirstCell).setFormulaR1C1(classLinkFormula(3));
    three.range(ClassGradeRankFirstCell).autoFill(three.range(ClassGradeRankRange));
    Worksheet data = wb.sheets(DataSheet);
    // 数据 is protected without a password, so the paste link has to happen between this unprotect
    // and the protect below.
    data.unprotect();
    three.range(ClassMarksRange).copy();
    // pasteLink writes at the current selection, so B147, the start of block 3, must be selected
    // first.
    data.range(blockLinkCell(3)).select();
    data.pasteLink();
    data.protect();
    return three;
}

void switchReportsTo(Workbook &wb, const QString &oldClass, const QString &newClass)
{
    Worksheet comments = wb.sheets(CommentSheet);
    // The comment sheet's password is needed before its formulas can be edited.
    comments.unprotect(TestWorksheetPassword);
    // A partial replace swaps the old sheet name for the new one inside the reference formulas.
    // The report sheet is not protected and needs no unprotect.
    comments.columns(CommentReferenceColumns).replace(classSheetName(oldClass), classSheetName(newClass));
    comments.protect(TestWorksheetPassword);
    wb.sheets(ReportSheet).columns(ReportReferenceColumns).replace(classSheetName(oldClass), classSheetName(newClass));
}

using TemplateContent = WorkbookTest;

}  // namespace

TEST_F(TemplateContent, FreshTemplateHasNoErrorValuesAndShowsNothingForEmptyRows)
{
    Workbook &wb = workbook();
    // A fresh template must have no formula that ends in an error on any sheet.
    expectNoErrors(wb);
    Worksheet cls = wb.sheets(FirstClassSheet);
    EXPECT_EQ(cls.range("A1").value(), QVariant(QStringLiteral("溪桥中学 初三（1）班 期中考试 成绩表")));
    EXPECT_EQ(cls.range(ClassExamNameCell).value(), QVariant(DefaultExam));
    EXPECT_EQ(cls.range(ClassStudentCountCell).value(), QVariant(0.0));
    // Nothing typed: no total, no rank, blank summary, no ranking, no cards.
    auto expectBlank = [](const Range &range) {
        for (const CellRow &row : range.values())
            for (const QVariant &cell : row)
                EXPECT_FALSE(cell.isValid()) << range.address().toStdString() << " shows " << cell.toString().toStdString();
    };
    expectBlank(cls.range("A3:A74"));
    expectBlank(cls.range("E3:F74"));
    expectBlank(cls.range("F77:R94"));
    // A4:Q1083 fits 15 blocks of 72 rows below the header rows. The card range B1:M720 fits 72
    // cards of ten rows each.
    expectBlank(wb.sheets(RankingSheet).range("A4:Q1083"));
    expectBlank(wb.sheets(DataSheet).range("A3:A1082"));
    expectBlank(wb.sheets(ReportSheet).range("B1:M720"));
    expectBlank(wb.sheets(CommentSheet).range("A2:B73"));
    EXPECT_EQ(wb.sheets(CommentSheet).range(CommentClassCell).value(), QVariant(1.0));
}

TEST_F(TemplateContent, ClassSheetRanksSummaryRankingCommentsAndCardsFollowTheMarks)
{
    typeStudents(workbook().sheets(FirstClassSheet), 1, ClassOne);
    {
        // These cells are unlocked, so they take values while the comment sheet stays protected.
        Worksheet comments = workbook().sheets(CommentSheet);
        comments.range(CommentTeacherCell).setValue(QStringLiteral("王老师"));
        comments.range("D2").setValue(QStringLiteral("优"));
        comments.range("AM2").setValue(QStringLiteral("学习认真，乐于助人。"));
    }
    // The expected totals are worked out here from the typed marks, independently of the sheet's
    // formulas.
    QList<Mark> totals;
    for (const Student &s : ClassOne)
        totals << total(s);

    auto check = [&](const char *phase) {
        SCOPED_TRACE(phase);
        Workbook &wb = workbook();
        expectNoErrors(wb);
        Worksheet cls = wb.sheets(FirstClassSheet);
        // In A3:F8, index 0 is column A (grade rank), index 4 is column E (class rank) and index 5
        // is column F (total).
        const CellTable rows = cls.range("A3:F8").values();
        for (int i = 0; i < ClassOne.size(); ++i) {
            const QString who = ClassOne[i].name;
            expectSame(rows[i][5], number(totals[i]), who + " total");
            expectSame(rows[i][4], rankOf(totals[i], totals), who + " class rank");
            expectSame(rows[i][0], rankOf(totals[i], totals), who + " grade rank");  // one class: the same
        }
        EXPECT_EQ(cls.range(ClassStudentCountCell).value(), QVariant(double(ClassOne.size())));
        EXPECT_EQ(cls.range(ClassExamNameCell).value(), QVariant(DefaultExam));
        // Summary of 语文 (G, full 100) and of the total (F, full 600).
        QList<Mark> chinese;
        for (const Student &s : ClassOne)
            chinese << s.marks[0];
        // Row 76 holds the full marks, so summary row r + 1 is sheet row 77 + r.
        const CellTable summary = cls.range("F76:G94").values();
        expectSame(summary[0][0], 600.0, "F76");
        expectSame(summary[0][1], 100.0, "G76");
        const QList<QVariant> expectTotal = expectedSummary(totals, 600), expectChinese = expectedSummary(chinese, 100);
        for (int r = 0; r < 18; ++r) {
            expectSame(summary[r + 1][0], expectTotal[r], QStringLiteral("F%1").arg(77 + r));
            expectSame(summary[r + 1][1], expectChinese[r], QStringLiteral("G%1").arg(77 + r));
        }
        // The eleven bands add up to the number of marks.
        double bands = 0;
        // Rows 84 to 94 hold the eleven band counts. Their sum must equal the count in row 77,
        // which is 4 for 语文.
        for (int r = 8; r < 19; ++r)
            bands += summary[r][1].toDouble();
        EXPECT_EQ(bands, summary[1][1].toDouble());
        // A subject without a full mark stays blank.
        EXPECT_FALSE(cls.range("M77").values()[0][0].isValid());

        // 排名: highest total first, ties in row order, blank past the last.
        const CellTable ranking = wb.sheets(RankingSheet).range("A4:I9").values();
        // 钱七 has no total, so only five students are listed and the sixth row stays blank.
        const QList<int> order = {0, 5, 2, 1, 3};  // 张三 and 孙八 tie at the top
        for (int p = 0; p < order.size(); ++p) {
            const Student &s = ClassOne[order[p]];
            EXPECT_EQ(ranking[p][3], QVariant(s.name)) << "place " << p + 1;
            expectSame(ranking[p][0], rankOf(totals[order[p]], totals), s.name + " 名次");
            expectSame(ranking[p][1], 1.0, s.name + " 班级");
            expectSame(ranking[p][2], s.number, s.name + " 学号");
            expectSame(ranking[p][4], number(totals[order[p]]), s.name + " 总分");
            // A blank mark stays blank on its way through "数据".
            if (s.marks[0])
                expectSame(ranking[p][5], *s.marks[0], s.name + " 语文");
            else
                EXPECT_FALSE(ranking[p][5].isValid()) << s.name.toStdString() << " 语文";
        }
        for (const QVariant &cell : ranking[5])
            EXPECT_FALSE(cell.isValid());
        EXPECT_EQ(wb.sheets(RankingSheet).range("F3:H3").values()[0],
                  (CellRow{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("外语")}));

        // 写评语: 学号 and 姓名 of row n + 1, blank past the class; A87 the class.
        const CellTable comments = wb.sheets(CommentSheet).range("A2:B8").values();
        for (int i = 0; i < ClassOne.size(); ++i) {
            expectSame(comments[i][0], ClassOne[i].number, QStringLiteral("写评语 A%1").arg(i + 2));
            EXPECT_EQ(comments[i][1], QVariant(ClassOne[i].name));
        }
        EXPECT_FALSE(comments[6][0].isValid());
        EXPECT_FALSE(comments[6][1].isValid());
        EXPECT_EQ(wb.sheets(CommentSheet).range(CommentClassCell).value(), QVariant(1.0));

        // Card of student 1, and the blank 数学 of student 2 on its card.
        const CellTable card = wb.sheets(ReportSheet).range("B1:M10").values();
        EXPECT_EQ(card[0][0], QVariant(QStringLiteral("溪桥中学 初三（1）班 期中考试 成绩报告单")));
        EXPECT_EQ(card[1], (CellRow{QStringLiteral("学号"), 101.0, {}, QStringLiteral("姓名"), QStringLiteral("张三"), {},
                                    QStringLiteral("班级名次"), 1.0, QStringLiteral("年级名次"), 1.0,
                                    QStringLiteral("总分"), 275.0}));
        EXPECT_EQ(card[2].mid(0, 7), (CellRow{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("外语"),
                                              QStringLiteral("政治"), QStringLiteral("物理"), QStringLiteral("化学"), {}}));
        EXPECT_EQ(card[3].mid(0, 4), (CellRow{95.0, 100.0, 80.0, {}}));
        EXPECT_EQ(card[4][0], QVariant(QStringLiteral("操行等第")));
        EXPECT_EQ(card[4][1], QVariant(QStringLiteral("优")));
        EXPECT_EQ(card[4][9], QVariant(QStringLiteral("王老师")));
        EXPECT_EQ(card[5][1], QVariant(QStringLiteral("学习认真，乐于助人。")));
        // The second card starts at row 11, so its marks row is 14. 李四's blank 数学 stays blank
        // there.
        const CellRow secondMarks = wb.sheets(ReportSheet).range("B14:D14").values()[0];
        EXPECT_EQ(secondMarks, (CellRow{60.0, {}, 88.0}));
        EXPECT_FALSE(wb.sheets(ReportSheet).range("B71").values()[0][0].isValid());  // card 8: nobody in row 10
    };
    // The same checks run again after an .xls save and reload, so the formulas and values must
    // survive that round trip.
    check("as typed");
    reload();
    check("after .xls save and reload");
}

TEST_F(TemplateContent, ReplacingTheClassNameSwitchesCommentsAndCardsAndTheGradeRanksAllClasses)
{
    Workbook &wb = workbook();
    // Class 3 is built before any marks are typed, so its links into block 3 already exist when
    // the students go in.
    Worksheet three = addClassThree(wb);
    typeStudents(wb.sheets(FirstClassSheet), 1, ClassOne);
    // Ties with the two best of class 1: listed after them.
    typeStudents(three, 3, {{3, 301, QStringLiteral("周九"), {95, 100, 80}}, {4, 302, QStringLiteral("吴十"), {99, 99, 99}}});

    // After the switch, the comment and report formulas read 3班 instead of 1班.
    switchReportsTo(wb, QStringLiteral("1"), QStringLiteral("3"));
    expectNoErrors(wb);
    EXPECT_EQ(wb.sheets(CommentSheet).range(CommentClassCell).value(), QVariant(3.0));
    EXPECT_EQ(wb.sheets(CommentSheet).range("B2:B4").values(),
              (CellTable{{QStringLiteral("周九")}, {QStringLiteral("吴十")}, {QVariant()}}));
    const CellTable card = wb.sheets(ReportSheet).range("B11:M12").values();
    EXPECT_EQ(card[0][0], QVariant(QStringLiteral("溪桥中学 初三（3）班 期中考试 成绩报告单")));
    EXPECT_EQ(card[1][4], QVariant(QStringLiteral("吴十")));
    EXPECT_EQ(card[1][7], QVariant(1.0));  // class rank in 3班
    EXPECT_EQ(card[1][9], QVariant(1.0));  // grade rank: 297 beats every total of class 1
    EXPECT_FALSE(wb.sheets(ReportSheet).range("B21").values()[0][0].isValid());

    // Class 3's own summary and ranks; the grade ranks cover both classes.
    EXPECT_EQ(three.range(ClassStudentCountCell).value(), QVariant(2.0));
    // Class 3 has two 语文 marks, and its summary counts only its own sheet.
    EXPECT_EQ(three.range("G77").value(), QVariant(2.0));
    EXPECT_EQ(three.range("A3").value(), QVariant(2.0));
    // Grade ranks now count both classes. 张三 has only 297 above him, so he ranks 2. 王五's 265 has
    // four totals above it, so he ranks 5. 赵六's 85 has six above it, so he ranks 7. 钱七 stays
    // blank.
    EXPECT_EQ(wb.sheets(FirstClassSheet).range("A3:A8").values(),
              (CellTable{{2.0}, {6.0}, {5.0}, {7.0}, {QVariant()}, {2.0}}));
    const CellTable ranking = wb.sheets(RankingSheet).range("A4:D8").values();
    // Ties are listed in 数据 order, so class 1's block comes before class 3's: 张三 and 孙八 come ahead
    // of 周九.
    const QList<QStringList> expected = {{"1", "3", "吴十"}, {"2", "1", "张三"}, {"2", "1", "孙八"},
                                         {"2", "3", "周九"}, {"5", "1", "王五"}};
    for (int p = 0; p < expected.size(); ++p) {
        EXPECT_EQ(ranking[p][0], QVariant(expected[p][0].toDouble())) << p;
        EXPECT_EQ(ranking[p][1], QVariant(expected[p][1].toDouble())) << p;
        EXPECT_EQ(ranking[p][3], QVariant(expected[p][2])) << p;
    }

    // And back: the class shown follows the replacement both ways.
    switchReportsTo(wb, QStringLiteral("3"), QStringLiteral("1"));
    EXPECT_EQ(wb.sheets(CommentSheet).range(CommentClassCell).value(), QVariant(1.0));
    // F2 is the name on the first card, which is 张三 again after switching back to class 1.
    EXPECT_EQ(wb.sheets(ReportSheet).range("F2").value(), QVariant(QStringLiteral("张三")));
}

TEST_F(TemplateContent, RatesSheetWorksOutSharesAndKeepsItsChart)
{
    Workbook &wb = workbook();
    Worksheet rates = wb.sheets(RatesSheet);
    // What the paper analysis writes: 20 students, bands 2, 4, 6, 8, 0 ….
    rates.range("A8").setValue(20);
    rates.range("B8").setValue(78.5);
    rates.range("F6").setValue(100);
    rates.range("F8:P8").setValues({{2, 4, 6, 8, 0, 0, 0, 0, 0, 0, 0}});
    auto check = [&] {
        Worksheet sheet = workbook().sheets(RatesSheet);
        const CellRow shares = sheet.range("F13:I13").values()[0];
        // Each share is its band count over the 20 students: 2/20 = 0.1 up to 8/20 = 0.4.
        EXPECT_EQ(shares, (CellRow{0.1, 0.2, 0.3, 0.4}));
        const CellRow rates = sheet.range("A16:L16").values()[0];
        // The first two bands give (2 + 4) / 20 = 0.3. All 20 students fall in bands of 60% or
        // more, so the pass rate is 1 and the low rate is 0. The last value is 78.5 / 100 = 0.785.
        EXPECT_NEAR(rates[0].toDouble(), 0.3, 1e-12);   // 优秀率: full and 90 %
        EXPECT_NEAR(rates[3].toDouble(), 1.0, 1e-12);   // 及格率
        EXPECT_NEAR(rates[7].toDouble(), 0.0, 1e-12);   // 低分率
        EXPECT_NEAR(rates[11].toDouble(), 0.785, 1e-12);
        EXPECT_EQ(sheet.range("A7:E7").values()[0],
                  (CellRow{QStringLiteral("参考人数"), QStringLiteral("平均分"), QStringLiteral("最高分"),
                           QStringLiteral("最低分"), QStringLiteral("及格率")}));
        EXPECT_EQ(sheet.range("D9").value(), QVariant(QStringLiteral("考试名称")));
        EXPECT_EQ(sheet.range("I9").value(), QVariant(QStringLiteral("应考人数")));
        // The chart still draws the band counts F8:P8 (with its label column E).
        uno::Reference<css::table::XTableChartsSupplier> supplier(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
        uno::Reference<css::container::XIndexAccess> charts(supplier->getCharts(), uno::UNO_QUERY_THROW);
        ASSERT_EQ(charts->getCount(), 1);
        uno::Reference<css::table::XTableChart> chart(charts->getByIndex(0), uno::UNO_QUERY_THROW);
        const auto ranges = chart->getRanges();
        ASSERT_EQ(ranges.getLength(), 1);
        // The chart's range comes as zero-based rows and columns, which a1Address turns into
        // E7:P8.
        EXPECT_EQ(a1Address({ranges[0].StartRow, ranges[0].StartColumn, ranges[0].EndRow, ranges[0].EndColumn}),
                  QStringLiteral("E7:P8"));
    };
    // The chart and the shares are checked again after reload, then every sheet is checked for
    // error cells.
    check();
    reload();
    check();
    expectNoErrors(workbook());
}

TEST_F(TemplateContent, NoReportCardIsSplitAcrossPages)
{
    Worksheet cards = workbook().sheets(ReportSheet);
    // Typing students fills the cards, which gives Calc content to break into pages.
    typeStudents(workbook().sheets(FirstClassSheet), 1, ClassOne);
    uno::Reference<css::sheet::XSheetPageBreak> breaks(cards.impl()->sheet, uno::UNO_QUERY_THROW);
    int manual = 0;
    // Automatic breaks count too: a card taller than what is left of a page would get one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const auto all = breaks->getRowPageBreaks();
#pragma GCC diagnostic pop
    for (const auto &b : all) {
        // A Position is a zero-based row. Breaks from row 720 on lie past the 72 cards of ten
        // rows.
        if (b.Position >= 720)
            continue;
        // A break is allowed only at a card's first row, which is a multiple of 10 in zero-based
        // rows. This applies to automatic breaks too.
        EXPECT_EQ(b.Position % 10, 0) << "page break inside the card at row " << b.Position + 1;
        manual += b.ManualBreak;
    }
    // At least one break must be manual, so the template's own breaks are shown to exist, not only
    // Calc's automatic ones.
    EXPECT_GT(manual, 0);
}
