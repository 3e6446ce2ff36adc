#pragma once
// Builds a fresh Quorvane workbook (the template) from nothing and saves it as .xls.

#include "Spreadsheet.h"

namespace quorvane {

// Writes a new workbook to `path` (Excel 97–2003). The comment sheet is
// protected with `worksheetPassword`.
void buildTemplate(Application &app, const QString &path, const QString &worksheetPassword);

// Every sheet at its top left with the cell a teacher starts from selected,
// and "主界面" at A1 the active sheet. Calc writes these views into the file
// only from a shown window: the first start applies them again once the
// fresh workbook is visible, and saves.
void showFirstViews(Workbook &wb);

}  // namespace quorvane
