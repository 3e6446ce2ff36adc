// "各班对比": three classes with typed marks, every cell of three blocks
// checked against statistics worked out here from the marks; the sheet
// through deleting and generating classes and an .xls save; and a workbook
// made before the sheet existed gaining it at start-up.

#include "ComparisonSheet.h"
#include "DeleteClassSettings.h"
#include "FileHash.h"
#include "Layout.h"
#include "MessageBox.h"
#include "RelinkDataSheet.h"
#include "Session.h"
#include "SofficeFixture.h"
#include "StartSession.h"
#include "TemplateAdditions.h"
#include "UnoSession.h"

#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/ChartDataRowSource.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace quorvane;
using namespace quorvane::layout;

namespace {

using Mark = std::optional<double>;
using Marks = QList<Mark>;  // one per student
// An absent mark is a paper not sat. present() leaves it out, and totals() counts it as 0 only
// when the student's other mark is there.
const Mark absent = std::nullopt;

// 语文 (G) and 数学 (H), full mark 100 each; the other subjects are not in
// use, so the total's full mark is 200. Class 2 has no 语文 marks at all;
// classes 1 and 3 tie on the 语文 average (60).
struct ClassMarks {
    // Indexed by student. Both lists of a class have the same length, because totals() walks
    // chinese and reads maths at the same index.
    Marks chinese, maths;
};
// Classes[k] is class k+1. Class 1's 语文 marks {90, 60, 30} give average 60, highest 90, lowest 30,
// pass 2/3, excellent 1/3 and low 1/3. Class 3's {60, 40, 80} also average 60, so both rank first
// in that block.
const QList<ClassMarks> Classes = {
    {{90, 60, absent, 30}, {80, 100, 55, 20}},
    {{absent, absent, absent}, {70, 95, 39}},
    {{60, 40, 80}, {70, 40, 90}},
};

// Block rows on the sheet: the total first, then subject slots 1 … 12.
int blockTop(int block) { return 24 + 19 * block; }

// The figures of one class or of the grade. pass, excellent and low are fractions of count, not
// percentages.
struct Stats {
    int count = 0;
    double average = 0, highest = 0, lowest = 0, pass = 0, excellent = 0, low = 0;
};

// The thresholds are 0.6, 0.9 and 0.4 of the full mark. For the total (full 200) that is 120, 180
// and 80. No marks gives nullopt, which expectedBlock turns into a row with only the class name.
std::optional<Stats> statsOf(const QList<double> &marks, double full)
{
    if (marks.isEmpty())
        return std::nullopt;
    Stats s;
    s.count = marks.size();
    double sum = 0;
    int pass = 0, excellent = 0, low = 0;
    for (double m : marks) {
        sum += m;
        // Each comparison adds 1 when true. A mark exactly at 0.6 × full passes, and one exactly
        // at 0.4 × full is not low.
        pass += m >= 0.6 * full;
        excellent += m >= 0.9 * full;
        low += m < 0.4 * full;
    }
    s.average = sum / s.count;
    // The early return on an empty list makes these dereferences valid.
    s.highest = *std::max_element(marks.begin(), marks.end());
    s.lowest = *std::min_element(marks.begin(), marks.end());
    s.pass = double(pass) / s.count;
    s.excellent = double(excellent) / s.count;
    s.low = double(low) / s.count;
    return s;
}

QList<double> present(const Marks &marks)
{
    QList<double> out;
    for (const Mark &m : marks)
        if (m)
            out << *m;
    return out;
}

// A student's total is counted when the student has any mark.
QList<double> totals(const ClassMarks &c)
{
    QList<double> out;
    // Class 1 gives 170, 160, 55 (no 语文) and 50, and class 2 gives 70, 95 and 39. A student with
    // neither mark is skipped rather than counted as 0.
    for (int i = 0; i < c.chinese.size(); ++i)
        if (c.chinese[i] || c.maths[i])
            out << c.chinese[i].value_or(0) + c.maths[i].value_or(0);
    return out;
}

enum class Column { Total, Chinese, Maths };
// Total sums each student's marks, and the subject columns drop absent marks.
QList<double> marksOf(const ClassMarks &c, Column column)
{
    return column == Column::Total ? totals(c) : present(column == Column::Chinese ? c.chinese : c.maths);
}

// The rows A:J a block should show for classes 1 … 15 and the grade.
CellTable expectedBlock(Column column, double full, int classCount)
{
    // Classes without marks stay as nullopt, so perClass[k] still lines up with class k+1.
    QList<std::optional<Stats>> perClass;
    QList<double> all;
    for (int k = 0; k < classCount; ++k) {
        const QList<double> marks = marksOf(Classes[k], column);
        perClass << statsOf(marks, full);
        all << marks;
    }
    // The grade pools the marks of every counted class. Every column checked here has some mark in
    // class 1, so the optional is set.
    const Stats grade = *statsOf(all, full);
    // Columns B:I. The empty cell holds D's place until the rank is put there.
    auto numbers = [](const Stats &s) {
        return CellRow{double(s.count), s.average, QVariant(), s.highest, s.lowest, s.pass, s.excellent, s.low};
    };
    CellTable rows;
    for (int k = 0; k < 15; ++k) {
        // Class slots past the class count are ten empty cells, A to J.
        if (k >= classCount) {
            rows << CellRow(10);
            continue;
        }
        CellRow row{classSheetName(k + 1)};
        // A class with no marks shows its name and nine empty cells.
        if (!perClass[k]) {
            rows << row + CellRow(9);
            continue;
        }
        row << numbers(*perClass[k]);
        // Rank is 1 plus the number of classes with a strictly higher average. Ties share a rank,
        // and classes without marks are not counted.
        int rank = 1;
        for (const auto &other : perClass)
            rank += other && other->average > perClass[k]->average;
        // Index 3 is column D.
        row[3] = double(rank);
        // Column J holds the class average minus the grade average.
        row << perClass[k]->average - grade.average;
        rows << row;
    }
    // The grade row has no rank in D and no difference in J.
    rows << CellRow{QStringLiteral("年级")} + numbers(grade) + CellRow{QVariant()};
    return rows;
}

// Reads rows top+2 … top+17, which are the 15 class rows and the grade row. For block 1 (top 43)
// that is A45:J60.
void expectBlock(const Worksheet &sheet, int block, const CellTable &expected, const char *what)
{
    const int top = blockTop(block);
    const CellTable actual = sheet.range(QStringLiteral("A%1:J%2").arg(top + 2).arg(top + 17)).values();
    ASSERT_EQ(actual.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        for (int c = 0; c < 10; ++c) {
            const QVariant &want = expected[r][c], &got = actual[r][c];
            // The failure text carries the cell's actual value as well as its place.
            const std::string where = std::string(what) + " row " + std::to_string(r + 1) + " column " +
                                      std::to_string(c + 1) + ": " + got.toString().toStdString();
            // Numbers must be stored as doubles and agree to 1e-9. Text and empty cells must match
            // exactly, and an empty cell is an invalid QVariant.
            if (want.typeId() == QMetaType::Double) {
                ASSERT_EQ(got.typeId(), QMetaType::Double) << where;
                EXPECT_NEAR(got.toDouble(), want.toDouble(), 1e-9) << where;
            } else {
                EXPECT_EQ(got, want) << where;
            }
        }
}

// Addresses of formula cells whose result is an error, or an empty string when there are none.
QString errorCells(const Worksheet &sheet)
{
    uno::Reference<css::sheet::XCellRangesQuery> query(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    return toQ(query->queryFormulaCells(css::sheet::FormulaResult::ERROR)->getRangeAddressesAsString());
}

// The chart's data ranges, e.g. "H4:J7".
QString chartRanges(const Worksheet &sheet)
{
    uno::Reference<css::table::XTableChartsSupplier> supplier(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    uno::Reference<css::container::XIndexAccess> charts(supplier->getCharts(), uno::UNO_QUERY_THROW);
    // Any count but one comes back as text, so the comparison fails and shows the count.
    if (charts->getCount() != 1)
        return QStringLiteral("%1 charts").arg(charts->getCount());
    uno::Reference<css::table::XTableChart> chart(charts->getByIndex(0), uno::UNO_QUERY_THROW);
    QStringList out;
    // Range addresses are zero-based, hence the +1. StartColumn 7 gives "H".
    for (const auto &r : chart->getRanges())
        out << QStringLiteral("%1%2:%3%4")
                   .arg(columnLetters(r.StartColumn + 1))
                   .arg(r.StartRow + 1)
                   .arg(columnLetters(r.EndColumn + 1))
                   .arg(r.EndRow + 1);
    return out.join(',');
}

// Where the chart's value axis starts; nothing when Calc picks it itself.
std::optional<double> valueAxisStart(const Worksheet &sheet)
{
    uno::Reference<css::table::XTableChartsSupplier> supplier(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    uno::Reference<css::container::XIndexAccess> charts(supplier->getCharts(), uno::UNO_QUERY_THROW);
    // Reads the first chart only; the tests expect exactly one.
    uno::Reference<css::document::XEmbeddedObjectSupplier> embedded(charts->getByIndex(0), uno::UNO_QUERY_THROW);
    uno::Reference<css::chart::XChartDocument> chart(embedded->getEmbeddedObject(), uno::UNO_QUERY_THROW);
    uno::Reference<css::chart::XAxisYSupplier> axes(chart->getDiagram(), uno::UNO_QUERY_THROW);
    uno::Reference<css::beans::XPropertySet> axis(axes->getYAxis(), uno::UNO_QUERY_THROW);
    if (axis->getPropertyValue("AutoMin").get<bool>())
        return std::nullopt;
    return axis->getPropertyValue("Min").get<double>();
}

// Makes the sheet as generation would. The copy first appears as "1班 (2)" and is then renamed k班,
// with its class number changed to k.
void addClassSheet(Workbook &wb, int k)
{
    wb.sheets(FirstClassSheet).copyBefore(wb.sheets(ClassSheetInsertPosition));
    Worksheet copy = wb.sheets(FirstClassSheet + QStringLiteral(" (2)"));
    copy.setName(classSheetName(k));
    copy.range(ClassNumberRange).replace(QStringLiteral("1"), QString::number(k));
}

void typeMarks(Workbook &wb)
{
    for (int k = 1; k <= Classes.size(); ++k) {
        const ClassMarks &c = Classes[k - 1];
        CellTable rows;
        // Writes six rows G3:H8 for every class. Slots past a class's students are written empty,
        // which clears marks copied from 1班.
        for (int i = 0; i < 6; ++i) {
            // Index i may run past the list, for example rows 5–6 of class 1 or rows 4–6 of
            // classes 2 and 3.
            auto cell = [&](const Marks &m) { return i < m.size() && m[i] ? QVariant(*m[i]) : QVariant(); };
            rows << CellRow{cell(c.chinese), cell(c.maths)};
        }
        wb.sheets(classSheetName(k)).range(QStringLiteral("G3:H8")).setValues(rows);
    }
}

class ComparisonSheetTest : public test::WorkbookTest {
protected:
    void SetUp() override
    {
        WorkbookTest::SetUp();
        Workbook &wb = workbook();
        // Zeroes D31:D34 on the main sheet before generating; the subjects other than 语文 and 数学
        // are then expected to show no numbers.
        wb.sheets(MainSheet).range(QStringLiteral("D31:D34")).setValues(CellTable(4, CellRow{0}));
        generate(3);
        // Marks go in after generation, since every new sheet starts as a copy of 1班.
        typeMarks(wb);
    }
    // What generation does to the sheets: copies of "1班", then the relink.
    void generate(int n)
    {
        // Starts at 2 because 1班 already exists.
        for (int k = 2; k <= n; ++k)
            addClassSheet(workbook(), k);
        workbook().sheets(MainSheet).range(ClassCountCell).setValue(n);
        // Relinks only after the class count is set, so the new count is in place when it runs.
        Relink_Data_Sheet(app(), workbook());
    }
    Worksheet sheet() { return workbook().sheets(ComparisonSheet); }
    void expectAllBlocks(const char *when)
    {
        SCOPED_TRACE(when);
        expectBlock(sheet(), 0, expectedBlock(Column::Total, 200, 3), "总分");
        expectBlock(sheet(), 1, expectedBlock(Column::Chinese, 100, 3), "语文");
        expectBlock(sheet(), 2, expectedBlock(Column::Maths, 100, 3), "数学");
        // All three blocks are checked first, then that no formula on the sheet ends in an error.
        EXPECT_EQ(errorCells(sheet()), QString());
    }
};

TEST_F(ComparisonSheetTest, BlocksFollowTheMarksLiveAndSurviveAnXlsSave)
{
    expectAllBlocks("after typing");
    // A subject not in use shows its name and no numbers.
    const int unused = blockTop(3);
    // blockTop(3), row 81, is the header of subject slot 3.
    EXPECT_EQ(sheet().range(QStringLiteral("A%1").arg(unused)).value(), QVariant(QStringLiteral("外语（本次未考）")));
    for (const CellRow &row : sheet().range(QStringLiteral("B%1:J%2").arg(unused + 2).arg(unused + 17)).values())
        EXPECT_EQ(row, CellRow(9));
    // With three classes the chart covers rows 4–7.
    EXPECT_EQ(chartRanges(sheet()), QStringLiteral("H4:J7"));
    // C26 is class 1's total average and C41 the grade's total average (block 0, rows top+2 and
    // top+17). The chart rows take them over live.
    EXPECT_EQ(sheet().range(QStringLiteral("I5:J5")).values(),
              (CellTable{{sheet().range(QStringLiteral("C26")).value(), sheet().range(QStringLiteral("C41")).value()}}));

    // A changed mark shows at once, and so does a renamed subject.
    Workbook &wb = workbook();
    // H5 is class 2's third 数学 mark, 39.
    wb.sheets(classSheetName(2)).range(QStringLiteral("H5")).setValue(100);
    // Row blockTop(2)+3 is class 2 in the 数学 block; column E is its highest mark.
    EXPECT_EQ(sheet().range(QStringLiteral("E%1").arg(blockTop(2) + 3)).value(), QVariant(100.0));
    // Restores 39 so the blocks still match Classes after reload.
    wb.sheets(classSheetName(2)).range(QStringLiteral("H5")).setValue(39);
    // A30 on the main sheet names the subject shown in block 2's header.
    wb.sheets(MainSheet).range(QStringLiteral("A30")).setValue(QStringLiteral("代数"));
    EXPECT_EQ(sheet().range(QStringLiteral("A%1").arg(blockTop(2))).value(), QVariant(QStringLiteral("代数（满分100）")));
    // Puts the name back before the save.
    wb.sheets(MainSheet).range(QStringLiteral("A30")).setValue(QStringLiteral("数学"));

    // Saves as .xls and opens the file again.
    reload();
    expectAllBlocks("after an .xls save and reload");
    EXPECT_EQ(chartRanges(sheet()), QStringLiteral("H4:J7")) << "the chart keeps its series";
    // Bars from 0, or close averages look like wide gaps.
    EXPECT_EQ(valueAxisStart(sheet()), std::optional<double>(0.0));
}

TEST_F(ComparisonSheetTest, DeletingAndGeneratingClassesLeavesNoErrorValue)
{
    // Deleting leaves only 1班, so the 语文 block is expected as for one class.
    Delete_Class_Settings(app(), workbook());
    EXPECT_EQ(errorCells(sheet()), QString());
    CellTable chineseAfterDelete = expectedBlock(Column::Chinese, 100, 1);
    expectBlock(sheet(), 1, chineseAfterDelete, "语文 after the delete");
    // One class leaves the chart rows 4–5.
    EXPECT_EQ(chartRanges(sheet()), QStringLiteral("H4:J5"));

    generate(3);  // the new sheets are copies of "1班", marks and all
    // Overwrites the marks copied from 1班 with each class's own.
    typeMarks(workbook());
    expectAllBlocks("after generating again");
    reload();
    EXPECT_EQ(errorCells(sheet()), QString());
    EXPECT_EQ(chartRanges(sheet()), QStringLiteral("H4:J7"));
}

// The most classes there can be: class 15 stands inside every RANK range.
// One student a class; 数学 rises with the class number, so class k ranks
// 16 − k in the 数学 and total blocks, and class 15 is first.
TEST_F(ComparisonSheetTest, FifteenClassesAreRankedAmongAll)
{
    // Adds classes 4 … MaxClasses to the three made in SetUp.
    for (int k = int(Classes.size()) + 1; k <= MaxClasses; ++k)
        addClassSheet(workbook(), k);
    workbook().sheets(MainSheet).range(ClassCountCell).setValue(MaxClasses);
    Relink_Data_Sheet(app(), workbook());
    for (int k = 1; k <= MaxClasses; ++k) {
        CellTable rows(6, CellRow{QVariant(), QVariant()});
        // One 数学 mark per class in H3, 44 for class 1 up to 100 for class 15. With no 语文 mark the
        // total equals it.
        rows[0] = {QVariant(), 40.0 + 4 * k};
        workbook().sheets(classSheetName(k)).range(QStringLiteral("G3:H8")).setValues(rows);
    }
    for (int block : {0, 2}) {
        SCOPED_TRACE(block == 0 ? "总分" : "数学");
        const int top = blockTop(block);
        // Rows top+2 … top+16 are the 15 class rows; index 3 is column D, the rank.
        const CellTable ranks = sheet().range(QStringLiteral("A%1:D%2").arg(top + 2).arg(top + 16)).values();
        for (int k = 1; k <= MaxClasses; ++k) {
            EXPECT_EQ(ranks[k - 1][0], QVariant(classSheetName(k)));
            EXPECT_EQ(ranks[k - 1][3], QVariant(double(16 - k))) << classSheetName(k).toStdString();
        }
        // Row top+17 is the grade row and B its count, one student per class.
        EXPECT_EQ(sheet().range(QStringLiteral("B%1").arg(top + 17)).value(), QVariant(15.0)) << "年级 counts all";
    }
    EXPECT_EQ(errorCells(sheet()), QString());
}

// A workbook from before the sheet: the template without it, saved.
TEST(TemplateAdditionsTest, AnOldWorkbookGainsTheSheetOnStartAndNothingElseChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvanekv6.3.xls"));
    ASSERT_TRUE(QFile::copy(test::SofficeEnvironment::templatePath(), path));
    // Made writable so the copy can be changed and saved.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QStringList oldOrder;
    CellTable oldMarks;
    {
        Workbook old = test::SofficeEnvironment::app().open(path);
        old.sheets(ComparisonSheet).select();
        old.deleteSelectedSheets();
        // Two students in 1班: 88 and 77, and 66 with no 数学.
        old.sheets(FirstClassSheet).range(QStringLiteral("G3:H4")).setValues({{88, 77}, {66, QVariant()}});
        old.save();
        // Order and data taken after the save, as the file now holds them.
        oldOrder = old.sheetNames();
        oldMarks = old.sheets(DataSheet).range(QStringLiteral("A3:S6")).values();
        old.close();
    }

    Application::Options options;
    options.headless = true;
    options.endWithProgram = true;
    platform::MessageScript script;

    // Opened read-only, the workbook stays as it is until a start that can save.
    QFile::setPermissions(path, QFile::ReadOwner);
    // A hash of the file taken while it is read-only, to show this start writes nothing.
    const QByteArray old = test::fileHash(path);
    ASSERT_NO_THROW(Start_Session(path, options, nullptr));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("只读"))) << script.messages()[0].text.toStdString();
    // Read-only, the sheet is not added.
    EXPECT_FALSE(wb->hasSheet(ComparisonSheet));
    session::release();
    EXPECT_EQ(test::fileHash(path), old);
    // Writable again for the start that adds the sheet.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    script.clear();

    ASSERT_NO_THROW(Start_Session(path, options, nullptr));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, templatePartsAddedMessage({ComparisonSheet}));
    QStringList expectedOrder = oldOrder;
    // The sheet is expected straight after RatesSheet, with every other sheet in its old place.
    expectedOrder.insert(oldOrder.indexOf(RatesSheet) + 1, ComparisonSheet);
    EXPECT_EQ(wb->sheetNames(), expectedOrder);
    EXPECT_TRUE(wb->saved()) << "the addition is saved";
    // Two students have a mark, with totals 165 and 66, so the average is 231 / 2 = 115.5.
    EXPECT_EQ(wb->sheets(ComparisonSheet).range(QStringLiteral("A26:C26")).values(),
              (CellTable{{FirstClassSheet, 2.0, (88.0 + 77.0 + 66.0) / 2}}));
    EXPECT_EQ(wb->sheets(DataSheet).range(QStringLiteral("A3:S6")).values(), oldMarks);
    // Adding the sheet leaves the data sheet protected.
    EXPECT_TRUE(wb->sheets(DataSheet).isProtected());
    EXPECT_EQ(errorCells(wb->sheets(ComparisonSheet)), QString());
    session::release();

    // The second start finds nothing to add and leaves the file alone.
    const QByteArray before = test::fileHash(path);
    script.clear();
    ASSERT_NO_THROW(Start_Session(path, options, nullptr));
    EXPECT_TRUE(script.messages().isEmpty());
    session::release();
    // The second start leaves the bytes on disk as they were.
    EXPECT_EQ(test::fileHash(path), before);
}

}  // namespace
