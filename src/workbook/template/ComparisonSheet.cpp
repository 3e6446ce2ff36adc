// "各班对比": one block per subject slot and one for the total, each with a
// row per class and a grade row, plus a chart of the classes' averages.
//
// A class row only refers to its class sheet's summary rows (77–83), so it
// counts exactly as the class sheet does, and a typed mark recalculates the
// summary of one class and the few cells that read it. Those references name
// the class sheet, so they are written for existing classes only: by the
// relink (which class generation runs) and, emptied, before class sheets are
// deleted. The grade row pools the classes' counts and mark sums, which is
// the same as working over all the grade's marks; "数据" cannot serve here,
// because its links show a blank (absent) mark as 0.

#include "ComparisonSheet.h"
#include "TemplateContent.h"

#include "Layout.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/sheet/ValidationType.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetCondition.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quorvane {

using namespace layout;

namespace {

// Sheet geometry. Columns A–J are shown and printed; L–O hold each class
// row's helper numbers for the grade row, Q–R the chart's subject choice.
constexpr int BlockCount = 1 + SubjectCount;  // the total first, then slots 1–12
constexpr int FirstBlockRow = 24;
constexpr int BlockRows = 19;                  // name, headers, 15 classes, grade, blank
constexpr int LastBlockRow = FirstBlockRow + BlockCount * BlockRows - 1;
const QString LastColumn = QStringLiteral("O");
const QString ChoiceCell = QStringLiteral("B2");
const QString ChoiceIndexCell = QStringLiteral("$R$2");
const QString ChoiceListRange = QStringLiteral("$Q$4:$Q$16");
constexpr int ChartTableRow = 4;               // headers; classes in rows 5–19
const QString ChartTableFirstColumn = QStringLiteral("H");
const QString ChartTableLastColumn = QStringLiteral("J");
const QString ChartArea = QStringLiteral("A4:G22");
const QString ChartName = QStringLiteral("各班平均分");

// Class-sheet summary rows a class row reads.
constexpr int CountRow = 77, AverageRow = 78, HighestRow = 79, LowestRow = 80;
constexpr int PassRow = 81, ExcellentRow = 82, LowRow = 83;

int blockTop(int block) { return FirstBlockRow + block * BlockRows; }
int classRow(int block, int k) { return blockTop(block) + 1 + k; }
int gradeRow(int block) { return blockTop(block) + 17; }

// The class-sheet column and the full-mark slot of a block.
SubjectSlot blockSlot(int block) { return subjectSlot(block == 0 ? AnalysisEntryCount : block); }

QString mainCell(const QString &column, int row)
{
    return templ::sheetRef(MainSheet, QStringLiteral("$%1$%2").arg(column).arg(row));
}

QString blockName(int block)
{
    const int row = 28 + blockSlot(block).slot;
    const QString full = QStringLiteral("N(%1)").arg(mainCell(QStringLiteral("D"), row));
    const QString name = block == 0 ? QStringLiteral("\"%1\"").arg(TotalEntryName) : mainCell(QStringLiteral("A"), row);
    return QStringLiteral("=IF(%1>0;%2&\"（满分\"&%1&\"）\";%2&\"（本次未考）\")").arg(full, name);
}

const QStringList Headers = {QStringLiteral("班级"),   QStringLiteral("参考人数"), QStringLiteral("平均分"),
                             QStringLiteral("名次"),   QStringLiteral("最高分"),   QStringLiteral("最低分"),
                             QStringLiteral("及格率"), QStringLiteral("优秀率"),   QStringLiteral("低分率"),
                             QStringLiteral("与年级均分差")};

QStringList classRowFormulas(int block, int k)
{
    const int r = classRow(block, k);
    const QString sheet = classSheetName(k);
    const QString c = blockSlot(block).column;
    auto summary = [&](int row) {
        return QStringLiteral("=") + templ::sheetRef(sheet, QStringLiteral("$%1$%2").arg(c).arg(row));
    };
    auto own = [&](const QString &column) { return column + QString::number(r); };
    auto ifCounted = [&](const QString &body) {
        return QStringLiteral("=IF(ISNUMBER(%1);%2;\"\")").arg(own(QStringLiteral("B")), body);
    };
    const QString gradeAverage = QStringLiteral("$C$%1").arg(gradeRow(block));
    return {
        sheet,
        summary(CountRow),
        summary(AverageRow),
        QStringLiteral("=IF(ISNUMBER(%1);RANK(%1;$C$%2:$C$%3);\"\")")
            .arg(own(QStringLiteral("C")))
            .arg(classRow(block, 1))
            .arg(classRow(block, MaxClasses)),
        summary(HighestRow),
        summary(LowestRow),
        summary(PassRow),
        summary(ExcellentRow),
        summary(LowRow),
        QStringLiteral("=IF(AND(ISNUMBER(%1);ISNUMBER(%2));%1-%2;\"\")").arg(own(QStringLiteral("C")), gradeAverage),
        QString(),
        // Helpers: the sum of the marks and the counts behind the three rates.
        ifCounted(QStringLiteral("SUM(%1)").arg(
            templ::sheetRef(sheet, QStringLiteral("$%1$%2:$%1$%3").arg(c).arg(FirstStudentRow).arg(LastStudentRow)))),
        ifCounted(QStringLiteral("ROUND(%1*%2;0)").arg(own(QStringLiteral("B")), own(QStringLiteral("G")))),
        ifCounted(QStringLiteral("ROUND(%1*%2;0)").arg(own(QStringLiteral("B")), own(QStringLiteral("H")))),
        ifCounted(QStringLiteral("ROUND(%1*%2;0)").arg(own(QStringLiteral("B")), own(QStringLiteral("I")))),
    };
}

QStringList gradeRowFormulas(int block)
{
    const int g = gradeRow(block);
    auto classes = [&](const QString &column) {
        return QStringLiteral("%1%2:%1%3").arg(column).arg(classRow(block, 1)).arg(classRow(block, MaxClasses));
    };
    const QString n = QStringLiteral("B%1").arg(g);
    auto ifCounted = [&](const QString &body) { return QStringLiteral("=IF(ISNUMBER(%1);%2;\"\")").arg(n, body); };
    auto share = [&](const QString &helper) {
        return ifCounted(QStringLiteral("SUM(%1)/%2").arg(classes(helper), n));
    };
    return {
        QStringLiteral("年级"),
        QStringLiteral("=IF(COUNT(%1)=0;\"\";SUM(%1))").arg(classes(QStringLiteral("B"))),
        share(QStringLiteral("L")),
        QString(),
        ifCounted(QStringLiteral("MAX(%1)").arg(classes(QStringLiteral("E")))),
        ifCounted(QStringLiteral("MIN(%1)").arg(classes(QStringLiteral("F")))),
        share(QStringLiteral("M")),
        share(QStringLiteral("N")),
        share(QStringLiteral("O")),
        QString(), QString(), QString(), QString(), QString(), QString(),
    };
}

// Everything in the blocks, rows 24–270, columns A–O: one write.
QList<QStringList> blockFormulas(const QList<bool> &linked)
{
    const int width = 15;
    QList<QStringList> rows;
    for (int block = 0; block < BlockCount; ++block) {
        QStringList name(width);
        name[0] = blockName(block);
        rows << name;
        rows << Headers + QStringList(width - Headers.size());
        for (int k = 1; k <= MaxClasses; ++k)
            rows << (linked[k - 1] ? classRowFormulas(block, k) : QStringList(width));
        rows << gradeRowFormulas(block);
        rows << QStringList(width);
    }
    return rows;
}

QString blocksArea() { return QStringLiteral("A%1:%2%3").arg(FirstBlockRow).arg(LastColumn).arg(LastBlockRow); }

uno::Reference<css::table::XTableCharts> chartsOf(const Worksheet &sheet)
{
    uno::Reference<css::table::XTableChartsSupplier> supplier(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    return supplier->getCharts();
}

css::table::CellRangeAddress addressOf(const Range &range)
{
    uno::Reference<css::sheet::XCellRangeAddressable> a(range.impl()->range, uno::UNO_QUERY_THROW);
    return a->getRangeAddress();
}

// The chart's table: the class labels and two series (the classes' averages
// in the chosen block, the grade's average beside each), `classes` rows.
Range chartTable(const Worksheet &sheet, int classes)
{
    return sheet.range(QStringLiteral("%1%2:%3%4")
                           .arg(ChartTableFirstColumn)
                           .arg(ChartTableRow)
                           .arg(ChartTableLastColumn)
                           .arg(ChartTableRow + classes));
}

// The chart's table, read from the total block's labels and the chosen block.
QList<QStringList> chartTableFormulas()
{
    const QString blocks = QStringLiteral("$C$%1:$C$%2").arg(FirstBlockRow).arg(LastBlockRow);
    QList<QStringList> table{{QStringLiteral("班级"), QStringLiteral("=$B$2&\"平均分\""), QStringLiteral("年级平均分")}};
    for (int k = 1; k <= MaxClasses; ++k) {
        const QString label = QStringLiteral("$A$%1").arg(classRow(0, k));
        const QString own = QStringLiteral("%1%2").arg(ChartTableFirstColumn).arg(ChartTableRow + k);
        auto pick = [&](int offset) {
            return QStringLiteral("=IF(%1=\"\";\"\";INDEX(%2;(%3-1)*%4+%5))")
                .arg(own, blocks, ChoiceIndexCell)
                .arg(BlockRows)
                .arg(offset);
        };
        table << QStringList{QStringLiteral("=IF(%1=\"\";\"\";%1)").arg(label), pick(classRow(0, k) - FirstBlockRow + 1),
                             pick(gradeRow(0) - FirstBlockRow + 1)};
    }
    return table;
}

// Calc writes a chart that was bound to cells all showing "" to .xls without
// its data ranges, so the chart is bound while its table holds stand-in
// numbers, and the table's formulas come back right after.
void withStandIns(const Worksheet &sheet, const std::function<void()> &bind)
{
    CellTable standIns{{QStringLiteral("班级"), TotalEntryName, QStringLiteral("年级平均分")}};
    for (int k = 1; k <= MaxClasses; ++k)
        standIns << CellRow{classSheetName(k), 0, 0};
    Range table = chartTable(sheet, MaxClasses);
    table.setValues(standIns);
    try {
        bind();
    } catch (...) {
        table.setFormulas(chartTableFormulas());
        throw;
    }
    table.setFormulas(chartTableFormulas());
}

}  // namespace

int comparisonClassCount(const Workbook &wb)
{
    bool ok = false;
    const double n = wb.sheets(MainSheet).range(ClassCountCell).value().toDouble(&ok);
    if (!ok || n != std::floor(n) || n < 1 || n > MaxClasses)
        return 1;
    return int(n);
}

void Link_Comparison_Sheet(Workbook &wb, int classCount)
{
    if (!wb.hasSheet(ComparisonSheet))
        return;
    const int n = std::clamp(classCount, 1, MaxClasses);
    const QStringList sheets = wb.sheetNames();
    QList<bool> linked;
    for (int k = 1; k <= MaxClasses; ++k)
        linked << (k <= n && sheets.contains(classSheetName(k)));
    Worksheet sheet = wb.sheets(ComparisonSheet);
    sheet.range(blocksArea()).setFormulas(blockFormulas(linked));

    const QString what = QStringLiteral("无法调整“%1”的图表").arg(ComparisonSheet);
    uno::Reference<css::table::XTableChart> chart;
    unoCall(what, [&] {
        uno::Reference<css::container::XIndexAccess> charts(chartsOf(sheet), uno::UNO_QUERY_THROW);
        if (charts->getCount() > 0)
            chart.set(charts->getByIndex(0), uno::UNO_QUERY_THROW);
    });
    if (!chart.is())
        return;
    withStandIns(sheet, [&] {
        unoCall(what, [&] {
            const css::table::CellRangeAddress range = addressOf(chartTable(sheet, n));
            chart->setRanges(uno::Sequence<css::table::CellRangeAddress>(&range, 1));
        });
    });
}

namespace templ {

namespace {

void addAverageChart(Worksheet &sheet, int classes)
{
    auto charts = chartsOf(sheet);
    const rtl::OUString name = toOU(ChartName);
    if (charts->hasByName(name))
        charts->removeByName(name);
    uno::Reference<css::beans::XPropertySet> place(sheet.range(ChartArea).impl()->range, uno::UNO_QUERY_THROW);
    css::awt::Point position;
    css::awt::Size size;
    place->getPropertyValue("Position") >>= position;
    place->getPropertyValue("Size") >>= size;
    const css::table::CellRangeAddress range = addressOf(chartTable(sheet, classes));
    charts->addNewByName(name, css::awt::Rectangle(position.X, position.Y, size.Width, size.Height),
                         uno::Sequence<css::table::CellRangeAddress>(&range, 1), true, true);
    uno::Reference<css::document::XEmbeddedObjectSupplier> embedded(charts->getByName(name), uno::UNO_QUERY_THROW);
    uno::Reference<css::chart::XChartDocument> chart(embedded->getEmbeddedObject(), uno::UNO_QUERY_THROW);
    uno::Reference<css::beans::XPropertySet> props(chart, uno::UNO_QUERY_THROW);
    props->setPropertyValue("HasMainTitle", uno::Any(true));
    props->setPropertyValue("HasLegend", uno::Any(true));
    uno::Reference<css::beans::XPropertySet>(chart->getTitle(), uno::UNO_QUERY_THROW)
        ->setPropertyValue("String", uno::Any(toOU(QStringLiteral("各班平均分对比"))));
    // Bars start at 0: an axis from 460 makes 471 against 490 look like a rout.
    uno::Reference<css::chart::XAxisYSupplier> axes(chart->getDiagram(), uno::UNO_QUERY_THROW);
    uno::Reference<css::beans::XPropertySet> axis(axes->getYAxis(), uno::UNO_QUERY_THROW);
    axis->setPropertyValue("AutoMin", uno::Any(false));
    axis->setPropertyValue("Min", uno::Any(0.0));
}

// The chart's subject: a drop-down of the block names in B2.
void offerBlockChoice(Worksheet &sheet)
{
    const Range choice = sheet.range(ChoiceCell);
    uno::Reference<css::beans::XPropertySet> props(choice.impl()->range, uno::UNO_QUERY_THROW);
    uno::Reference<css::beans::XPropertySet> validation(props->getPropertyValue("Validation"), uno::UNO_QUERY_THROW);
    validation->setPropertyValue("Type", uno::Any(css::sheet::ValidationType_LIST));
    validation->setPropertyValue("ShowList", uno::Any(sal_Int16(1)));
    validation->setPropertyValue("IgnoreBlankCells", uno::Any(true));
    uno::Reference<css::sheet::XSheetCondition>(validation, uno::UNO_QUERY_THROW)->setFormula1(toOU(ChoiceListRange));
    props->setPropertyValue("Validation", uno::Any(validation));
}

}  // namespace

void buildComparisonSheet(Workbook &wb)
{
    Worksheet sheet = wb.sheets(ComparisonSheet);
    const QString school = sheetRef(MainSheet, QStringLiteral("$D$22"));
    const QString grade = sheetRef(MainSheet, QStringLiteral("$D$24"));
    const QString exam = sheetRef(MainSheet, QStringLiteral("$D$26"));
    sheet.range(QStringLiteral("A1")).setFormulas(
        {{QStringLiteral("=%1&\" \"&%2&\" \"&%3&\" 各班成绩对比\"").arg(school, grade, exam)}});
    sheet.range(QStringLiteral("A2:C2"))
        .setValues({{QStringLiteral("图表科目"), TotalEntryName, QStringLiteral("（点 B2 选择要画的科目）")}});

    // Block names for the choice, and which block is chosen (the total when
    // B2 names none).
    QList<QStringList> names{{TotalEntryName}};
    for (int slot = 1; slot <= SubjectCount; ++slot)
        names << QStringList{QStringLiteral("=%1&\"\"").arg(mainCell(QStringLiteral("A"), 28 + slot))};
    sheet.range(QStringLiteral("Q4:Q16")).setFormulas(names);
    sheet.range(QStringLiteral("R2")).setFormulas(
        {{QStringLiteral("=IFERROR(MATCH($B$2;%1;0);1)").arg(ChoiceListRange)}});


    Link_Comparison_Sheet(wb, comparisonClassCount(wb));

    // Formats.
    const Range title = sheet.range(QStringLiteral("A1:J1"));
    merge(title);
    setBold(title);
    setFontSize(title, 14);
    setAlignment(title, true);
    setBold(sheet.range(QStringLiteral("A2:B2")));
    setAlignment(sheet.range(ChoiceCell), true);
    setGrid(sheet.range(ChoiceCell));
    const Range tableArea = chartTable(sheet, MaxClasses);
    setGrid(tableArea);
    setAlignment(tableArea, true);
    setBold(chartTable(sheet, 0));
    setNumberFormat(wb, sheet.range(QStringLiteral("I5:J19")), QStringLiteral("0.00"));
    for (int block = 0; block < BlockCount; ++block) {
        const int top = blockTop(block);
        const Range name = sheet.range(QStringLiteral("A%1:J%1").arg(top));
        merge(name);
        setBold(name);
        setFontSize(name, 12);
        setBold(sheet.range(QStringLiteral("A%1:J%1").arg(top + 1)));
        setBold(sheet.range(QStringLiteral("A%1:J%1").arg(gradeRow(block))));
        setGrid(sheet.range(QStringLiteral("A%1:J%2").arg(top + 1).arg(gradeRow(block))));
    }
    const Range numbers = sheet.range(QStringLiteral("A%1:J%2").arg(FirstBlockRow).arg(LastBlockRow));
    setAlignment(numbers, true);
    // Every column gets a format of its own: columns left on the default came
    // back from .xls with their bold and borders one row off.
    setNumberFormat(wb, sheet.range(QStringLiteral("B%1:B%2").arg(FirstBlockRow).arg(LastBlockRow)),
                    QStringLiteral("0"));
    setNumberFormat(wb, sheet.range(QStringLiteral("D%1:D%2").arg(FirstBlockRow).arg(LastBlockRow)),
                    QStringLiteral("0"));
    setNumberFormat(wb, sheet.range(QStringLiteral("E%1:F%2").arg(FirstBlockRow).arg(LastBlockRow)),
                    QStringLiteral("0.##"));
    setNumberFormat(wb, sheet.range(QStringLiteral("C%1:C%2").arg(FirstBlockRow).arg(LastBlockRow)),
                    QStringLiteral("0.00"));
    setNumberFormat(wb, sheet.range(QStringLiteral("G%1:I%2").arg(FirstBlockRow).arg(LastBlockRow)),
                    QStringLiteral("0.0%"));
    setNumberFormat(wb, sheet.range(QStringLiteral("J%1:J%2").arg(FirstBlockRow).arg(LastBlockRow)),
                    QStringLiteral("+0.00;-0.00;0.00"));
    // Wide enough for the bold headers ("总分平均分", "与年级均分差") at 100 %.
    setColumnWidth(sheet.columns(QStringLiteral("A")), 1800);
    setColumnWidth(sheet.columns(QStringLiteral("B:H")), 2000);
    setColumnWidth(sheet.columns(QStringLiteral("I")), 2700);
    setColumnWidth(sheet.columns(QStringLiteral("J")), 3000);
    setColumnsHidden(sheet.columns(QStringLiteral("K:R")));
    // Two blocks, each with its name row, fit one landscape page.
    setRowHeight(sheet.range(QStringLiteral("A%1:A%2").arg(FirstBlockRow).arg(LastBlockRow)), 450);
    for (int block = 0; block < BlockCount; ++block)
        setRowHeight(sheet.range(QStringLiteral("A%1").arg(blockTop(block))), 750);  // its 12 pt name whole
    // Fixed heights above the blocks: rows Calc fitted to their text later
    // would leave the chart hanging over the first block's name and headers.
    setRowHeight(sheet.range(QStringLiteral("A3:A%1").arg(FirstBlockRow - 1)), 450);
    // After the widths, so that the chart takes the cells it is meant to cover.
    withStandIns(sheet, [&] { addAverageChart(sheet, comparisonClassCount(wb)); });

    offerBlockChoice(sheet);

    // Landscape, one page wide: the chart on the first page, then two blocks
    // a page, each with its own name and headers, under the repeated title.
    setPrintArea(sheet, QStringLiteral("A1:J%1").arg(LastBlockRow));
    uno::Reference<css::sheet::XPrintAreas> print(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    print->setTitleRows(css::table::CellRangeAddress(sal_Int16(sheet.position() - 1), 0, 0, 9, 0));
    print->setPrintTitleRows(true);
    for (int block = 0; block < BlockCount; block += 2)
        startNewPageAt(sheet, blockTop(block));
    ownPageStyle(wb, sheet, true, 1000)->setPropertyValue("ScaleToPagesX", uno::Any(sal_Int16(1)));
}

}  // namespace templ

}  // namespace quorvane
