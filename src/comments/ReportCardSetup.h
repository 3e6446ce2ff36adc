#pragma once
// Which class "写评语" and "学生成绩单" show: their formulas name the class
// sheet ("3班"), so switching class rewrites that name in them.

#include "Spreadsheet.h"

#include <optional>

class QWidget;

namespace quorvane {

inline const QString ReportSetupSuccessMessage = QStringLiteral("学生成绩单及班主任姓名设置成功！");

// Rewrites `OLD`班 into `NEW`班 (numbers as text) in the formulas of
// 写评语!A:B, unprotecting that sheet with the worksheet password and
// protecting it again, then in 学生成绩单!B:M; leaves "1班" selected.
void Switch_Report_Class(Workbook &wb, const QString &OLD, const QString &NEW);

// The class the two sheets show now, as "写评语" A87 yields it; nothing when
// A87 does not hold a class number.
std::optional<int> shownReportClass(Workbook &wb);

// Why `choice` cannot be switched to, or nothing when it can: it must be a
// whole number 1 … 15 whose class sheet exists, and the class shown now must
// be known. Returns the choice's number through `number`.
std::optional<QString> Check_Report_Class(Workbook &wb, const QString &choice, int *number = nullptr);

// The button "确定" of the report-card page: checks the choice, writes the
// homeroom teacher into E2, switches both sheets, saves and confirms.
// Returns whether it ran; a refused choice changes nothing.
bool Set_Up_Report_Cards(Workbook &wb, const QString &choice, const QString &teacher, QWidget *parent);

}  // namespace quorvane
