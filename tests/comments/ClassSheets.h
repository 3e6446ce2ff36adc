#pragma once
// Test workbooks with more than one class, and reading what a save put on disk.

#include "Layout.h"
#include "SofficeFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace quorvane::test {

// A copy of "1班" named k班 whose class number column says k, as generation makes it.
inline void addClassSheet(Workbook &wb, int k)
{
    wb.sheets(layout::FirstClassSheet).copyBefore(wb.sheets(layout::ClassSheetInsertPosition));
    Worksheet copy = wb.sheets(layout::FirstClassSheet + QStringLiteral(" (2)"));
    copy.setName(layout::classSheetName(k));
    copy.range(layout::ClassNumberRange).replace(QStringLiteral("1"), QString::number(k));
}

// The values of `range` on `sheet` in the workbook file at `path`, read from a copy.
inline CellTable savedValues(const QString &path, const QString &sheet, const QString &range)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("on-disk.xls"));
    if (!QFile::copy(path, copy))
        throw SpreadsheetError(QStringLiteral("cannot copy ") + path);
    Workbook saved = SofficeEnvironment::app().open(copy);
    CellTable values = saved.hasSheet(sheet) ? saved.sheets(sheet).range(range).values() : CellTable{};
    saved.close();
    return values;
}

}  // namespace quorvane::test
