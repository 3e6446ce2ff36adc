#pragma once
// Turns the single class sheet "1班" into N linked class sheets, saves, and
// ends the program so that the teacher restarts with the new sheets.

#include "Spreadsheet.h"

#include <optional>

class QWidget;

namespace quorvane {

inline const QString GenerationSuccessMessage = QStringLiteral("设置成功！请重新启动本软件！");

// Class sheets other than "1班": every k班 from 2 up and the copy name
// "1班 (2)", in class order. Generation needs a workbook without them;
// deleting the class set-up removes them.
QStringList classSheetsInTheWay(const Workbook &wb);
QString classSheetsInTheWayMessage(const QStringList &inTheWay);

// Students in "1班" (rows 3–74 with a 学号 or a 姓名). Generated class sheets
// start empty of students, so the settings dialog tells the teacher first.
int firstClassStudentCount(const Workbook &wb);
QString studentsStayInFirstClassMessage(int students);

// Why class sheets cannot be generated in `wb`, or nothing when they can: the
// sheets generation works on, no class sheet in the way, the cells of "1班"
// a copy rewrites, "数据" without a password, "主界面" Q1. Changes nothing.
std::optional<QString> Check_Generation(Workbook &wb);

// Reads N from "主界面" h24, copies "1班" into 2班 … N班 (each before the
// fourth sheet) without 1班's students (学号, 姓名, marks and remarks: B, D
// and G:S of rows 3–74 empty), numbers and links them, clears Q1, relinks "数据", saves,
// shows the success message, quits `app`, closes `dialog` and ends the
// program. Refuses with a SpreadsheetError before changing anything when h24
// is not a whole number from 1 to 15 or Check_Generation refuses. When the save fails
// it throws without quitting, so nothing typed is lost.
void Generate_Class_Sheets(Application &app, Workbook &wb, QWidget *dialog);

}  // namespace quorvane
