#pragma once
// Sheet work beyond the classic operations, for the sheets the program makes
// itself (the exam archive and the progress analysis): adding a sheet at the
// end, rows in and out, values written exactly as given, and the few formats
// those sheets use. Each function is one spreadsheet call on a whole range.

#include "Spreadsheet.h"

#include <QtGlobal>
#include <optional>

namespace quorvane {

// A new empty sheet named `name` behind the last sheet.
Worksheet appendSheet(Workbook &wb, const QString &name);

// The last row (1-based) that holds anything; 0 for an empty sheet.
int lastUsedRow(const Worksheet &sheet);

// Writes a table as it stands: a text stays text even when it reads as a
// number (a 学号 "007" keeps its zeros) and is never taken as a formula;
// an empty value leaves the cell empty.
void setValuesAsIs(const Range &range, const CellTable &values);

// Whole rows out and in, 1-based; the rows below move up or down.
void deleteRows(const Worksheet &sheet, int firstRow, int count);
void insertRows(const Worksheet &sheet, int firstRow, int count);

// Everything on the sheet goes: values, formats and manual page breaks.
void clearSheet(const Worksheet &sheet);

void setFillColour(const Range &range, quint32 rgb);  // 0xRRGGBB
std::optional<quint32> fillColour(const Range &range);  // of the first cell; nothing when transparent
void setBoldText(const Range &range);
void setCentred(const Range &range);
void setThinGrid(const Range &range);
void setColumnWidth(const Range &columns, int hundredthsMm);
void setNumberFormatCode(const Range &range, const QString &code);  // e.g. "0.0"

// Printing: the page starts anew at `row`; rows [first, last] repeat on top
// of every page; A4 portrait or landscape, one page wide.
void startPageAt(const Worksheet &sheet, int row);
void setPrintTitleRows(const Worksheet &sheet, int firstRow, int lastRow);
void setPageOneWide(const Workbook &wb, const Worksheet &sheet, bool landscape);

// Prints the sheet at one scale (at most 100 %) at which `columns` ("A:I")
// fit the page's width and each of `pages` (first and last row, 1-based),
// with the title rows [titleFirst, titleLast] above it, fits the page's
// height: each part then prints on a page of its own (its manual breaks
// stay). Calc's own fit-to-pages ignores manual breaks, hence the sums.
// Returns the scale.
int setPageScaleToFit(const Workbook &wb, const Worksheet &sheet, bool landscape, const QString &columns,
                      int titleFirst, int titleLast, const QList<std::pair<int, int>> &pages);

}  // namespace quorvane
