#pragma once
// The class count N: typed into the settings dialog, kept in "主界面" h24.

#include "Spreadsheet.h"

#include <optional>

namespace quorvane {

// The count as the spreadsheet stores the typed text, when that is a whole
// number of at least 1; nothing otherwise ("", "五", "2.5", "0", "-3").
std::optional<int> wholeClassCount(const QString &typed);
std::optional<int> wholeClassCount(const QVariant &cellValue);

// The message that refuses a typed count which is not a whole number.
QString classCountRefusal(const QString &typed);

// N read back from h24; a SpreadsheetError saying `consequence` (e.g.
// "数据表没有重设") when h24 does not hold a whole number.
int storedClassCount(const Workbook &wb, const QString &consequence);

}  // namespace quorvane
