// Range operations: values, formulas, selection, copy, replace, fill.

#include "UnoSession.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/AddressConvention.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FillDirection.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellSeries.hpp>
#include <com/sun/star/sheet/XFormulaParser.hpp>
#include <com/sun/star/sheet/XFormulaTokens.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/CellProtection.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/util/XReplaceable.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace quorvane {

namespace {

// Positions are relative to the range, so (0, 0) is its top-left cell.
uno::Reference<css::table::XCell> firstCell(const Range::Impl &r) { return r.range->getCellByPosition(0, 0); }

// For failure messages only: a call to Calc of its own.
QString where(const Range::Impl &r)
{
    try {
        // Reads the sheet name from Calc, so it can throw.
        return QStringLiteral("“%1”!%2").arg(sheetNameOf(r.sheet->sheet), a1Address(r.area));
    } catch (const uno::Exception &) {
        return a1Address(r.area);  // Calc is gone or the sheet with it
    }
}

uno::Any toAny(const QVariant &v)
{
    // Null or invalid becomes an empty string, which setValue treats as clearing the cell.
    if (v.isNull() || !v.isValid())
        return uno::Any(rtl::OUString());
    if (v.typeId() == QMetaType::QString) {
        // A string goes through typedValue. If that gives a double, the cell gets a number;
        // otherwise it gets the text typedValue returns.
        const QVariant typed = typedValue(v.toString());
        if (typed.typeId() == QMetaType::Double)
            return uno::Any(typed.toDouble());
        return uno::Any(toOU(typed.toString()));
    }
    bool ok = false;
    // Any other type that converts to double, such as int or bool, is written as a number; the
    // rest as its string form.
    const double number = v.toDouble(&ok);
    if (ok)
        return uno::Any(number);
    return uno::Any(toOU(v.toString()));
}

// Numbers come back as double and non-empty strings as QString; an empty string and anything else
// give a null QVariant, so empty cells and "" read alike.
QVariant fromAny(const uno::Any &a)
{
    double number;
    rtl::OUString text;
    if (a >>= number)
        return number;
    if ((a >>= text) && !text.isEmpty())
        return toQ(text);
    return {};
}

// The formula parser of the workbook, set to Excel's R1C1 notation.
uno::Reference<css::sheet::XFormulaParser> r1c1Parser(const Range::Impl &r)
{
    // A parser is created for each call. CompileEnglish makes it read and print English function
    // names, and XL_R1C1 makes it use R1C1 references.
    uno::Reference<css::lang::XMultiServiceFactory> factory(r.sheet->workbook->document, uno::UNO_QUERY_THROW);
    uno::Reference<css::sheet::XFormulaParser> parser(
        factory->createInstance("com.sun.star.sheet.FormulaParser"), uno::UNO_QUERY_THROW);
    uno::Reference<css::beans::XPropertySet> props(parser, uno::UNO_QUERY_THROW);
    props->setPropertyValue("FormulaConvention", uno::Any(css::sheet::AddressConvention::XL_R1C1));
    props->setPropertyValue("CompileEnglish", uno::Any(true));
    return parser;
}

css::table::CellAddress topLeft(const Range::Impl &r)
{
    // The top-left cell's address is the base position that relative R1C1 references are parsed
    // and printed against.
    uno::Reference<css::sheet::XCellRangeAddressable> a(r.range, uno::UNO_QUERY_THROW);
    const auto address = a->getRangeAddress();
    return {address.Sheet, address.StartColumn, address.StartRow};
}

// Calc refuses writes to locked cells of a protected sheet without saying so;
// say it. Empty when the range may be written.
QString editBlocker(const Range::Impl &r)
{
    // A read-only workbook is refused before the sheet is even looked at.
    if (r.sheet->workbook->openedReadOnly)
        return QStringLiteral("工作簿以只读方式打开，不能修改。");
    uno::Reference<css::util::XProtectable> protectable(r.sheet->sheet, uno::UNO_QUERY_THROW);
    if (!protectable->isProtected())
        return {};
    uno::Reference<css::beans::XPropertySet> props(r.range, uno::UNO_QUERY_THROW);
    css::util::CellProtection protection;
    // A range reports "locked" when any of its cells is locked.
    if ((props->getPropertyValue("CellProtection") >>= protection) && !protection.IsLocked)
        return {};
    return QStringLiteral("工作表“%1”受保护。").arg(sheetNameOf(r.sheet->sheet));
}

void requireEditable(const Range::Impl &r, const CallWhat &what)
{
    // Turns a non-empty blocker into a SpreadsheetError, so no write reaches Calc where it would
    // be refused silently.
    const QString blocker = editBlocker(r);
    if (!blocker.isEmpty())
        throw SpreadsheetError(what.text() + QStringLiteral("：") + blocker);
}

}  // namespace

Range makeRange(const std::shared_ptr<Worksheet::Impl> &sheet, const CellArea &area)
{
    auto impl = std::make_shared<Range::Impl>();
    impl->sheet = sheet;
    impl->area = area;
    // The Calc range is looked up once, here, and kept with its 0-based area; every method below
    // works on these two.
    impl->range = unoCall(QStringLiteral("无法读取区域 %1").arg(a1Address(area)), [&] {
        return sheet->sheet->getCellRangeByPosition(area.firstColumn, area.firstRow, area.lastColumn,
                                                    area.lastRow);
    });
    return Range(impl);
}

QString Range::address() const { return a1Address(d->area); }
Worksheet Range::worksheet() const { return Worksheet(d->sheet); }
// These turn the 0-based area into 1-based numbers and sizes: an area of rows 2–73 gives row() 3
// and rowCount() 72.
int Range::row() const { return d->area.firstRow + 1; }
int Range::column() const { return d->area.firstColumn + 1; }
int Range::rowCount() const { return d->area.lastRow - d->area.firstRow + 1; }
int Range::columnCount() const { return d->area.lastColumn - d->area.firstColumn + 1; }

QVariant Range::value() const
{
    return unoCall(QStringLiteral("无法读取单元格 %1").arg(address()), [&]() -> QVariant {
        auto cell = firstCell(*d);
        uno::Reference<css::text::XText> text(cell, uno::UNO_QUERY_THROW);
        // Only the top-left cell is read. The default case covers formula cells.
        switch (cell->getType()) {
        case css::table::CellContentType_EMPTY:
            return {};
        case css::table::CellContentType_VALUE:
            return cell->getValue();
        case css::table::CellContentType_TEXT:
            return toQ(text->getString());
        default: {
            // A formula with an error result reads as its displayed text.
            if (cell->getError() != 0)
                return toQ(text->getString());
            uno::Reference<css::beans::XPropertySet> props(cell, uno::UNO_QUERY_THROW);
            sal_Int32 type = 0;
            // FormulaResultType2 says whether the formula's result is a number or text; a value
            // that cannot be read leaves type 0, and the cell is read as text.
            props->getPropertyValue("FormulaResultType2") >>= type;
            if (type == css::sheet::FormulaResult::VALUE)
                return cell->getValue();
            const QString result = toQ(text->getString());
            return result.isEmpty() ? QVariant() : QVariant(result);  // "" reads as empty, as in values()
        }
        }
    });
}

namespace {

// An .xls cell keeps at most this many characters; a longer text would be cut
// short without a word when the workbook is saved, so it is refused instead.
constexpr qsizetype MaxCellText = 32767;

void requireFits(const QVariant &value, const CallWhat &what)
{
    // Only strings are checked. Length counts UTF-16 code units, as QString::size does.
    if (value.typeId() == QMetaType::QString && value.toString().size() > MaxCellText)
        throw SpreadsheetError(what.text() + QStringLiteral("：文字有 %1 个字符，超过了单元格最多能保存的 %2 个字符，没有写入。")
                                          .arg(value.toString().size())
                                          .arg(MaxCellText));
}

}  // namespace

void Range::setValue(const QVariant &value)
{
    const CallWhat what([&] { return QStringLiteral("无法写入单元格 %1").arg(where(*d)); });
    // The length check comes before any Calc call, so a text that is too long fails without
    // touching the cell.
    requireFits(value, what);
    unoCall(what, [&] {
        requireEditable(*d, what);
        auto cell = firstCell(*d);
        const uno::Any any = toAny(value);
        double number;
        rtl::OUString text;
        // A numeric result of toAny is stored as a number; an empty string clears the cell; any
        // other text goes in through XText, so "=1+1" stays text.
        if (any >>= number) {
            cell->setValue(number);
        } else if ((any >>= text) && text.isEmpty()) {
            cell->setFormula(rtl::OUString());  // empties the cell
        } else {
            uno::Reference<css::text::XText> xtext(cell, uno::UNO_QUERY_THROW);
            xtext->setString(text);  // plain text, never interpreted
        }
    });
}

QString Range::text() const
{
    // Gives the top-left cell's displayed string.
    return unoCall(QStringLiteral("无法读取单元格 %1").arg(address()), [&] {
        uno::Reference<css::text::XText> text(firstCell(*d), uno::UNO_QUERY_THROW);
        return toQ(text->getString());
    });
}

CellTable Range::values() const
{
    return unoCall([&] { return QStringLiteral("无法读取区域 %1").arg(where(*d)); }, [&] {
        uno::Reference<css::sheet::XCellRangeData> data(d->range, uno::UNO_QUERY_THROW);
        CellTable table;
        // Reads the whole range in one getDataArray call, row by row, each cell through fromAny.
        for (const auto &row : data->getDataArray()) {
            CellRow out;
            out.reserve(row.getLength());
            for (const auto &cell : row)
                out << fromAny(cell);
            table << out;
        }
        return table;
    });
}

void Range::setValues(const CellTable &values)
{
    const CallWhat what([&] { return QStringLiteral("无法写入区域 %1").arg(where(*d)); });
    // The table must match the range exactly, e.g. 72 rows of 18 for B3:S74. This and every length
    // check run before the Calc call, so a bad table writes nothing.
    if (values.size() != rowCount() || std::any_of(values.begin(), values.end(), [&](const CellRow &r) {
            return r.size() != columnCount();
        }))
        throw SpreadsheetError(what.text() + QStringLiteral("：数据的行列数与区域不符。"));
    for (const CellRow &row : values)
        for (const QVariant &value : row)
            requireFits(value, what);
    unoCall(what, [&] {
        requireEditable(*d, what);
        uno::Sequence<uno::Sequence<uno::Any>> data(values.size());
        auto rows = data.getArray();
        for (int r = 0; r < values.size(); ++r) {
            rows[r].realloc(values[r].size());
            auto cells = rows[r].getArray();
            for (int c = 0; c < values[r].size(); ++c)
                cells[c] = toAny(values[r][c]);
        }
        uno::Reference<css::sheet::XCellRangeData> range(d->range, uno::UNO_QUERY_THROW);
        // All cells are written in one setDataArray call, each value converted by toAny as
        // setValue does.
        range->setDataArray(data);
    });
}

void Range::setFormulas(const QList<QStringList> &formulas)
{
    const CallWhat what([&] { return QStringLiteral("无法写入区域 %1 的公式").arg(where(*d)); });
    // Same shape rule as setValues. The strings go to Calc unchanged and are not length-checked.
    if (formulas.size() != rowCount() || std::any_of(formulas.begin(), formulas.end(), [&](const QStringList &r) {
            return r.size() != columnCount();
        }))
        throw SpreadsheetError(what.text() + QStringLiteral("：公式的行列数与区域不符。"));
    unoCall(what, [&] {
        requireEditable(*d, what);
        uno::Sequence<uno::Sequence<rtl::OUString>> data(formulas.size());
        auto rows = data.getArray();
        for (int r = 0; r < formulas.size(); ++r) {
            rows[r].realloc(formulas[r].size());
            auto cells = rows[r].getArray();
            for (int c = 0; c < formulas[r].size(); ++c)
                cells[c] = toOU(formulas[r][c]);
        }
        uno::Reference<css::sheet::XCellRangeFormula> range(d->range, uno::UNO_QUERY_THROW);
        range->setFormulaArray(data);
    });
}

void Range::fillFormula(const QString &formula)
{
    const CallWhat what([&] { return QStringLiteral("无法写入区域 %1 的公式").arg(where(*d)); });
    unoCall(what, [&] {
        requireEditable(*d, what);
        // Only the top-left cell gets the formula; fillAuto with one source cell then copies it
        // and shifts its relative references.
        firstCell(*d)->setFormula(toOU(formula));
        uno::Reference<css::sheet::XCellSeries> series(d->range, uno::UNO_QUERY_THROW);
        // With a single column, filling down the range is all that is needed.
        if (rowCount() > 1)
            series->fillAuto(css::sheet::FillDirection_TO_BOTTOM, 1);
        // With several columns, the top row is filled to the right first and the range is then
        // filled down again, so each column copies its own top cell. Example: =A3 in B3 of B3:D5
        // gives C3 =B3 and D3 =C3, then B5 =A5 and D5 =C5.
        if (columnCount() > 1) {
            auto topRow = d->sheet->sheet->getCellRangeByPosition(d->area.firstColumn, d->area.firstRow,
                                                                  d->area.lastColumn, d->area.firstRow);
            uno::Reference<css::sheet::XCellSeries>(topRow, uno::UNO_QUERY_THROW)
                ->fillAuto(css::sheet::FillDirection_TO_RIGHT, 1);
            if (rowCount() > 1)
                series->fillAuto(css::sheet::FillDirection_TO_BOTTOM, 1);
        }
    });
}

QString Range::formula() const
{
    return unoCall(QStringLiteral("无法读取单元格 %1 的公式").arg(address()), [&] {
        // Gives the top-left cell's formula as Calc's getFormula returns it.
        return toQ(firstCell(*d)->getFormula());
    });
}

QList<QStringList> Range::formulas() const
{
    return unoCall([&] { return QStringLiteral("无法读取区域 %1 的公式").arg(where(*d)); }, [&] {
        uno::Reference<css::sheet::XCellRangeFormula> range(d->range, uno::UNO_QUERY_THROW);
        QList<QStringList> table;
        // Reads every cell's formula text in one getFormulaArray call.
        for (const auto &row : range->getFormulaArray()) {
            QStringList out;
            out.reserve(row.getLength());
            for (const auto &cell : row)
                out << toQ(cell);
            table << out;
        }
        return table;
    });
}

QStringList Range::errorCells() const
{
    return unoCall([&] { return QStringLiteral("无法读取区域 %1").arg(where(*d)); }, [&] {
        uno::Reference<css::sheet::XCellRangesQuery> query(d->range, uno::UNO_QUERY_THROW);
        // Finds the formula cells whose result is an error; Calc returns them as ranges.
        auto found = query->queryFormulaCells(css::sheet::FormulaResult::ERROR);
        QStringList cells;
        // Each range is expanded row by row into single-cell addresses: C3:D4 gives C3, D3, C4,
        // D4.
        for (const auto &a : found->getRangeAddresses()) {
            for (int r = a.StartRow; r <= a.EndRow; ++r)
                for (int c = a.StartColumn; c <= a.EndColumn; ++c)
                    cells << a1Address({r, c, r, c});
        }
        return cells;
    });
}

QString Range::writeBlocker() const
{
    return unoCall([&] { return QStringLiteral("无法读取区域 %1 的保护").arg(where(*d)); }, [&] {
        const QString blocker = editBlocker(*d);
        // Empty when the range may be written; otherwise the blocker with the range's place in
        // front.
        return blocker.isEmpty() ? blocker : QStringLiteral("%1：%2").arg(where(*d), blocker);
    });
}

QString Range::formulaR1C1() const
{
    return unoCall(QStringLiteral("无法读取单元格 %1 的公式").arg(address()), [&] {
        auto cell = firstCell(*d);
        // A cell without a formula gives its getFormula text unchanged, not an R1C1 form.
        if (cell->getType() != css::table::CellContentType_FORMULA)
            return toQ(cell->getFormula());
        uno::Reference<css::sheet::XFormulaTokens> tokens(cell, uno::UNO_QUERY_THROW);
        // The tokens are printed relative to the top-left cell, and the printed text gets an "="
        // in front.
        return QStringLiteral("=") + toQ(r1c1Parser(*d)->printFormula(tokens->getTokens(), topLeft(*d)));
    });
}

void Range::setFormulaR1C1(const QString &formula)
{
    const CallWhat what([&] { return QStringLiteral("无法写入单元格 %1 的公式").arg(where(*d)); });
    unoCall(what, [&] {
        requireEditable(*d, what);
        QString body = formula;
        // One leading "=" is removed before parsing, so the formula is taken with or without it.
        if (body.startsWith(u'='))
            body.remove(0, 1);
        // The formula is parsed relative to the top-left cell. The tokens then go into that one
        // cell, so R[72]C in A3 refers to A75 of the named sheet.
        const auto tokens = r1c1Parser(*d)->parseFormula(toOU(body), topLeft(*d));
        uno::Reference<css::sheet::XFormulaTokens> cell(firstCell(*d), uno::UNO_QUERY_THROW);
        cell->setTokens(tokens);
    });
}

void Range::select()
{
    // The sheet is selected before the range.
    Worksheet(d->sheet).select();
    // When holdingView gives a view, the area is only recorded in it, and the controller is not
    // called.
    if (HeldView *held = holdingView(*d->sheet->workbook->session, d->sheet->workbook->model)) {
        held->selection = d->area;
        return;
    }
    unoCall([&] { return QStringLiteral("无法选定区域 %1").arg(where(*d)); }, [&] {
        uno::Reference<css::view::XSelectionSupplier> view(d->sheet->workbook->model->getCurrentController(),
                                                           uno::UNO_QUERY_THROW);
        view->select(uno::Any(d->range));
    });
}

void Range::copy()
{
    // Only the sheet, its name and the area are recorded in the session; nothing is read from the
    // cells here.
    d->sheet->workbook->session->copied = CopiedRange{d->sheet->sheet, sheetNameOf(d->sheet->sheet), d->area};
}

void Range::clearContents()
{
    const CallWhat what([&] { return QStringLiteral("无法清除区域 %1").arg(where(*d)); });
    unoCall(what, [&] {
        requireEditable(*d, what);
        using namespace css::sheet::CellFlags;
        uno::Reference<css::sheet::XSheetOperation> op(d->range, uno::UNO_QUERY_THROW);
        // Values, dates, texts, formulas and notes are cleared; formats stay, unlike in
        // clearEverything.
        op->clearContents(VALUE | DATETIME | STRING | FORMULA | ANNOTATION);
    });
}

int Range::replace(const QString &what, const QString &replacement, LookAt lookAt, bool matchCase)
{
    const CallWhat action([&] { return QStringLiteral("无法在区域 %1 中替换“%2”").arg(where(*d), what); });
    return unoCall(action, [&] {
        requireEditable(*d, action);
        uno::Reference<css::util::XReplaceable> replaceable(d->range, uno::UNO_QUERY_THROW);
        auto descriptor = replaceable->createReplaceDescriptor();
        descriptor->setSearchString(toOU(what));
        descriptor->setReplaceString(toOU(replacement));
        uno::Reference<css::beans::XPropertySet> props(descriptor, uno::UNO_QUERY_THROW);
        props->setPropertyValue("SearchType", uno::Any(sal_Int16(0)));  // in formulas
        props->setPropertyValue("SearchByRow", uno::Any(true));
        props->setPropertyValue("SearchCaseSensitive", uno::Any(matchCase));
        props->setPropertyValue("SearchWords", uno::Any(lookAt == Whole));  // whole cells in Calc
        props->setPropertyValue("SearchRegularExpression", uno::Any(false));
        props->setPropertyValue("SearchWildcard", uno::Any(false));
        // Returns the number of replacements Calc reports; zero when nothing matched.
        return int(replaceable->replaceAll(uno::Reference<css::util::XSearchDescriptor>(descriptor, uno::UNO_QUERY_THROW)));
    });
}

void Range::autoFill(const Range &destination)
{
    const QString what = QStringLiteral("无法把 %1 填充到 %2").arg(address(), destination.address());
    const CellArea s = d->area, t = destination.d->area;
    // The destination must start at the source's top-left, be at least as large, and lie on the
    // same sheet; otherwise the call fails before Calc is used.
    const bool inside = t.firstRow == s.firstRow && t.firstColumn == s.firstColumn && t.lastRow >= s.lastRow &&
                        t.lastColumn >= s.lastColumn && sheetIndexOf(destination.d->sheet->sheet) == sheetIndexOf(d->sheet->sheet);
    if (!inside)
        throw SpreadsheetError(what + QStringLiteral("：目标区域必须从源区域开始。"));
    unoCall(what, [&] {
        requireEditable(*destination.d, what);
        uno::Reference<css::sheet::XCellSeries> series(destination.d->range, uno::UNO_QUERY_THROW);
        // Only one direction is filled: down if the destination reaches below the source, else
        // right. A destination the size of the source fills nothing. The source count is this
        // range's size: A3:A4 filled to A3:A10 repeats the series from 2 rows.
        if (t.lastRow > s.lastRow)
            series->fillAuto(css::sheet::FillDirection_TO_BOTTOM, sal_Int16(rowCount()));
        else if (t.lastColumn > s.lastColumn)
            series->fillAuto(css::sheet::FillDirection_TO_RIGHT, sal_Int16(columnCount()));
    });
}

}  // namespace quorvane
