// Print ranges, repeated rows, page breaks and PDF output, on Calc's sheet API.

#include "Printing.h"

#include "UnoSession.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/TablePageBreakData.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetPageBreak.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>

#include <QFileInfo>
#include <QUrl>

namespace quorvane {

namespace {

uno::Reference<css::sheet::XPrintAreas> printAreasOf(const Worksheet &sheet)
{
    // Querying with UNO_QUERY_THROW turns a sheet without print-area support into an exception
    // rather than a null reference.
    return uno::Reference<css::sheet::XPrintAreas>(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
}

uno::Reference<css::beans::XPropertySet> rowOf(const Worksheet &sheet, int row)
{
    uno::Reference<css::table::XColumnRowRange> cr(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    // The row number is 1-based and getByIndex is 0-based, so row 1 is index 0.
    return uno::Reference<css::beans::XPropertySet>(cr->getRows()->getByIndex(row - 1), uno::UNO_QUERY_THROW);
}

css::beans::PropertyValue property(const char *name, const uno::Any &value)
{
    css::beans::PropertyValue p;
    // createFromAscii expects an ASCII name, which every caller here passes.
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

}  // namespace

void setPrintArea(const Worksheet &sheet, const QString &address)
{
    // The address is turned into a Range before the Calc call, and its real range address is read
    // back from Calc.
    const Range range = sheet.range(address);
    unoCall(QStringLiteral("无法设置“%1”的打印范围").arg(sheet.name()), [&] {
        uno::Reference<css::sheet::XCellRangeAddressable> addressable(range.impl()->range, uno::UNO_QUERY_THROW);
        const css::table::CellRangeAddress area = addressable->getRangeAddress();
        // A one-element sequence replaces every print range the sheet had with this one.
        printAreasOf(sheet)->setPrintAreas(uno::Sequence<css::table::CellRangeAddress>(&area, 1));
    });
}

QString printArea(const Worksheet &sheet)
{
    return unoCall(QStringLiteral("无法读取“%1”的打印范围").arg(sheet.name()), [&] {
        const auto areas = printAreasOf(sheet)->getPrintAreas();
        // A sheet with no print range gives an empty string.
        if (!areas.hasElements())
            return QString();
        const auto &a = areas[0];
        // Only the first print range is reported; its 0-based bounds are turned into an A1
        // address.
        return a1Address({int(a.StartRow), int(a.StartColumn), int(a.EndRow), int(a.EndColumn)});
    });
}

QString printTitleRows(const Worksheet &sheet)
{
    return unoCall(QStringLiteral("无法读取“%1”的重复打印行").arg(sheet.name()), [&] {
        auto areas = printAreasOf(sheet);
        // With repeating switched off the answer is empty, whatever title rows are stored.
        if (!areas->getPrintTitleRows())
            return QString();
        const css::table::CellRangeAddress rows = areas->getTitleRows();
        // The 0-based rows become 1-based: StartRow 0 and EndRow 1 give "1:2".
        return QStringLiteral("%1:%2").arg(rows.StartRow + 1).arg(rows.EndRow + 1);
    });
}

void setRowsHidden(const Range &rows, bool hidden)
{
    unoCall(QStringLiteral("无法隐藏或显示第 %1 行起的行").arg(rows.row()), [&] {
        uno::Reference<css::table::XColumnRowRange> cr(rows.impl()->range, uno::UNO_QUERY_THROW);
        // IsVisible is set on the range's whole row collection, so every row changes in one call;
        // hiding means IsVisible false.
        uno::Reference<css::beans::XPropertySet>(cr->getRows(), uno::UNO_QUERY_THROW)
            ->setPropertyValue("IsVisible", uno::Any(!hidden));
    });
}

bool rowHidden(const Worksheet &sheet, int row)
{
    return unoCall(QStringLiteral("无法读取第 %1 行").arg(row), [&] {
        // If the property cannot be read as a bool, visible stays true and the row is reported as
        // shown.
        bool visible = true;
        rowOf(sheet, row)->getPropertyValue("IsVisible") >>= visible;
        return !visible;
    });
}

void setRowBreaks(const Worksheet &sheet, const QList<int> &rows)
{
    unoCall(QStringLiteral("无法设置“%1”的分页").arg(sheet.name()), [&] {
        uno::Reference<css::sheet::XSheetPageBreak> breaks(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
        // Removing every manual break first makes the given rows the only manual row breaks; an
        // empty list leaves none, and column breaks are cleared as well.
        breaks->removeAllManualPageBreaks();
        for (int row : rows)
            rowOf(sheet, row)->setPropertyValue("IsStartOfNewPage", uno::Any(true));
    });
}

QList<int> rowBreaks(const Worksheet &sheet)
{
    return unoCall(QStringLiteral("无法读取“%1”的分页").arg(sheet.name()), [&] {
        uno::Reference<css::sheet::XSheetPageBreak> breaks(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
        QList<int> rows;
        // Calc lists automatic breaks too; only manual ones are kept, and their 0-based positions
        // become 1-based rows.
        for (const auto &b : breaks->getRowPageBreaks())
            if (b.ManualBreak)
                rows << b.Position + 1;
        return rows;
    });
}

void exportSheetPdf(const Workbook &wb, const Worksheet &sheet, const QString &path)
{
    // A relative path is made absolute against the current directory, since the file URL below
    // needs a full path.
    const QString file = QFileInfo(path).absoluteFilePath();
    unoCall(QStringLiteral("无法写入文件“%1”").arg(file), [&] {
        // A sheet as the selection prints that sheet as a whole: its print
        // range, page style and breaks, and nothing of the other sheets.
        const css::beans::PropertyValue filter[] = {property("Selection", uno::Any(sheet.impl()->sheet))};
        const css::beans::PropertyValue args[] = {
            property("FilterName", uno::Any(rtl::OUString("calc_pdf_Export"))),
            property("FilterData", uno::Any(uno::Sequence<css::beans::PropertyValue>(filter, 1))),
            property("Overwrite", uno::Any(true)),
        };
        uno::Reference<css::frame::XStorable> storable(wb.impl()->model, uno::UNO_QUERY_THROW);
        // QUrl percent-encodes spaces and non-ASCII characters in the path, so the local path
        // becomes a valid file URL.
        storable->storeToURL(toOU(QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded())),
                             uno::Sequence<css::beans::PropertyValue>(args, 3));
    });
}

}  // namespace quorvane
