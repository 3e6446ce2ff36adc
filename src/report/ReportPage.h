#pragma once
// The few sheet operations the class report needs beyond workbook/: whole
// areas cleared with their formats, row heights, font sizes, several print
// ranges, and bar charts whose value axis starts at 0. One spreadsheet call each.

#include "Spreadsheet.h"

namespace quorvane::report {

constexpr int PageMargin = 1000;  // 1/100 mm, all round

// Values, formulas, formats and notes of the range go.
void clearArea(const Range &range);
void setRowHeights(const Range &rows, int hundredthsMm);
void setFontSize(const Range &range, double points);
// The sheet prints these ranges ("A1:N60"), each starting a page of its own;
// none: the sheet prints nothing of its own choosing (its used area).
void setPrintRanges(const Worksheet &sheet, const QStringList &addresses);

// A4 portrait, printed at `percent` of the size (Calc's own fitting counts
// the sheet's pages as a whole, not one class's).
void setPageZoom(const Workbook &wb, const Worksheet &sheet, int percent);

// Marks the workbook unchanged (after a change that was undone).
void markUnchanged(const Workbook &wb);

// Removes the charts that draw data from rows first … last (1-based).
// Charts are found by what they draw: their names do not survive an .xls file.
int removeChartsOfRows(const Worksheet &sheet, int firstRow, int lastRow);

// A column chart of `dataRange` (first row: categories, first column: the
// series' names, one series per row) over the cells of `placeRange`, with a
// title and a legend, its value axis from 0.
void addBarChart(const Worksheet &sheet, const QString &name, const QString &dataRange, const QString &placeRange,
                 const QString &title);

// How many charts the sheet holds.
int chartCount(const Worksheet &sheet);

}  // namespace quorvane::report
