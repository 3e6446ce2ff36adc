/*
 * Gives the value axis of a chart that counts people a range from 0 in whole steps. countAxisStep
 * picks the step from the largest count. setCountAxis derives the axis top from that step, then
 * looks through the sheet's charts for the one whose single source range equals the given A1
 * range, and writes every axis setting in one multi-property call.
 */
#include "Charts.h"

#include "UnoSession.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>

#include <cmath>

namespace quorvane {

int countAxisStep(double largest)
{
    // The first of 1, 2 or 5 that keeps the axis within ten steps wins, e.g. 8 → 1, 18 → 2, 45 →
    // 5; anything above 50 (and 51 itself) gets 10. Zero or negative values give 1.
    for (int step : {1, 2, 5})
        if (largest <= 10.0 * step)
            return step;
    return 10;
}

bool setCountAxis(const Worksheet &sheet, const QString &dataRange, double largest)
{
    const int step = countAxisStep(largest);
    // Example: largest 18 with step 2 gives floor(9) + 1 = 10 steps, a top of 20. Largest 20 gives
    // 11 steps, a top of 22, so an exact multiple still has a step of room. A negative largest
    // counts as 0, so the top is one step.
    const double top = (std::floor(std::max(0.0, largest) / step) + 1) * step;  // a step of room above the tallest bar
    const CellArea area = parseA1(dataRange);
    return unoCall(QStringLiteral("无法设置图表的坐标轴"), [&] {
        // Charts lose their names in an .xls file; what they draw stays.
        uno::Reference<css::table::XTableChartsSupplier> supplier(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
        uno::Reference<css::container::XIndexAccess> charts(supplier->getCharts(), uno::UNO_QUERY_THROW);
        for (sal_Int32 i = 0; i < charts->getCount(); ++i) {
            uno::Reference<css::table::XTableChart> table(charts->getByIndex(i), uno::UNO_QUERY_THROW);
            const auto ranges = table->getRanges();
            // Charts with several source ranges or a different one are skipped. If no chart
            // matches, the lambda returns false and nothing has been changed.
            if (ranges.getLength() != 1 || ranges[0].StartRow != area.firstRow || ranges[0].StartColumn != area.firstColumn ||
                ranges[0].EndRow != area.lastRow || ranges[0].EndColumn != area.lastColumn)
                continue;
            uno::Reference<css::document::XEmbeddedObjectSupplier> embedded(table, uno::UNO_QUERY_THROW);
            uno::Reference<css::chart::XChartDocument> chart(embedded->getEmbeddedObject(), uno::UNO_QUERY_THROW);
            uno::Reference<css::chart::XAxisYSupplier> axes(chart->getDiagram(), uno::UNO_QUERY_THROW);
            // One call; names in order, each Auto switch before its value.
            uno::Reference<css::beans::XMultiPropertySet> axis(axes->getYAxis(), uno::UNO_QUERY_THROW);
            const rtl::OUString names[] = {"AutoMax", "AutoMin", "AutoStepHelp", "AutoStepMain",
                                           "Max", "Min", "StepHelpCount", "StepMain"};
            const uno::Any values[] = {uno::Any(false), uno::Any(false), uno::Any(false), uno::Any(false),
                                       uno::Any(top), uno::Any(0.0), uno::Any(sal_Int32(1)), uno::Any(double(step))};
            axis->setPropertyValues(uno::Sequence<rtl::OUString>(names, 8), uno::Sequence<uno::Any>(values, 8));
            // Only the first matching chart is changed.
            return true;
        }
        return false;
    });
}

}  // namespace quorvane
