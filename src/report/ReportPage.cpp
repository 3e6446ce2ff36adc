/*
 * Wraps the few Calc operations the class report needs beyond the workbook layer: clearing areas
 * together with their formats, row heights, font sizes, print areas, page zoom, the modified flag
 * and bar charts. Each public function queries the UNO interface it needs from the impl() of a
 * Range, Worksheet or Workbook and makes its calls inside unoCall with the one message Failed. The
 * two local helpers turn a Range into a CellRangeAddress and fetch a sheet's chart collection.
 * removeChartsOfRows and addBarChart both use that collection: the first finds charts by the row
 * their data starts on, the second places a chart over the position and size of a cell range.
 */
#include "ReportPage.h"

#include "CalcFonts.h"
#include "UnoSession.h"
#include "template/TemplateContent.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/ChartDataRowSource.hpp>
#include <com/sun/star/chart/XAxisXSupplier.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/util/XModifiable.hpp>

namespace quorvane::report {

namespace {

// The message every unoCall in this file is given, naming the report sheet.
const QString Failed = QStringLiteral("无法写入“成绩分析”表");

css::table::CellRangeAddress addressOf(const Range &range)
{
    // UNO_QUERY_THROW throws when the range does not offer its address, instead of returning an
    // empty reference.
    uno::Reference<css::sheet::XCellRangeAddressable> a(range.impl()->range, uno::UNO_QUERY_THROW);
    return a->getRangeAddress();
}

uno::Reference<css::table::XTableCharts> chartsOf(const Worksheet &sheet)
{
    uno::Reference<css::table::XTableChartsSupplier> supplier(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    return supplier->getCharts();
}

}  // namespace

void clearArea(const Range &range)
{
    unoCall(Failed, [&] {
        using namespace css::sheet::CellFlags;
        uno::Reference<css::sheet::XSheetOperation> op(range.impl()->range, uno::UNO_QUERY_THROW);
        // Besides contents and notes, the hard attributes, styles and edit attributes go too, so a
        // rewritten block starts without the formats of the earlier page.
        op->clearContents(VALUE | DATETIME | STRING | ANNOTATION | FORMULA | HARDATTR | STYLES | EDITATTR | FORMATTED);
    });
}

void setRowHeights(const Range &rows, int hundredthsMm)
{
    unoCall(Failed, [&] {
        uno::Reference<css::table::XColumnRowRange> cr(rows.impl()->range, uno::UNO_QUERY_THROW);
        uno::Reference<css::beans::XPropertySet> props(cr->getRows(), uno::UNO_QUERY_THROW);
        // Height is in 1/100 mm and is set on the range's whole row collection, so every row of
        // the range gets the same height; 500 gives 5 mm rows.
        props->setPropertyValue("Height", uno::Any(sal_Int32(hundredthsMm)));
    });
}

void setFontSize(const Range &range, double points)
{
    unoCall(Failed, [&] {
        uno::Reference<css::beans::XMultiPropertySet> props(range.impl()->range, uno::UNO_QUERY_THROW);
        // Both the Western and the Asian height are set, so Latin digits and Chinese labels in the
        // same cells come out the same size.
        const rtl::OUString names[] = {"CharHeight", "CharHeightAsian"};
        const uno::Any values[] = {uno::Any(float(points)), uno::Any(float(points))};
        props->setPropertyValues(uno::Sequence<rtl::OUString>(names, 2), uno::Sequence<uno::Any>(values, 2));
    });
}

void setPrintRanges(const Worksheet &sheet, const QStringList &addresses)
{
    // Addresses are resolved before the UNO block; an empty list gives an empty sequence, which
    // leaves the sheet with no print areas of its own.
    QList<Range> ranges;
    for (const QString &a : addresses)
        ranges << sheet.range(a);
    unoCall(Failed, [&] {
        uno::Sequence<css::table::CellRangeAddress> areas(ranges.size());
        for (int i = 0; i < ranges.size(); ++i)
            areas.getArray()[i] = addressOf(ranges[i]);
        uno::Reference<css::sheet::XPrintAreas> print(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
        print->setPrintAreas(areas);
    });
}

void setPageZoom(const Workbook &wb, const Worksheet &sheet, int percent)
{
    unoCall(Failed, [&] {
        const auto style = templ::ownPageStyle(wb, sheet, false, PageMargin);
        uno::Reference<css::beans::XMultiPropertySet> props(style, uno::UNO_QUERY_THROW);
        // The fitting off first: each of these switches the others off.
        const rtl::OUString names[] = {"ScaleToPagesX", "ScaleToPagesY", "ScaleToPages", "PageScale"};
        // All three fitting properties are set to 0 and PageScale comes last, so a percent of 85
        // is stored as PageScale 85 and is not overridden by fitting.
        const uno::Any values[] = {uno::Any(sal_Int16(0)), uno::Any(sal_Int16(0)), uno::Any(sal_Int16(0)),
                                   uno::Any(sal_Int16(percent))};
        props->setPropertyValues(uno::Sequence<rtl::OUString>(names, 4), uno::Sequence<uno::Any>(values, 4));
    });
}

void markUnchanged(const Workbook &wb)
{
    unoCall(Failed, [&] {
        // Only the model's modified flag is reset; the document's contents are not touched.
        uno::Reference<css::util::XModifiable>(wb.impl()->model, uno::UNO_QUERY_THROW)->setModified(false);
    });
}

int removeChartsOfRows(const Worksheet &sheet, int firstRow, int lastRow)
{
    return unoCall(Failed, [&] {
        const auto charts = chartsOf(sheet);
        uno::Reference<css::container::XIndexAccess> index(charts, uno::UNO_QUERY_THROW);
        // Names are collected first and removed after the loop, since removing while indexing
        // would shift the indices still to be read.
        QList<rtl::OUString> doomed;
        for (sal_Int32 i = 0; i < index->getCount(); ++i) {
            uno::Reference<css::table::XTableChart> chart(index->getByIndex(i), uno::UNO_QUERY_THROW);
            const auto ranges = chart->getRanges();
            // StartRow is 0-based, so +1 compares it with the 1-based bounds: for rows 101 to 200,
            // a chart whose data starts at StartRow 100 is removed. A chart without ranges is
            // kept, and only the first range is looked at.
            if (ranges.getLength() > 0 && ranges[0].StartRow + 1 >= firstRow && ranges[0].StartRow + 1 <= lastRow)
                doomed << uno::Reference<css::container::XNamed>(chart, uno::UNO_QUERY_THROW)->getName();
        }
        for (const rtl::OUString &name : doomed)
            charts->removeByName(name);
        // The count of removed charts, 0 when none drew from those rows.
        return int(doomed.size());
    });
}

void addBarChart(const Worksheet &sheet, const QString &name, const QString &dataRange, const QString &placeRange,
                 const QString &title)
{
    const Range data = sheet.range(dataRange);
    const Range place = sheet.range(placeRange);
    unoCall(Failed, [&] {
        uno::Reference<css::beans::XPropertySet> placeProps(place.impl()->range, uno::UNO_QUERY_THROW);
        css::awt::Point position;
        css::awt::Size size;
        // The chart takes the place range's position and size, so it covers exactly those cells.
        placeProps->getPropertyValue("Position") >>= position;
        placeProps->getPropertyValue("Size") >>= size;
        const auto charts = chartsOf(sheet);
        const rtl::OUString chartName = toOU(name);
        // A chart of the same name is replaced, not duplicated.
        if (charts->hasByName(chartName))
            charts->removeByName(chartName);
        const css::table::CellRangeAddress area = addressOf(data);
        // The two trues make the first row of the data the column headers (categories) and the
        // first column the row headers (series names).
        charts->addNewByName(chartName, css::awt::Rectangle(position.X, position.Y, size.Width, size.Height),
                             uno::Sequence<css::table::CellRangeAddress>(&area, 1), true, true);
        uno::Reference<css::document::XEmbeddedObjectSupplier> embedded(charts->getByName(chartName),
                                                                         uno::UNO_QUERY_THROW);
        uno::Reference<css::chart::XChartDocument> chart(embedded->getEmbeddedObject(), uno::UNO_QUERY_THROW);
        uno::Reference<css::beans::XPropertySet>(chart->getDiagram(), uno::UNO_QUERY_THROW)
            ->setPropertyValue("DataRowSource", uno::Any(css::chart::ChartDataRowSource_ROWS));
        uno::Reference<css::beans::XPropertySet> props(chart, uno::UNO_QUERY_THROW);
        props->setPropertyValue("HasMainTitle", uno::Any(true));
        props->setPropertyValue("HasLegend", uno::Any(true));
        uno::Reference<css::beans::XPropertySet>(chart->getTitle(), uno::UNO_QUERY_THROW)
            ->setPropertyValue("String", uno::Any(toOU(title)));
        // The chart's texts in the sheet's Song face (Calc's default would be a sans face).
        const rtl::OUString song = toOU(SongFaceName);
        const rtl::OUString fontNames[] = {"CharFontName", "CharFontNameAsian"};
        const uno::Any fonts[] = {uno::Any(song), uno::Any(song)};
        // The diagram is queried once for the X axis; its Y axis is reached by querying the same
        // object for XAxisYSupplier.
        uno::Reference<css::chart::XAxisXSupplier> xAxes(chart->getDiagram(), uno::UNO_QUERY_THROW);
        for (const uno::Reference<css::uno::XInterface> &part :
             {uno::Reference<css::uno::XInterface>(chart->getTitle()), uno::Reference<css::uno::XInterface>(chart->getLegend()),
              uno::Reference<css::uno::XInterface>(xAxes->getXAxis()),
              uno::Reference<css::uno::XInterface>(uno::Reference<css::chart::XAxisYSupplier>(xAxes, uno::UNO_QUERY_THROW)->getYAxis())})
            uno::Reference<css::beans::XMultiPropertySet>(part, uno::UNO_QUERY_THROW)
                ->setPropertyValues(uno::Sequence<rtl::OUString>(fontNames, 2), uno::Sequence<uno::Any>(fonts, 2));
        // Bars measured from 0, or a small difference looks like a large one.
        uno::Reference<css::chart::XAxisYSupplier> axes(chart->getDiagram(), uno::UNO_QUERY_THROW);
        // With AutoMin off and Min 0, the axis starts at 0 whatever the smallest value is.
        uno::Reference<css::beans::XMultiPropertySet> axis(axes->getYAxis(), uno::UNO_QUERY_THROW);
        const rtl::OUString names[] = {"AutoMin", "Min"};
        const uno::Any values[] = {uno::Any(false), uno::Any(0.0)};
        axis->setPropertyValues(uno::Sequence<rtl::OUString>(names, 2), uno::Sequence<uno::Any>(values, 2));
    });
}

int chartCount(const Worksheet &sheet)
{
    // Counts every chart on the sheet, whichever block it belongs to.
    return unoCall(Failed, [&] {
        uno::Reference<css::container::XIndexAccess> index(chartsOf(sheet), uno::UNO_QUERY_THROW);
        return int(index->getCount());
    });
}

}  // namespace quorvane::report
