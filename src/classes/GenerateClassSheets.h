#pragma once
// Turns the single class sheet "1班" into N linked class sheets, saves, and
// ends the program so that the teacher restarts with the new sheets.

#include "Spreadsheet.h"

class QWidget;

namespace quorvane {

inline const QString GenerationSuccessMessage = QStringLiteral("设置成功！请重新启动本软件！");

// Shown (titled "Quorvanekv6.3") for each class above 15, which gets its
// sheet but no link formula.
QString tooManyClassesMessage();

// Sheets that stand where generating N classes would put its own: any of
// 2班 … max(N, 15)班 and the copy name "1班 (2)". Generation is meant for a
// workbook whose only class sheet is "1班".
QStringList classSheetsInTheWay(const Workbook &wb, int classCount);
QString classSheetsInTheWayMessage(const QStringList &inTheWay);

// Reads N from "主界面" h24, copies "1班" into 2班 … N班 (each before the
// fourth sheet), numbers and links them, clears Q1, relinks "数据", saves,
// shows the success message, quits `app`, closes `dialog` and ends the
// program. Refuses with a SpreadsheetError before changing anything when h24
// is not a whole number or class sheets are in the way. When the save fails
// it throws without quitting, so nothing typed is lost.
void Generate_Class_Sheets(Application &app, Workbook &wb, QWidget *dialog);

}  // namespace quorvane
