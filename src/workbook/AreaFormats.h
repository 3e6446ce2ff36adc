#pragma once
// Formats and print set-up for sheets made of many small blocks (the score
// slips): one format over a list of separate areas in one spreadsheet call,
// row heights over a range, and turning a print range or repeated rows off.

#include "Spreadsheet.h"

namespace quorvane {

enum class AreaFormat {
    Bold,          // bold text
    ThinGrid,      // a thin solid line round every cell
    Centred,       // centred across and down
    DashedBottom,  // a dashed line under the area: where to cut
    GreyFill,      // a light grey background
    Title,         // 13 pt bold
};

// Applies `format` to every area of `sheet` (0-based areas, A1 like
// CellArea) in one call; nothing happens for an empty list.
void formatAreas(const Worksheet &sheet, const QList<CellArea> &areas, AreaFormat format);

// Values, formulas and every format of `range` go; the cells are as new.
void clearEverything(const Range &range);

// Every row of `rows` gets the height `hundredthsMm`.
void setRowHeights(const Range &rows, int hundredthsMm);

// The sheet prints its used area again, with no rows repeated on top.
void clearPrintArea(const Worksheet &sheet);
void clearPrintTitleRows(const Worksheet &sheet);

}  // namespace quorvane
