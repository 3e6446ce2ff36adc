// Sheet work for the sheets the program makes itself; see SheetTools.h.

#include "SheetTools.h"

#include "UnoSession.h"
#include "template/TemplateContent.h"

#include <algorithm>

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSheetPageBreak.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/util/XProtectable.hpp>

namespace quorvane {

namespace {

QString sheetName(const Worksheet &sheet) { return sheetNameOf(sheet.impl()->sheet); }

void requireWritable(const Worksheet &sheet, const QString &what)
{
    if (sheet.impl()->workbook->openedReadOnly)
        throw SpreadsheetError(what + QStringLiteral("：工作簿以只读方式打开，不能修改。"));
    uno::Reference<css::util::XProtectable> protectable(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    if (protectable->isProtected())
        throw SpreadsheetError(what + QStringLiteral("：工作表“%1”受保护。").arg(sheetName(sheet)));
}

uno::Reference<css::table::XTableRows> rowsOf(const Worksheet &sheet)
{
    uno::Reference<css::table::XColumnRowRange> cr(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
    return cr->getRows();
}

}  // namespace

Worksheet appendSheet(Workbook &wb, const QString &name)
{
    const QString what = QStringLiteral("无法新建工作表“%1”").arg(name);
    return unoCall(what, [&] {
        if (wb.impl()->openedReadOnly)
            throw SpreadsheetError(what + QStringLiteral("：工作簿以只读方式打开，不能修改。"));
        auto sheets = wb.impl()->document->getSheets();
        if (sheets->hasByName(toOU(name)))
            throw SpreadsheetError(what + QStringLiteral("：已有同名工作表。"));
        uno::Reference<css::container::XIndexAccess> index(sheets, uno::UNO_QUERY_THROW);
        // The new sheet goes at position getCount(), after every existing sheet, so appending
        // never shifts the index of a sheet already there.
        sheets->insertNewByName(toOU(name), sal_Int16(index->getCount()));
        uno::Reference<css::sheet::XSpreadsheet> sheet(sheets->getByName(toOU(name)), uno::UNO_QUERY_THROW);
        // holdingView gives nothing while the screen is updating, so a sheet is only recorded when
        // a ScreenHold is active; showHeldView later restores the views of recorded sheets in one
        // pass.
        if (HeldView *held = holdingView(*wb.impl()->session, wb.impl()->model))
            held->created.push_back(sheet);
        return makeWorksheet(wb.impl(), sheet);
    });
}

// Returns the 1-based number of the last row in the used area, or 0 for an empty sheet, so callers
// can append below it without converting indices.
int lastUsedRow(const Worksheet &sheet)
{
    return unoCall(QStringLiteral("无法读取工作表“%1”的使用区域").arg(sheetName(sheet)), [&] {
        auto cursor = sheet.impl()->sheet->createCursor();
        uno::Reference<css::sheet::XUsedAreaCursor> used(cursor, uno::UNO_QUERY_THROW);
        used->gotoEndOfUsedArea(false);
        uno::Reference<css::sheet::XCellRangeAddressable> a(cursor, uno::UNO_QUERY_THROW);
        const auto address = a->getRangeAddress();
        // An end address of A1 happens both for an empty sheet and for one holding only A1, so
        // A1's content decides between 0 and 1.
        if (address.EndRow == 0 && address.EndColumn == 0) {
            // A1 alone is the "used area" of an empty sheet too.
            uno::Reference<css::table::XCellRange> sheetRange(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
            const auto a1 = sheetRange->getCellByPosition(0, 0);
            return a1->getType() == css::table::CellContentType_EMPTY ? 0 : 1;
        }
        // EndRow is 0-based: a used area ending at index 4 (row 5) returns 5.
        return int(address.EndRow) + 1;
    });
}

// Writes the table in one setDataArray call with no type guessing. The shape is checked before
// Calc is touched, so a mismatched table leaves the range unchanged.
void setValuesAsIs(const Range &range, const CellTable &values)
{
    const QString what = QStringLiteral("无法写入区域“%1”!%2").arg(sheetName(range.worksheet()), range.address());
    if (values.size() != range.rowCount() || std::any_of(values.begin(), values.end(), [&](const CellRow &r) {
            return r.size() != range.columnCount();
        }))
        throw SpreadsheetError(what + QStringLiteral("：数据的行列数与区域不符。"));
    unoCall(what, [&] {
        requireWritable(range.worksheet(), what);
        uno::Sequence<uno::Sequence<uno::Any>> data(values.size());
        auto rows = data.getArray();
        for (int r = 0; r < values.size(); ++r) {
            rows[r].realloc(values[r].size());
            auto cells = rows[r].getArray();
            for (int c = 0; c < values[r].size(); ++c) {
                const QVariant &v = values[r][c];
                if (!v.isValid() || v.isNull())
                    cells[c] <<= rtl::OUString();
                else if (v.typeId() == QMetaType::QString)
                    cells[c] <<= toOU(v.toString());  // Calc stores it as text
                else
                    cells[c] <<= v.toDouble();
            }
        }
        uno::Reference<css::sheet::XCellRangeData>(range.impl()->range, uno::UNO_QUERY_THROW)->setDataArray(data);
    });
}

// firstRow is 1-based like the row numbers a user sees. firstRow 3 with count 2 removes indices 2
// and 3, that is rows 3 and 4; the rows below move up.
void deleteRows(const Worksheet &sheet, int firstRow, int count)
{
    const QString what = QStringLiteral("无法删除工作表“%1”的第 %2 行起 %3 行").arg(sheetName(sheet)).arg(firstRow).arg(count);
    unoCall(what, [&] {
        requireWritable(sheet, what);
        rowsOf(sheet)->removeByIndex(firstRow - 1, count);
    });
}

// Inserts count empty rows before the 1-based row firstRow, pushing that row and everything under
// it down.
void insertRows(const Worksheet &sheet, int firstRow, int count)
{
    const QString what = QStringLiteral("无法在工作表“%1”的第 %2 行插入 %3 行").arg(sheetName(sheet)).arg(firstRow).arg(count);
    unoCall(what, [&] {
        requireWritable(sheet, what);
        rowsOf(sheet)->insertByIndex(firstRow - 1, count);
    });
}

// Empties the sheet of values, formulas, notes, formatting and drawing objects, and removes its
// manual page breaks. The sheet itself, its name and its place in the workbook stay.
void clearSheet(const Worksheet &sheet)
{
    const QString what = QStringLiteral("无法清空工作表“%1”").arg(sheetName(sheet));
    unoCall(what, [&] {
        requireWritable(sheet, what);
        using namespace css::sheet::CellFlags;
        uno::Reference<css::sheet::XSheetOperation>(sheet.impl()->sheet, uno::UNO_QUERY_THROW)
            ->clearContents(VALUE | DATETIME | STRING | FORMULA | ANNOTATION | HARDATTR | OBJECTS | EDITATTR |
                            FORMATTED);
        // Deprecated in the API, and still the one call that removes them all.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        uno::Reference<css::sheet::XSheetPageBreak>(sheet.impl()->sheet, uno::UNO_QUERY_THROW)
            ->removeAllManualPageBreaks();
#pragma GCC diagnostic pop
    });
}

namespace {

// Routes every formatting helper through unoCall with one error message naming the range, so a
// failing Calc call becomes a SpreadsheetError.
template <class F>
void format(const Range &range, F &&f)
{
    unoCall(QStringLiteral("无法设置区域 %1 的格式").arg(range.address()), std::forward<F>(f));
}

}  // namespace

void setFillColour(const Range &range, quint32 rgb)
{
    // Only the low 24 bits are passed, so a value such as 0xFF112233 is written as 0x112233.
    format(range, [&] { templ::setProperty(range, "CellBackColor", uno::Any(sal_Int32(rgb & 0xFFFFFF))); });
}

// Reads the fill of the top-left cell only. A range with mixed fills reports that cell's colour.
std::optional<quint32> fillColour(const Range &range)
{
    return unoCall(QStringLiteral("无法读取区域 %1 的格式").arg(range.address()), [&]() -> std::optional<quint32> {
        uno::Reference<css::beans::XPropertySet> cell(range.impl()->range->getCellByPosition(0, 0), uno::UNO_QUERY_THROW);
        // The variable starts at -1, so a value that cannot be extracted as sal_Int32 gives
        // nullopt, the same result as a negative colour from Calc, which means no fill.
        sal_Int32 colour = -1;
        cell->getPropertyValue("CellBackColor") >>= colour;
        if (colour < 0)
            return std::nullopt;
        return quint32(colour);
    });
}

void setBoldText(const Range &range)
{
    format(range, [&] { templ::setBold(range); });
}

void setCentred(const Range &range)
{
    format(range, [&] { templ::setAlignment(range, true); });
}

void setThinGrid(const Range &range)
{
    format(range, [&] { templ::setGrid(range); });
}

void setColumnWidth(const Range &columns, int hundredthsMm)
{
    format(columns, [&] { templ::setColumnWidth(columns, hundredthsMm); });
}

void setNumberFormatCode(const Range &range, const QString &code)
{
    format(range, [&] {
        // Number format codes are looked up in the workbook that owns the range, so a Workbook is
        // built from the worksheet's workbook impl.
        const Workbook wb(range.worksheet().impl()->workbook);
        templ::setNumberFormat(wb, range, code);
    });
}

void startPageAt(const Worksheet &sheet, int row)
{
    unoCall(QStringLiteral("无法设置工作表“%1”的分页").arg(sheetName(sheet)), [&] { templ::startNewPageAt(sheet, row); });
}

// firstRow and lastRow are 1-based and inclusive: rows 1 to 3 become StartRow 0 and EndRow 2 on
// the sheet's own index. Column 0 fills the address, and only its rows are used as title rows.
void setPrintTitleRows(const Worksheet &sheet, int firstRow, int lastRow)
{
    unoCall(QStringLiteral("无法设置工作表“%1”的打印标题").arg(sheetName(sheet)), [&] {
        uno::Reference<css::sheet::XPrintAreas> areas(sheet.impl()->sheet, uno::UNO_QUERY_THROW);
        const sal_Int16 index = sal_Int16(sheetIndexOf(sheet.impl()->sheet));
        areas->setTitleRows(css::table::CellRangeAddress{index, 0, firstRow - 1, 0, lastRow - 1});
        areas->setPrintTitleRows(true);
    });
}

void setPageOneWide(const Workbook &wb, const Worksheet &sheet, bool landscape)
{
    unoCall(QStringLiteral("无法设置工作表“%1”的页面").arg(sheetName(sheet)), [&] {
        // Gives the sheet a page style of its own with 1000 (10 mm) margins and makes every column
        // fit on one page across.
        templ::ownPageStyle(wb, sheet, landscape, 1000)->setPropertyValue("ScaleToPagesX", uno::Any(sal_Int16(1)));
    });
}

// Chooses one fixed percentage at which the given columns fit the page width and the title rows
// plus the tallest page block fit its height. It applies that percentage to the sheet's own page
// style and returns it.
int setPageScaleToFit(const Workbook &wb, const Worksheet &sheet, bool landscape, const QString &columns,
                      int titleFirst, int titleLast, const QList<std::pair<int, int>> &pages)
{
    constexpr int Margin = 1000;  // 1/100 mm on every side, as setPageOneWide
    // Calc's printed rows and columns do not scale quite linearly (rounding
    // to its own units): a little room to spare.
    constexpr double Spare = 0.97;
    int scale = 100;
    unoCall(QStringLiteral("无法设置工作表“%1”的页面").arg(sheetName(sheet)), [&] {
        auto sizeOf = [&](const QString &address) {
            uno::Reference<css::beans::XPropertySet> range(sheet.range(address).impl()->range, uno::UNO_QUERY_THROW);
            css::awt::Size size;
            range->getPropertyValue("Size") >>= size;
            return size;
        };
        // A4 in 1/100 mm, turned on its side when landscape.
        const css::awt::Size paper = landscape ? css::awt::Size(29700, 21000) : css::awt::Size(21000, 29700);
        // titleFirst of 0 or less means no title rows, so they take no height.
        const int titles = titleFirst > 0 ? sizeOf(QStringLiteral("A%1:A%2").arg(titleFirst).arg(titleLast)).Height : 0;
        int tallest = 0;
        for (const auto &[first, last] : pages)
            tallest = std::max(tallest, sizeOf(QStringLiteral("A%1:A%2").arg(first).arg(last)).Height);
        // Turns a column span such as "A:H" into "A1:H1"; the width of that one row is the width
        // of the columns.
        const int wide = sizeOf(columns.section(u':', 0, 0) + u'1' + u':' + columns.section(u':', 1, 1) + u'1').Width;
        // Example: portrait room 21000 - 2000 = 19000 across and columns 25000 wide give
        // int(0.97*100*19000/25000) = 73. Room 27700 down and 1000 + 20000 of rows give 127. The
        // smaller value, 73, is kept. A zero need allows 100.
        auto fits = [&](int room, int need) { return need > 0 ? int(Spare * 100.0 * room / need) : 100; };
        // The result is clamped to 10..100, so content that already fits is never enlarged.
        scale = std::clamp(std::min(fits(paper.Width - 2 * Margin, wide), fits(paper.Height - 2 * Margin, titles + tallest)),
                           10, 100);
        const auto style = templ::ownPageStyle(wb, sheet, landscape, Margin);
        // All fit-to-pages settings are zeroed, including the one setPageOneWide sets, so the
        // fixed PageScale below is the one Calc applies.
        style->setPropertyValue("ScaleToPagesX", uno::Any(sal_Int16(0)));
        style->setPropertyValue("ScaleToPagesY", uno::Any(sal_Int16(0)));
        style->setPropertyValue("ScaleToPages", uno::Any(sal_Int16(0)));
        style->setPropertyValue("PageScale", uno::Any(sal_Int16(scale)));
    });
    return scale;
}

}  // namespace quorvane
