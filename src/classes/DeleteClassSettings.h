#pragma once
// Undoing a class set-up: every class sheet but "1班" goes, the linked marks
// of those classes are cleared from "数据" (block 1 stays linked to "1班", so
// its grade ranks stay right), the comment and report-card sheets go back to class 1
// and the class count becomes 1, ready for a new set-up. Everything that
// could stop it half-way is checked before anything changes.

#include "Spreadsheet.h"

#include <QDateTime>
#include <optional>

namespace quorvane {

struct DeletionReport {
    QStringList deleted;  // class sheets removed, in order
    QString backup;       // the copy kept before anything changed
    bool saved = false;   // the workbook file holds the result
    QString saveFailure;  // why it does not, when it does not
};

// The dated copy of the workbook as last saved that deletion keeps first (see
// Backup.h: the newest ten are kept). Throws a SpreadsheetError saying that
// nothing was deleted when no copy could be made.
QString Back_Up_Workbook(const Workbook &wb, const QDateTime &when = QDateTime::currentDateTime());

// Why the deletion cannot run, or nothing when it can. Changes nothing.
std::optional<QString> Check_Delete_Class_Settings(Workbook &wb);

// Checks, backs the workbook up, deletes the class set-up and saves. A refusal
// or a missing backup throws a SpreadsheetError before anything changed; a
// failed save does not throw but is told in the report (the deletion stands
// in the open window). Screen updating and alerts are on again afterwards.
DeletionReport Delete_Class_Settings(Application &app, Workbook &wb);

// What the teacher is told when the deletion has run.
QString deletionMessage(const DeletionReport &report);

}  // namespace quorvane
