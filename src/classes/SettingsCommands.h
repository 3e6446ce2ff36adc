#pragma once
// What the settings dialog's first three buttons do to the workbook, apart
// from the dialog itself. Refusals are shown as messages before anything is
// written; spreadsheet failures are thrown to the handler boundary.

#include "WriteSettings.h"

class QWidget;

namespace quorvane {

// "设置且生成班级": the class count must be a whole number from 1 to 15,
// every settings cell writable and "1班" the only class sheet (Check_Generation);
// then a backup of the saved workbook (Backup.h; none made, nothing written),
// Write_Settings and Generate_Class_Sheets, which ends the program. Returns
// false when refused; a refusal is shown on `dialog` and changes nothing.
bool Set_And_Generate(Application &app, Workbook &wb, const ClassSettings &settings, QWidget *dialog);

// "设置但不生成班级": the same checks of the count and the settings cells;
// then Write_Settings and save. Returns whether the settings were written and saved.
bool Set_Only(Application &app, Workbook &wb, const ClassSettings &settings, QWidget *dialog);

// "重设数据表": Relink_Data_Sheet, then save.
int Relink_And_Save(Application &app, Workbook &wb);  // the number of classes relinked

}  // namespace quorvane
