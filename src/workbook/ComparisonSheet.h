#pragma once
// "各班对比": every class side by side, one block per subject and one for the
// total. Its class rows refer to the class sheets by name, so they are
// written for the classes that exist and emptied before a class sheet goes.

#include "Spreadsheet.h"

namespace quorvane {

// Points the class rows of every block at the sheets 1班 … N班 that exist
// (N = `classCount`, clamped to 1 … 15), empties the rows of every other
// class and fits the chart to the first N classes. One write for all blocks.
// Does nothing when the workbook has no comparison sheet.
void Link_Comparison_Sheet(Workbook &wb, int classCount);

// The class count as "主界面" h24 holds it, or 1 when it holds no whole
// number from 1 to 15.
int comparisonClassCount(const Workbook &wb);

}  // namespace quorvane
