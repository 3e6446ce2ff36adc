#pragma once
// The comment editor's one line about a student's grade rank across the
// archived exams and the current one: "年级名次：月考 35 → 期中 28 → 本次 21".

#include "Spreadsheet.h"

namespace quorvane::history {

// The line for the student with sequence number `studentNumber` of the class
// "写评语" shows; empty when that row holds no student. Archived exams come in
// date order; an exam without the student is left out, and so is an archived
// exam named like the current one, which "本次" already stands for. The
// archive is read once and kept until it changes.
QString Rank_History_Line(const Workbook &wb, int studentNumber);

}  // namespace quorvane::history
