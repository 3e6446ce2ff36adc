// Sheet operations: select, copy, rename, protect, paste links.

#include "UnoSession.h"

#include <algorithm>

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XProtectable.hpp>

namespace quorvane {

// Reads the name through the sheet's XNamed interface; UNO_QUERY_THROW makes a sheet without that
// interface throw instead of yielding a null reference.
QString sheetNameOf(const uno::Reference<css::sheet::XSpreadsheet> &sheet)
{
    uno::Reference<css::container::XNamed> named(sheet, uno::UNO_QUERY_THROW);
    return toQ(named->getName());
}

// The index comes from the sheet's own range address. It is zero-based and is read on each call,
// so it follows the sheet when other sheets are inserted or moved.
int sheetIndexOf(const uno::Reference<css::sheet::XSpreadsheet> &sheet)
{
    uno::Reference<css::sheet::XCellRangeAddressable> addressable(sheet, uno::UNO_QUERY_THROW);
    return addressable->getRangeAddress().Sheet;
}

// Each call creates a fresh Impl, so two handles made for the same sheet hold separate Impl
// objects.
Worksheet makeWorksheet(const std::shared_ptr<Workbook::Impl> &wb,
                        const uno::Reference<css::sheet::XSpreadsheet> &sheet)
{
    auto impl = std::make_shared<Worksheet::Impl>();
    impl->workbook = wb;
    impl->sheet = sheet;
    return Worksheet(impl);
}

QString Worksheet::name() const
{
    return unoCall(QStringLiteral("无法读取工作表名称"), [&] { return sheetNameOf(d->sheet); });
}

void Worksheet::setName(const QString &newName)
{
    // The old name is read before unoCall so the error text can show both names.
    const QString old = name();
    unoCall(QStringLiteral("无法把工作表“%1”改名为“%2”").arg(old, newName), [&] {
        // Checked before the duplicate test, which would otherwise find the sheet's own name and
        // reject a rename to the same name.
        if (newName == old)
            return;
        if (sheetsOf(*d->workbook)->hasByName(toOU(newName)))
            throw SpreadsheetError(QStringLiteral("无法把工作表“%1”改名为“%2”：已有同名工作表。").arg(old, newName));
        uno::Reference<css::container::XNamed> named(d->sheet, uno::UNO_QUERY_THROW);
        named->setName(toOU(newName));
    });
}

int Worksheet::position() const
{
    return unoCall(QStringLiteral("无法读取工作表位置"), [&] {
        // Converts the zero-based index to a one-based position, e.g. index 0 gives position 1.
        return sheetIndexOf(d->sheet) + 1;
    });
}

void Worksheet::select()
{
    // While Calc is held only the last sheet is shown, when the hold ends.
    if (HeldView *held = holdingView(*d->workbook->session, d->workbook->model)) {
        // The plain reference comparison runs first, so sameSheet is consulted only when the two
        // references differ.
        if (held->sheet != d->sheet &&
            !unoCall(QStringLiteral("无法读取工作表位置"), [&] { return sameSheet(held->sheet, d->sheet); })) {
            // The sheet left behind keeps what the command chose for it.
            if (held->sheet.is() && held->changed())
                keepPassedSheet(*held);
            // Assigns only the SheetView base part of the held view, so members HeldView adds
            // beyond it keep their values. The new view carries no cell or scroll row.
            static_cast<SheetView &>(*held) = SheetView{d->sheet, {}, {}, {}};
        }
        // During a hold nothing is sent to Calc; the sheet is only recorded.
        return;
    }
    // The message is built by a lambda, so the sheet name is read only when the text is used.
    const CallWhat what([&] { return QStringLiteral("无法选定工作表“%1”").arg(sheetNameOf(d->sheet)); });
    unoCall(what, [&] {
        // UNO_QUERY rather than UNO_QUERY_THROW: a controller that is not a spreadsheet view
        // becomes a null reference, which the next check reports as a SpreadsheetError.
        uno::Reference<css::sheet::XSpreadsheetView> view(d->workbook->model->getCurrentController(), uno::UNO_QUERY);
        if (!view.is())
            throw SpreadsheetError(what.text() + QStringLiteral("：工作簿没有打开的窗口。"));
        view->setActiveSheet(d->sheet);
    });
}

void Worksheet::setView(const QString &cell, int firstRow)
{
    // Parsed before the hold check, so a bad address fails on both paths.
    const CellArea at = parseA1(cell);
    if (HeldView *held = holdingView(*d->workbook->session, d->workbook->model)) {
        // firstRow is one-based and is stored zero-based, clamped at 0. For example, 1 gives 0,
        // and 0 or -5 also give 0.
        SheetView view{d->sheet, at, std::max(0, firstRow - 1), {}};
        // Keeps at most one remembered view per sheet: a later setView for the same sheet
        // overwrites the earlier entry instead of adding a second.
        auto same = std::find_if(held->passed.begin(), held->passed.end(),
                                 [&](const SheetView &passed) { return passed.sheet == d->sheet; });
        if (same != held->passed.end())
            *same = view;
        else
            held->passed.push_back(view);
        return;
    }
    // Without a hold the steps run in order: activate this sheet, select the cell on it, then
    // scroll the workbook's view to firstRow.
    select();
    range(cell).select();
    Workbook(d->workbook).setScrollRow(firstRow);
}

// As the copy of a sheet named "X" is called "X (2)" (or "X (3)" when that
// name is taken), placed before the given sheet.
void Worksheet::copyBefore(const Worksheet &before)
{
    const QString source = name();
    // Converts the one-based position of the before sheet to the zero-based insertion index that
    // copyByName takes.
    const int target = before.position() - 1;
    unoCall(QStringLiteral("无法复制工作表“%1”").arg(source), [&] {
        auto sheets = sheetsOf(*d->workbook);
        QString copyName;
        // Tries "X (2)", "X (3)" and so on, and stops at the first free name. The loop has no
        // upper bound.
        for (int n = 2;; ++n) {
            copyName = QStringLiteral("%1 (%2)").arg(source).arg(n);
            if (!sheets->hasByName(toOU(copyName)))
                break;
        }
        sheets->copyByName(toOU(source), toOU(copyName), sal_Int16(target));
        // During a hold the new sheet is recorded in created.
        if (HeldView *held = holdingView(*d->workbook->session, d->workbook->model))
            held->created.emplace_back(sheets->getByName(toOU(copyName)), uno::UNO_QUERY_THROW);
    });
}

Range Worksheet::range(const QString &address) const
{
    return makeRange(d, parseA1(address));
}

Range Worksheet::columns(const QString &letters) const
{
    // A single column such as "C" becomes "C:C"; input that already holds a colon, like "G:R",
    // passes through unchanged.
    const QString address = letters.contains(u':') ? letters : letters + u':' + letters;
    return makeRange(d, parseA1(address));
}

Range Worksheet::cells(int row, int column) const
{
    // Takes one-based values. For example, cells(1, 1) becomes the zero-based area {0,0,0,0},
    // which is A1.
    if (row < 1 || column < 1)
        throw SpreadsheetError(QStringLiteral("单元格位置（%1, %2）无效。").arg(row).arg(column));
    return makeRange(d, {row - 1, column - 1, row - 1, column - 1});
}

void Worksheet::protect() { protect(QString()); }

void Worksheet::protect(const QString &password)
{
    unoCall([&] { return QStringLiteral("无法保护工作表“%1”").arg(sheetNameOf(d->sheet)); }, [&] {
        uno::Reference<css::util::XProtectable> protectable(d->sheet, uno::UNO_QUERY_THROW);
        // An already protected sheet is first unprotected with the same password, then protected
        // again with it.
        if (protectable->isProtected())
            protectable->unprotect(toOU(password));
        protectable->protect(toOU(password));
    });
}

void Worksheet::unprotect() { unprotect(QString()); }

void Worksheet::unprotect(const QString &password)
{
    // Read before the try so both error messages can name the sheet.
    const QString n = name();
    try {
        uno::Reference<css::util::XProtectable> protectable(d->sheet, uno::UNO_QUERY_THROW);
        // Unprotecting a sheet that is not protected does nothing.
        if (protectable->isProtected())
            protectable->unprotect(toOU(password));
    } catch (const css::lang::IllegalArgumentException &) {
        // A wrong password arrives as IllegalArgumentException. This handler precedes the general
        // uno::Exception handler, which would otherwise catch it.
        throw SpreadsheetError(QStringLiteral("无法取消工作表“%1”的保护：密码不正确。").arg(n));
    } catch (const uno::Exception &e) {
        rethrowUno(QStringLiteral("无法取消工作表“%1”的保护").arg(n), e);
    }
}

bool Worksheet::acceptsPassword(const QString &password)
{
    return unoCall([&] { return QStringLiteral("无法读取工作表“%1”的保护").arg(sheetNameOf(d->sheet)); }, [&] {
        uno::Reference<css::util::XProtectable> protectable(d->sheet, uno::UNO_QUERY_THROW);
        // An unprotected sheet accepts any password, including an empty one.
        if (!protectable->isProtected())
            return true;
        uno::Reference<css::util::XModifiable> modifiable(d->workbook->model, uno::UNO_QUERY_THROW);
        // The password is tested by a real unprotect/protect round trip. The modified flag is
        // saved first and cleared afterwards only if it was clear before.
        const bool wasModified = modifiable->isModified();
        try {
            protectable->unprotect(toOU(password));
        } catch (const css::lang::IllegalArgumentException &) {
            // A rejected password leaves the sheet protected and the modified flag untouched.
            return false;
        }
        protectable->protect(toOU(password));
        if (!wasModified)
            modifiable->setModified(false);
        return true;
    });
}

int Worksheet::lastUsedRow() const
{
    return unoCall([&] { return QStringLiteral("无法读取工作表“%1”").arg(sheetNameOf(d->sheet)); }, [&] {
        uno::Reference<css::sheet::XSheetCellCursor> cursor = d->sheet->createCursor();
        uno::Reference<css::sheet::XUsedAreaCursor> used(cursor, uno::UNO_QUERY_THROW);
        // Passing false collapses the cursor onto the last used cell instead of extending a
        // selection to it.
        used->gotoEndOfUsedArea(false);
        uno::Reference<css::sheet::XCellRangeAddressable> address(cursor, uno::UNO_QUERY_THROW);
        const auto a = address->getRangeAddress();
        // An end at A1 can mean that only A1 is used or that nothing is. A1's content type
        // decides: an empty sheet gives 0, and only A1 filled gives 1.
        if (a.EndRow == 0 && a.EndColumn == 0) {
            uno::Reference<css::table::XCell> only = d->sheet->getCellByPosition(0, 0);
            if (only->getType() == css::table::CellContentType_EMPTY)
                return 0;
        }
        // Converts the zero-based EndRow to a one-based row, e.g. 73 gives 74.
        return int(a.EndRow) + 1;
    });
}

bool Worksheet::isProtected() const
{
    return unoCall(QStringLiteral("无法读取工作表保护"), [&] {
        uno::Reference<css::util::XProtectable> protectable(d->sheet, uno::UNO_QUERY_THROW);
        return bool(protectable->isProtected());
    });
}

// The copied range, pasted at the active cell as one formula per cell that
// refers to the same-placed source cell: 72 × 18 links in one call. A link
// to an empty cell stays empty rather than showing 0, so an absent mark never
// reads as a mark of 0 further on.
void Worksheet::pasteLink()
{
    const QString target = name();
    const QString what = QStringLiteral("无法在工作表“%1”粘贴链接").arg(target);
    // Preconditions are checked before any UNO work: a copied range must exist, and the active
    // cell must be on this sheet, compared by name.
    auto &copied = d->workbook->session->copied;
    if (!copied)
        throw SpreadsheetError(what + QStringLiteral("：没有复制的区域。"));
    const Range anchor = Workbook(d->workbook).activeCell();
    if (anchor.worksheet().name() != target)
        throw SpreadsheetError(what + QStringLiteral("：它不是当前工作表。"));
    const CellArea source = copied->area;
    // Inclusive size of the copied area. For example, zero-based rows 2 to 73 give 72 rows.
    const int rows = source.lastRow - source.firstRow + 1;
    const int columns = source.lastColumn - source.firstColumn + 1;
    // Same size as the source, anchored at the active cell. For example, anchor B3 with a 72 × 18
    // source gives zero-based rows 2 to 73 and columns 1 to 18.
    const CellArea dest{anchor.row() - 1, anchor.column() - 1, anchor.row() - 1 + rows - 1,
                        anchor.column() - 1 + columns - 1};
    unoCall(what, [&] {
        QString sheetRef = sheetNameOf(copied->sheet);
        // Single quotes in the source name are doubled before the name is wrapped as an absolute
        // sheet reference, e.g. O'Neil becomes $'O''Neil'.
        sheetRef.replace(u'\'', QStringLiteral("''"));
        sheetRef = QStringLiteral("$'%1'.").arg(sheetRef);
        uno::Sequence<uno::Sequence<rtl::OUString>> formulas(rows);
        auto rowsOut = formulas.getArray();
        for (int r = 0; r < rows; ++r) {
            rowsOut[r].realloc(columns);
            auto cellsOut = rowsOut[r].getArray();
            for (int c = 0; c < columns; ++c) {
                // columnLetters and the row number take one-based values, hence the +1 on the
                // zero-based source coordinates.
                const QString ref = sheetRef + columnLetters(source.firstColumn + c + 1) +
                                    QString::number(source.firstRow + r + 1);
                cellsOut[c] = toOU(QStringLiteral("=IF(ISBLANK(%1);\"\";%1)").arg(ref));
            }
        }
        // getCellRangeByPosition takes the column before the row, unlike CellArea's row-first
        // order. Its size matches the rows × columns formula array.
        uno::Reference<css::sheet::XCellRangeFormula> range(
            d->sheet->getCellRangeByPosition(dest.firstColumn, dest.firstRow, dest.lastColumn, dest.lastRow),
            uno::UNO_QUERY_THROW);
        range->setFormulaArray(formulas);
    });
}

}  // namespace quorvane
