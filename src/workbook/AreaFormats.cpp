// Formats over many areas at once; see AreaFormats.h.

#include "AreaFormats.h"

#include "UnoSession.h"

#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/CellVertJustify2.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>

#include <vector>

namespace quorvane {

namespace {

// The same width goes to LineWidth and, narrowed to sal_Int16, to OuterLineWidth; the inner width
// and the distance keep their default-constructed zero, so the border is one stroke of that width,
// in 1/100 mm.
css::table::BorderLine2 line(sal_Int16 style, sal_uInt32 width)
{
    css::table::BorderLine2 l;
    l.LineStyle = style;
    l.LineWidth = width;
    l.OuterLineWidth = sal_Int16(width);
    return l;
}

// Every property is set once on a property set that stands for all the areas together, so one call
// reaches every area. Font size and weight are set in both the Western and the Asian variant,
// because Calc draws Chinese characters with the Asian ones.
void apply(const uno::Reference<css::beans::XPropertySet> &cells, AreaFormat format)
{
    switch (format) {
    // Title sets only the size and then falls through into Bold, so a title ends up 13 pt and
    // bold; moving the Bold case away from below it would lose the weight.
    case AreaFormat::Title:
        cells->setPropertyValue("CharHeight", uno::Any(float(13)));
        cells->setPropertyValue("CharHeightAsian", uno::Any(float(13)));
        [[fallthrough]];
    case AreaFormat::Bold:
        cells->setPropertyValue("CharWeight", uno::Any(css::awt::FontWeight::BOLD));
        cells->setPropertyValue("CharWeightAsian", uno::Any(css::awt::FontWeight::BOLD));
        break;
    // All six lines get the same solid line, the inner horizontal and vertical ones included, so
    // every cell gets a frame and not just the area's outline.
    case AreaFormat::ThinGrid: {
        const auto l = line(css::table::BorderLineStyle::SOLID, 18);
        css::table::TableBorder2 border;
        border.TopLine = border.BottomLine = border.LeftLine = border.RightLine = l;
        border.HorizontalLine = border.VerticalLine = l;
        // A line whose Is…Valid flag stays false is left as Calc has it, so each of the six lines
        // is switched on here.
        border.IsTopLineValid = border.IsBottomLineValid = border.IsLeftLineValid = border.IsRightLineValid = true;
        border.IsHorizontalLineValid = border.IsVerticalLineValid = true;
        cells->setPropertyValue("TableBorder2", uno::Any(border));
        break;
    }
    case AreaFormat::Centred:
        cells->setPropertyValue("HoriJustify", uno::Any(css::table::CellHoriJustify_CENTER));
        cells->setPropertyValue("VertJustify", uno::Any(css::table::CellVertJustify2::CENTER));
        break;
    case AreaFormat::DashedBottom:
        cells->setPropertyValue("BottomBorder2", uno::Any(line(css::table::BorderLineStyle::DASHED, 18)));
        break;
    case AreaFormat::GreyFill:
        cells->setPropertyValue("CellBackColor", uno::Any(sal_Int32(0xEFEFEF)));
        break;
    }
}

}  // namespace

// An empty list returns before any Calc call. Otherwise a SheetCellRanges container is made from
// the document's service factory and gets one address per area. Apply then sets the format through
// that container's property set. Example: the areas rows 0–2 × columns 0–3 and rows 5–7 × columns
// 0–3 on sheet index 2 become two addresses with Sheet 2, and both are formatted in one pass.
void formatAreas(const Worksheet &sheet, const QList<CellArea> &areas, AreaFormat format)
{
    if (areas.isEmpty())
        return;
    // The failure message is passed as a function, so the sheet name is not looked up here before
    // the call.
    unoCall([&] { return QStringLiteral("无法设置工作表“%1”的格式").arg(sheetNameOf(sheet.impl()->sheet)); }, [&] {
        uno::Reference<css::lang::XMultiServiceFactory> factory(sheet.impl()->workbook->document, uno::UNO_QUERY_THROW);
        uno::Reference<css::sheet::XSheetCellRangeContainer> ranges(
            factory->createInstance("com.sun.star.sheet.SheetCellRanges"), uno::UNO_QUERY_THROW);
        // CellRangeAddress.Sheet is a sal_Int16, hence the narrowing of the sheet index.
        const sal_Int16 index = sal_Int16(sheetIndexOf(sheet.impl()->sheet));
        std::vector<css::table::CellRangeAddress> addresses;
        addresses.reserve(areas.size());
        for (const CellArea &a : areas)
            addresses.push_back({index, a.firstColumn, a.firstRow, a.lastColumn, a.lastRow});
        // The flag false adds the addresses as they are, without merging them into larger ranges.
        ranges->addRangeAddresses(uno::Sequence<css::table::CellRangeAddress>(addresses.data(), sal_Int32(addresses.size())),
                                  false);
        apply(uno::Reference<css::beans::XPropertySet>(ranges, uno::UNO_QUERY_THROW), format);
    });
}

// The flags cover contents, notes, hard and edit attributes, styles, drawing objects and formatted
// text, so formats go along with the values. Unlike Range::clearContents, this runs no protection
// check first.
void clearEverything(const Range &range)
{
    unoCall(QStringLiteral("无法清除第 %1 行起的单元格").arg(range.row()), [&] {
        using namespace css::sheet::CellFlags;
        uno::Reference<css::sheet::XSheetOperation>(range.impl()->range, uno::UNO_QUERY_THROW)
            ->clearContents(VALUE | DATETIME | STRING | ANNOTATION | FORMULA | HARDATTR | STYLES | OBJECTS | EDITATTR |
                            FORMATTED);
    });
}

void setRowHeights(const Range &rows, int hundredthsMm)
{
    // The message names the range's first row, 1-based.
    unoCall(QStringLiteral("无法设置第 %1 行起的行高").arg(rows.row()), [&] {
        uno::Reference<css::table::XColumnRowRange> cr(rows.impl()->range, uno::UNO_QUERY_THROW);
        // Height is set on the range's whole row collection, so every row gets the same value in
        // one call; the unit is 1/100 mm, e.g. 500 gives 5 mm rows.
        uno::Reference<css::beans::XPropertySet>(cr->getRows(), uno::UNO_QUERY_THROW)
            ->setPropertyValue("Height", uno::Any(sal_Int32(hundredthsMm)));
    });
}

void clearPrintArea(const Worksheet &sheet)
{
    unoCall([&] { return QStringLiteral("无法设置“%1”的打印范围").arg(sheetNameOf(sheet.impl()->sheet)); }, [&] {
        // An empty sequence of addresses removes every print range of the sheet.
        uno::Reference<css::sheet::XPrintAreas>(sheet.impl()->sheet, uno::UNO_QUERY_THROW)
            ->setPrintAreas(uno::Sequence<css::table::CellRangeAddress>());
    });
}

void clearPrintTitleRows(const Worksheet &sheet)
{
    unoCall([&] { return QStringLiteral("无法设置“%1”的重复打印行").arg(sheetNameOf(sheet.impl()->sheet)); }, [&] {
        // This only switches the repeating of title rows off.
        uno::Reference<css::sheet::XPrintAreas>(sheet.impl()->sheet, uno::UNO_QUERY_THROW)->setPrintTitleRows(false);
    });
}

}  // namespace quorvane
