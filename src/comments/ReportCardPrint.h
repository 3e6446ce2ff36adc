#pragma once
// What "学生成绩单" prints: one card for each student of the shown class,
// not 72 cards of which most are empty frames.

#include "Spreadsheet.h"

namespace quorvane {

// The students of class `classNumber`: the sequence numbers (1 … 72) of the
// class-sheet rows that hold a 学号 or a 姓名, in order.
QList<int> presentStudents(Workbook &wb, int classNumber);

// Makes "学生成绩单" print the cards of those students only: the print range
// runs from the first card to the last student's, the cards of empty rows
// between them are hidden, and a page takes four cards. Without students it
// prints the first (empty) card. Returns the students it found.
QList<int> Fit_Report_Card_Print_Range(Workbook &wb, int classNumber);

}  // namespace quorvane
