#pragma once
// The class count N: typed into the settings dialog, kept in "主界面" h24.
// A workbook holds 1 to 15 classes.

#include "Spreadsheet.h"

#include <optional>

namespace quorvane {

// The count as a teacher types it: blanks around it (also the ideographic
// space), leading zeros and full-width digits are read as the plain number.
// Nothing when the text does not read as a number at all.
std::optional<double> typedClassCount(const QString &typed);

// The count when it is a whole number from 1 to 15; nothing otherwise
// ("", "五", "2.5", "0", "-3", "16").
std::optional<int> wholeClassCount(const QString &typed);
std::optional<int> wholeClassCount(const QVariant &cellValue);

// The message for a count above 15, ending with the maker's address.
QString tooManyClassesMessage();

// Why a typed count is refused, or nothing when it is a count from 1 to 15.
std::optional<QString> classCountRefusal(const QString &typed);

// N read back from h24; a SpreadsheetError saying `consequence` (e.g.
// "数据表没有重设") when h24 does not hold a whole number from 1 to 15.
int storedClassCount(const Workbook &wb, const QString &consequence);

}  // namespace quorvane
