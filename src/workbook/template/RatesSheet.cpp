// "各科率": the paper analysis writes the class (A3), the subject (G3), the
// full mark and thresholds (F6:P6) and the class sheet's summary values
// (A8:P8, E9, J9). This sheet holds the captions around them, the shares and
// rates worked out from them, and a chart of the score bands.

#include "TemplateContent.h"

#include "Charts.h"
#include "Layout.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/ChartDataRowSource.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>

namespace quorvane::templ {

using namespace layout;

namespace {

// Captions for F5:P5, one over each threshold the analysis writes into F6:P6. The percentages are
// of the full mark, so with a full mark of 150 the 90% caption sits over 135 and the last one over
// 0.
const QStringList BandThresholds = {QStringLiteral("满分"), QStringLiteral("90%"), QStringLiteral("80%"),
                                    QStringLiteral("70%"),  QStringLiteral("60%"), QStringLiteral("50%"),
                                    QStringLiteral("40%"),  QStringLiteral("30%"), QStringLiteral("20%"),
                                    QStringLiteral("10%"),  QStringLiteral("0")};
// Two lines each, so that they fit their columns.
const QStringList Bands = {QStringLiteral("满分"),        QStringLiteral("90%~\n满分"), QStringLiteral("80%~\n90%"),
                           QStringLiteral("70%~\n80%"), QStringLiteral("60%~\n70%"), QStringLiteral("50%~\n60%"),
                           QStringLiteral("40%~\n50%"), QStringLiteral("30%~\n40%"), QStringLiteral("20%~\n30%"),
                           QStringLiteral("10%~\n20%"), QStringLiteral("0~\n10%")};

// Reads the range's Position and Size properties and returns them as the rectangle a new chart is
// drawn in. A property that does not extract leaves its part at zero. A range without a property
// set throws.
css::awt::Rectangle areaOf(const Range &range)
{
    uno::Reference<css::beans::XPropertySet> props(range.impl()->range, uno::UNO_QUERY_THROW);
    css::awt::Point position;
    css::awt::Size size;
    props->getPropertyValue("Position") >>= position;
    props->getPropertyValue("Size") >>= size;
    return {position.X, position.Y, size.Width, size.Height};
}

// A column chart of the band counts F8:P8 under the captions F7:P7. The
// range starts at column E because Calc keeps a series only with a label
// cell (E8, hidden with the legend) through the .xls save.
void addBandChart(Worksheet &sheet, const Range &place)
{
    // Any chart already under this name is dropped first, so building the sheet again ends with
    // one band chart under the name.
    uno::Reference<css::table::XTableChartsSupplier> supplier(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    auto charts = supplier->getCharts();
    const rtl::OUString name = toOU(QStringLiteral("分数段分布"));
    if (charts->hasByName(name))
        charts->removeByName(name);
    uno::Reference<css::sheet::XCellRangeAddressable> data(sheet.range(RatesBandChartData).impl()->range,
                                                           uno::UNO_QUERY_THROW);
    const css::table::CellRangeAddress bands = data->getRangeAddress();
    // The two trues take the range's first row as the category captions and its first column as
    // the series label. With rows as the data source, set below, row 8 becomes a single series of
    // eleven bands.
    charts->addNewByName(name, areaOf(place), uno::Sequence<css::table::CellRangeAddress>(&bands, 1), true, true);
    uno::Reference<css::document::XEmbeddedObjectSupplier> embedded(charts->getByName(name), uno::UNO_QUERY_THROW);
    uno::Reference<css::chart::XChartDocument> chart(embedded->getEmbeddedObject(), uno::UNO_QUERY_THROW);
    uno::Reference<css::beans::XPropertySet> diagram(chart->getDiagram(), uno::UNO_QUERY_THROW);
    // Series run along rows. Without this, each band column would be read as a series of its own.
    diagram->setPropertyValue("DataRowSource", uno::Any(css::chart::ChartDataRowSource_ROWS));
    uno::Reference<css::beans::XPropertySet> props(chart, uno::UNO_QUERY_THROW);
    props->setPropertyValue("HasMainTitle", uno::Any(true));
    props->setPropertyValue("HasLegend", uno::Any(false));
    uno::Reference<css::beans::XPropertySet>(chart->getTitle(), uno::UNO_QUERY_THROW)
        ->setPropertyValue("String", uno::Any(toOU(QStringLiteral("分数段分布（人数）"))));
    // It counts people: whole steps from 0; the analysis sets the top.
    setCountAxis(sheet, RatesBandChartData, 10);
}

}  // namespace

// Writes only the fixed text, the formulas worked out from the analysis's cells, and the layout.
// None of the cells the analysis fills (A3, G3, F6:P6, A8:P8, E9, J9) is written here.
void buildRatesSheet(Workbook &wb)
{
    Worksheet rates = wb.sheets(RatesSheet);
    rates.range(QStringLiteral("A1")).setValue(QStringLiteral("试卷分析"));
    merge(rates.range(QStringLiteral("A1:P1")));
    rates.range(QStringLiteral("B3")).setValue(QStringLiteral("班"));
    rates.range(QStringLiteral("A2")).setValue(QStringLiteral("班级"));
    rates.range(QStringLiteral("F3")).setValue(QStringLiteral("科目："));
    // Twelve cells for E to P: the row caption, then the eleven thresholds. The lambda turns the
    // strings into cell values.
    rates.range(QStringLiteral("E5:P5")).setValues({CellRow{QStringLiteral("分数线")} + [] {
        CellRow r;
        for (const QString &t : BandThresholds)
            r << t;
        return r;
    }()});
    rates.range(QStringLiteral("E6")).setValue(QStringLiteral("（分）"));
    // A7:E7 head the count, mean, highest, lowest and pass rate that land in A8:E8. The eleven
    // band captions follow in F7:P7, sixteen captions in all for A to P.
    QStringList captions = {QStringLiteral("参考人数"), QStringLiteral("平均分"), QStringLiteral("最高分"),
                            QStringLiteral("最低分"), QStringLiteral("及格率")};
    captions << Bands;
    CellRow captionRow;
    for (const QString &caption : captions)
        captionRow << caption;
    rates.range(QStringLiteral("A7:P7")).setValues({captionRow});
    rates.range(QStringLiteral("D9")).setValue(QStringLiteral("考试名称"));
    rates.range(QStringLiteral("I9")).setValue(QStringLiteral("应考人数"));

    // Shares of the students in each band, and the rates. A8 is the number of
    // students with a mark; until an analysis has run these stay blank.
    const QString none = QStringLiteral("N($A$8)=0");
    // N turns a blank or text into 0, so none holds while A8 is blank or 0. Every share and rate
    // tests it first, which also keeps each one from dividing by zero.
    rates.range(QStringLiteral("A11")).setValue(QStringLiteral("各分数段人数占参考人数的比例"));
    QStringList shareCaptions = {QStringLiteral("分数段")}, shares = {QStringLiteral("比例")};
    // i runs 0 to 10 over columns 6 to 16, F to P. Row 12 repeats the band caption by formula, and
    // row 13 divides the band's count by A8. For example, A8 = 4 and F8 = 1 give F13 = 1/4 =
    // 25.0%.
    for (int i = 0; i < Bands.size(); ++i) {
        const QString column = columnLetters(6 + i);
        shareCaptions << QStringLiteral("=") + column + QStringLiteral("7");
        shares << QStringLiteral("=IF(%1;\"\";N(%2)/N($A$8))").arg(none, column + QStringLiteral("8"));
    }
    rates.range(QStringLiteral("E12:P13")).setFormulas({shareCaptions, shares});
    // Excellent adds the top two bands, F8 and G8. Pass sums the five bands down to 60%~70%,
    // F8:J8. Low sums the four bands below 40%, M8:P8. The score rate is the mean B8 over the full
    // mark F6, blank unless F6 is above 0; a mean of 97.5 on 150 gives 65.0%.
    rates.range(QStringLiteral("A15:P16")).setFormulas({
        {QStringLiteral("优秀率（≥90%）"), QString(), QString(), QStringLiteral("及格率（≥60%）"), QString(),
         QString(), QString(), QStringLiteral("低分率（<40%）"), QString(), QString(), QString(),
         QStringLiteral("得分率（平均分÷满分）"), QString(), QString(), QString(), QString()},
        {QStringLiteral("=IF(%1;\"\";(N(F8)+N(G8))/N($A$8))").arg(none), QString(), QString(),
         QStringLiteral("=IF(%1;\"\";SUM(F8:J8)/N($A$8))").arg(none), QString(), QString(), QString(),
         QStringLiteral("=IF(%1;\"\";SUM(M8:P8)/N($A$8))").arg(none), QString(), QString(), QString(),
         QStringLiteral("=IF(OR(%1;N(F6)<=0);\"\";N(B8)/N(F6))").arg(none), QString(), QString(), QString(),
         QString()},
    });

    // Formats.
    const Range title = rates.range(QStringLiteral("A1:P1"));
    setBold(title);
    setFontSize(title, 16);
    setAlignment(title, true);
    setBold(rates.range(QStringLiteral("A3:G3")));
    setFontSize(rates.range(QStringLiteral("A3:G3")), 12);
    setAlignment(rates.range(QStringLiteral("A3")), true);
    setAlignment(rates.range(QStringLiteral("A5:P9")), true);
    setAlignment(rates.range(QStringLiteral("E12:P13")), true);
    setBold(rates.range(QStringLiteral("E5:P5")));
    setBold(rates.range(QStringLiteral("A7:P7")));
    setBold(rates.range(QStringLiteral("E12:P12")));
    setBold(rates.range(QStringLiteral("A11")));
    setBold(rates.range(QStringLiteral("A15:P15")));
    setGrid(rates.range(QStringLiteral("F5:P6")));
    setGrid(rates.range(QStringLiteral("A7:P8")));
    setGrid(rates.range(QStringLiteral("E12:P13")));
    setNumberFormat(wb, rates.range(QStringLiteral("B8")), QStringLiteral("0.00"));
    setNumberFormat(wb, rates.range(QStringLiteral("E8")), QStringLiteral("0.0%"));
    setNumberFormat(wb, rates.range(QStringLiteral("F13:P13")), QStringLiteral("0.0%"));
    setNumberFormat(wb, rates.range(QStringLiteral("A16:P16")), QStringLiteral("0.0%"));
    // A threshold can fall between whole numbers, such as 85.5 for 90% of 95. 0.## shows up to two
    // decimals without trailing zeros.
    setNumberFormat(wb, rates.range(QStringLiteral("G6:P6")), QStringLiteral("0.##"));
    setWrapped(rates.range(QStringLiteral("A7:P7")));
    setWrapped(rates.range(QStringLiteral("E12:P12")));
    setRowHeight(rates.range(QStringLiteral("A12")), 1200);
    setColumnWidth(rates.columns(QStringLiteral("A:P")), 1700);
    setRowHeight(rates.range(QStringLiteral("A7")), 1200);

    // The chart must come after every width and height is set, because areaOf reads the range's
    // position and size at this moment.
    addBandChart(rates, rates.range(QStringLiteral("A18:P36")));
    setPrintArea(rates, QStringLiteral("A1:P37"));
    // Landscape with 12 mm margins, scaled so the whole print area fits one page wide and one page
    // high.
    auto page = ownPageStyle(wb, rates, true, 1200);
    page->setPropertyValue("ScaleToPagesX", uno::Any(sal_Int16(1)));
    page->setPropertyValue("ScaleToPagesY", uno::Any(sal_Int16(1)));
}

}  // namespace quorvane::templ
