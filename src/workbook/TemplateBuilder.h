#pragma once
// Builds a fresh Quorvane workbook (the template) from nothing and saves it as .xls.

#include "Spreadsheet.h"

namespace quorvane {

// Writes a new workbook to `path` (Excel 97–2003). The comment sheet is
// protected with `worksheetPassword`.
void buildTemplate(Application &app, const QString &path, const QString &worksheetPassword);

}  // namespace quorvane
