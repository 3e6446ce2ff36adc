#pragma once
// The workbook side of an import: what the class sheets hold now, and the
// writing of a confirmed plan — a dated backup first, then one bulk write
// per range of each class sheet, then a save.

#include "ImportPlan.h"
#include "Spreadsheet.h"

namespace quorvane::import {

// Whether the workbook is read-only, class count, named subjects with their full marks (0 for one not in
// use: none, or not a positive number), and the student rows
// (B, D, G:R) of every class sheet 1 … N: one read per class.
WorkbookState Read_Workbook_State(const Workbook &wb);

struct ImportResult {
    QList<int> classes;   // classes written
    QList<int> skipped;   // classes that held students and were left alone
    int students = 0;
    int markCells = 0;
    int absences = 0;
    QString backup;       // the dated copy made first
};

// Writes `plan` into `wb` and saves it. A roster replaces the student rows
// of each planned class (its marks G:R cleared with it); a class that already
// holds students is replaced only when `replaceOccupied`, else skipped.
// Marks rewrite G3:R74 of each planned class. Throws SpreadsheetError (the
// workbook unchanged when the backup or the read-only check refuses).
ImportResult Apply_Import_Plan(Workbook &wb, const ImportPlan &plan, bool replaceOccupied);

}  // namespace quorvane::import
