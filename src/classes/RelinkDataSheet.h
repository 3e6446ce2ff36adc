#pragma once
// Points every class block of "数据" at its class sheet again: block k,
// columns B to S, refers cell by cell to B3:S74 of class k's sheet.

#include "Spreadsheet.h"

class QWidget;

namespace quorvane {

// Relinks blocks 1 to N (N from "主界面" h24), protects "数据" again and
// leaves "排名" A4 selected. Does not save. Refuses with a SpreadsheetError,
// before unprotecting anything, when h24 is not a whole number or a class
// sheet up to N is missing; "数据" is protected on every way out.
// Returns the number of classes relinked.
int Relink_Data_Sheet(Application &app, Workbook &wb);

// Writes the links of blocks `firstClass` to `lastClass` of "数据" (which
// must be unprotected) in one call: the blocks lie one under the other.
// Each cell reads as its class sheet's cell, and as empty where that one is
// empty, so an absent mark never counts as 0.
void Link_Data_Blocks(Worksheet &data, int firstClass, int lastClass);

// What the teacher is told after a relink and save.
QString dataSheetResetMessage(int classCount);

// The menu item "重设数据表": relink, then save, on the session's workbook,
// and say what was done.
void Reset_Data_Sheet_Menu(QWidget *parent);

}  // namespace quorvane
