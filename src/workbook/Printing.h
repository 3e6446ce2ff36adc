#pragma once
// How sheets print: print ranges, header rows repeated on every page, manual
// page breaks, hidden rows, and writing one sheet as a PDF with Calc's own
// PDF export. Each operation is one spreadsheet call.

#include "Spreadsheet.h"

namespace quorvane {

void setPrintArea(const Worksheet &sheet, const QString &address);  // replaces any other print range
QString printArea(const Worksheet &sheet);                           // "B1:M40"; empty when none

// The rows that print at the top of every page
// ("1:2"); empty when none.
QString printTitleRows(const Worksheet &sheet);

// Hidden rows are neither shown nor printed.
void setRowsHidden(const Range &rows, bool hidden);
bool rowHidden(const Worksheet &sheet, int row);                     // 1-based

// The sheet's manual row breaks become exactly these: a new page starts at
// each of the given rows (1-based).
void setRowBreaks(const Worksheet &sheet, const QList<int> &rows);
QList<int> rowBreaks(const Worksheet &sheet);                        // manual ones only, 1-based

// Writes `sheet` as it prints (its print range, page style and breaks) to
// the PDF file at `path`, replacing a file of that name.
void exportSheetPdf(const Workbook &wb, const Worksheet &sheet, const QString &path);

}  // namespace quorvane
