#pragma once
// Which class "写评语" and "学生成绩单" show: their formulas name the class
// sheet ("3班"), so switching class rewrites that name in them. A switch
// changes both sheets or neither, and "写评语" is protected again on every
// way out.

#include "Spreadsheet.h"

#include <functional>
#include <optional>

class QWidget;

namespace quorvane {

inline const QString ReportSetupSuccessMessage = QStringLiteral("学生成绩单及班主任姓名设置成功！");

// Why the two sheets cannot be switched from the classes `olds` to `NEW`, or
// nothing when they can: both sheets there, 学生成绩单!B:M editable, the
// worksheet password lifting "写评语"'s protection, and (unless
// `mustBeNamed` is off) every old class different from NEW named in both
// sheets' formulas, so that the switch cannot end having changed nothing.
// Changes nothing.
std::optional<QString> Check_Report_Switch(Workbook &wb, const QList<int> &olds, int NEW, bool mustBeNamed = true);

// Rewrites `OLD`班 into `NEW`班 (numbers as text) in the formulas of
// 写评语!A:B, unprotecting that sheet with the worksheet password, then in
// 学生成绩单!B:M, and protects "写评语" again; leaves "1班" selected. Throws
// a SpreadsheetError when Check_Report_Switch refuses or any step fails (a
// Replace, protecting "写评语" again); then both sheets' contents are put
// back exactly as they were, and the message says so (and whether
// "写评语" is left unprotected).
void Switch_Report_Class(Workbook &wb, const QString &OLD, const QString &NEW);
// The same for several old classes at once (the two-digit ones first, so
// that "1班" never matches inside "11班").
void Switch_Report_Classes(Workbook &wb, const QList<int> &olds, int NEW, bool mustBeNamed = true);

// The class the two sheets show now (see ShownClass.h); nothing when the
// workbook does not say.
std::optional<int> shownReportClass(Workbook &wb);

// Why `choice` cannot be switched to, or nothing when it can: it must be a
// whole number 1 … 15 whose class sheet exists, and the class shown now must
// be known. Returns the choice's number through `number`.
std::optional<QString> Check_Report_Class(Workbook &wb, const QString &choice, int *number = nullptr);

// The button "确定" of the report-card page: checks the choice and the
// switch, writes the homeroom teacher into E2, switches both sheets, saves
// and confirms. Returns whether it ran; a refusal changes nothing, and a
// failure after the checks (thrown as SpreadsheetError) puts both sheets and
// E2 back as they were.
bool Set_Up_Report_Cards(Workbook &wb, const QString &choice, const QString &teacher, QWidget *parent);

namespace detail {
// Run just before "写评语" is protected again after a switch; a test makes
// the protection fail by throwing a SpreadsheetError here.
inline std::function<void()> beforeCommentSheetProtected;
}  // namespace detail

}  // namespace quorvane
