#pragma once
// Undoing a class set-up: the class sheets 2班 … N班 go, the linked marks of
// "数据" are cleared, the comment and report-card sheets go back to class 1
// and the class count becomes 1, ready for a new set-up.

#include "Spreadsheet.h"

#include <QDateTime>

namespace quorvane {

struct DeletionReport {
    QStringList deleted;  // class sheets removed, in order
    QStringList missing;  // class sheets the count named that were not there
    QString backup;       // the copy kept before anything changed
};

// The dated copy of the workbook as last saved that deletion keeps first (see
// Backup.h: the newest ten are kept). Throws a SpreadsheetError saying that
// nothing was deleted when no copy could be made.
QString Back_Up_Workbook(const Workbook &wb, const QDateTime &when = QDateTime::currentDateTime());

// Backs the workbook up, then deletes the class set-up and saves. The marks
// typed into the deleted sheets cannot be brought back by the program; the
// backup keeps them. Screen updating and alerts are on again afterwards.
DeletionReport Delete_Class_Settings(Application &app, Workbook &wb);

// Names the class sheets that were missing (shown after the run).
QString missingClassSheetsMessage(const QStringList &missing);

}  // namespace quorvane
