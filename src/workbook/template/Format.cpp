// Formatting helpers of the template builder: each acts on a whole range.

#include "TemplateContent.h"

#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/CellVertJustify2.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/util/CellProtection.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

namespace quorvane::templ {

// Builds an absolute Calc reference whose sheet name sits in quotes and is followed by a dot, e.g.
// sheetRef("数据", "$D$22") gives $'数据'.$D$22. The sheet name appears literally in the formula text,
// which is what lets a plain text replace of "1班" retarget formulas.
QString sheetRef(const QString &sheet, const QString &cell)
{
    return QStringLiteral("$'%1'.%2").arg(sheet, cell);
}

// Every setter below goes through here. The query throws if the range object has no property set,
// and the name must be plain ASCII because it is converted with createFromAscii.
void setProperty(const Range &range, const char *name, const uno::Any &value)
{
    uno::Reference<css::beans::XPropertySet> props(range.impl()->range, uno::UNO_QUERY_THROW);
    props->setPropertyValue(rtl::OUString::createFromAscii(name), value);
}

// A fresh CellProtection is written, so its other flags take their default false and any earlier
// hidden setting on the range is cleared. Locking only takes effect once the sheet is protected.
void setLocked(const Range &range, bool locked)
{
    css::util::CellProtection protection;
    protection.IsLocked = locked;
    setProperty(range, "CellProtection", uno::Any(protection));
}

namespace {

// The range's columns as one property set, so a single setPropertyValue reaches every column the
// range spans; "D:E" sets both widths at once.
uno::Reference<css::beans::XPropertySet> columnsOf(const Range &range)
{
    uno::Reference<css::table::XColumnRowRange> cr(range.impl()->range, uno::UNO_QUERY_THROW);
    return uno::Reference<css::beans::XPropertySet>(cr->getColumns(), uno::UNO_QUERY_THROW);
}

uno::Reference<css::beans::XPropertySet> rowsOf(const Range &range)
{
    uno::Reference<css::table::XColumnRowRange> cr(range.impl()->range, uno::UNO_QUERY_THROW);
    return uno::Reference<css::beans::XPropertySet>(cr->getRows(), uno::UNO_QUERY_THROW);
}

}  // namespace

// Widths are in 1/100 mm, so 1800 is 18 mm.
void setColumnWidth(const Range &columns, int hundredthsMm)
{
    columnsOf(columns)->setPropertyValue("Width", uno::Any(sal_Int32(hundredthsMm)));
}

void setRowHeight(const Range &rows, int hundredthsMm)
{
    rowsOf(rows)->setPropertyValue("Height", uno::Any(sal_Int32(hundredthsMm)));
}

// Hidden columns still calculate, so helper cells there keep working for visible formulas.
void setColumnsHidden(const Range &columns)
{
    columnsOf(columns)->setPropertyValue("IsVisible", uno::Any(false));
}

// Both weights are set because Calc formats Western and Asian characters separately; with only
// CharWeight, Chinese labels would stay regular.
void setBold(const Range &range)
{
    setProperty(range, "CharWeight", uno::Any(css::awt::FontWeight::BOLD));
    setProperty(range, "CharWeightAsian", uno::Any(css::awt::FontWeight::BOLD));
}

// Set for both scripts, like the weight, so mixed Chinese and digit text has one size.
void setFontSize(const Range &range, double points)
{
    setProperty(range, "CharHeight", uno::Any(float(points)));
    setProperty(range, "CharHeightAsian", uno::Any(float(points)));
}

// The code is read under en-US so that "0.00" and "0.0%" keep a dot as the decimal sign. A new
// format is added only when queryKey returns a negative key, so repeated calls with the same code
// reuse one key.
void setNumberFormat(const Workbook &wb, const Range &range, const QString &code)
{
    uno::Reference<css::util::XNumberFormatsSupplier> supplier(wb.impl()->document, uno::UNO_QUERY_THROW);
    auto formats = supplier->getNumberFormats();
    const css::lang::Locale locale("en", "US", "");
    sal_Int32 key = formats->queryKey(toOU(code), locale, false);
    if (key < 0)
        key = formats->addNew(toOU(code), locale);
    setProperty(range, "NumberFormat", uno::Any(key));
}

// Passing false for centre means left-aligned, and false for top means vertically centred. Wrapped
// comment text uses (false, true): left and top.
void setAlignment(const Range &range, bool centre, bool top)
{
    setProperty(range, "HoriJustify",
                uno::Any(centre ? css::table::CellHoriJustify_CENTER : css::table::CellHoriJustify_LEFT));
    setProperty(range, "VertJustify",
                uno::Any(top ? css::table::CellVertJustify2::TOP : css::table::CellVertJustify2::CENTER));
}

void setWrapped(const Range &range) { setProperty(range, "IsTextWrapped", uno::Any(true)); }

// Draws every outer and inner line at width 18, so each cell of the range is boxed. All six Valid
// flags must be true or that line is not applied.
void setGrid(const Range &range)
{
    css::table::BorderLine2 line;
    line.LineStyle = css::table::BorderLineStyle::SOLID;
    line.LineWidth = 18;
    line.OuterLineWidth = 18;
    css::table::TableBorder2 border;
    border.TopLine = border.BottomLine = border.LeftLine = border.RightLine = line;
    border.HorizontalLine = border.VerticalLine = line;
    border.IsTopLineValid = border.IsBottomLineValid = border.IsLeftLineValid = border.IsRightLineValid = true;
    border.IsHorizontalLineValid = border.IsVerticalLineValid = true;
    setProperty(range, "TableBorder2", uno::Any(border));
}

// A heavier frame (26) around the whole range only. The inner lines stay invalid, so borders
// already inside the range are left as they were.
void setOutline(const Range &range)
{
    css::table::BorderLine2 line;
    line.LineStyle = css::table::BorderLineStyle::SOLID;
    line.LineWidth = 26;
    line.OuterLineWidth = 26;
    css::table::TableBorder2 border;
    border.TopLine = border.BottomLine = border.LeftLine = border.RightLine = line;
    border.IsTopLineValid = border.IsBottomLineValid = border.IsLeftLineValid = border.IsRightLineValid = true;
    setProperty(range, "TableBorder2", uno::Any(border));
}

// Joins the range into one cell headed by its top-left cell; formulas meant for a merged block
// belong in that first cell.
void merge(const Range &range)
{
    uno::Reference<css::util::XMergeable>(range.impl()->range, uno::UNO_QUERY_THROW)->merge(true);
}

// Takes 1-based sheet rows and stores them 0-based; the column span is irrelevant to title rows,
// so 0..0 is used.
void repeatRowsOnEveryPage(const Worksheet &sheet, int firstRow, int lastRow)
{
    uno::Reference<css::sheet::XPrintAreas> areas(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    const sal_Int16 index = sal_Int16(sheetIndexOf(sheet.impl()->sheet));
    areas->setTitleRows(css::table::CellRangeAddress{index, 0, firstRow - 1, 0, lastRow - 1});
    areas->setPrintTitleRows(true);
}

// Gives each sheet a page style named after the sheet, created on the first call and reused
// afterwards, so sheets never share settings and a repeat call simply reapplies them. Landscape
// swaps the A4 sides to 29700×21000. The margin is applied to all four edges (1000 is 10 mm). The
// style is returned so callers can add settings such as ScaleToPagesX.
uno::Reference<css::beans::XPropertySet> ownPageStyle(const Workbook &wb, const Worksheet &sheet,
                                                      bool landscape, int margin)
{
    const auto &document = wb.impl()->document;
    uno::Reference<css::style::XStyleFamiliesSupplier> families(document, uno::UNO_QUERY_THROW);
    uno::Reference<css::container::XNameContainer> pageStyles(
        families->getStyleFamilies()->getByName("PageStyles"), uno::UNO_QUERY_THROW);
    const rtl::OUString name = toOU(sheet.name());
    if (!pageStyles->hasByName(name)) {
        uno::Reference<css::lang::XMultiServiceFactory> factory(document, uno::UNO_QUERY_THROW);
        pageStyles->insertByName(name, uno::Any(factory->createInstance("com.sun.star.style.PageStyle")));
    }
    uno::Reference<css::beans::XPropertySet> style(pageStyles->getByName(name), uno::UNO_QUERY_THROW);
    const css::awt::Size a4 = landscape ? css::awt::Size(29700, 21000) : css::awt::Size(21000, 29700);
    style->setPropertyValue("IsLandscape", uno::Any(landscape));
    style->setPropertyValue("Size", uno::Any(a4));
    for (const char *side : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
        style->setPropertyValue(rtl::OUString::createFromAscii(side), uno::Any(sal_Int32(margin)));
    style->setPropertyValue("HeaderIsOn", uno::Any(false));
    style->setPropertyValue("FooterIsOn", uno::Any(false));
    style->setPropertyValue("CenterHorizontally", uno::Any(true));
    uno::Reference<css::beans::XPropertySet>(sheet.impl()->sheet, uno::UNO_QUERY_THROW)
        ->setPropertyValue("PageStyle", uno::Any(name));
    return style;
}

// The row is 1-based: startNewPageAt(sheet, 24) marks row index 23, so sheet row 24 begins a page.
void startNewPageAt(const Worksheet &sheet, int row)
{
    uno::Reference<css::table::XColumnRowRange> cr(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    uno::Reference<css::beans::XPropertySet> rowProps(cr->getRows()->getByIndex(row - 1), uno::UNO_QUERY_THROW);
    rowProps->setPropertyValue("IsStartOfNewPage", uno::Any(true));
}

// Changes the Default cell style, so every cell without its own font inherits 宋体 at 10 pt.
void setWorkbookFont(Workbook &wb)
{
    // The sheets are laid out for 宋体, the face Chinese Excel opens them with.
    uno::Reference<css::style::XStyleFamiliesSupplier> families(wb.impl()->document, uno::UNO_QUERY_THROW);
    uno::Reference<css::container::XNameAccess> cellStyles(families->getStyleFamilies()->getByName("CellStyles"),
                                                           uno::UNO_QUERY_THROW);
    uno::Reference<css::beans::XPropertySet> standard(cellStyles->getByName("Default"), uno::UNO_QUERY_THROW);
    // Latin letters and digits too, as in a Chinese Excel workbook: the .xls
    // keeps one face name per cell format.
    standard->setPropertyValue("CharFontName", uno::Any(toOU(QStringLiteral("宋体"))));
    standard->setPropertyValue("CharFontNameAsian", uno::Any(toOU(QStringLiteral("宋体"))));
    standard->setPropertyValue("CharHeight", uno::Any(10.f));
    standard->setPropertyValue("CharHeightAsian", uno::Any(10.f));
}

}  // namespace quorvane::templ
