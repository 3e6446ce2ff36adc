#pragma once
// A dated copy of the saved workbook, made before a command that cannot be
// undone; the "backups" folder beside the workbook keeps the newest ten.

#include "Spreadsheet.h"

#include <QDateTime>

namespace quorvane {

inline constexpr int KeptBackups = 10;

// Copies the workbook file as last saved into "backups" beside it (a folder
// and files readable by the teacher only), named after the file and `when`
// ("Quorvanekv6.3-20240901-081500.xls"), then removes the oldest of that
// file's copies beyond the newest ten, oldest by the order the program made
// them, so the new copy stays whatever the clock says. Returns the
// copy's path. When no copy can be made it throws a SpreadsheetError whose
// message starts with `refusal` (what was therefore left undone), and nothing
// has changed.
QString Back_Up_Workbook_File(const QString &path, const QString &refusal,
                              const QDateTime &when = QDateTime::currentDateTime());

// What "设置且生成班级" and "删除班级设置" do before they change anything:
// refuse when `wb` was opened read-only (its changes could not be saved),
// then back its file up. Errors start with `refusal`.
QString Prepare_Destructive_Command(const Workbook &wb, const QString &refusal);

// The copies of the workbook at `path` in its "backups" folder, oldest first
// (in the order they were made).
QStringList workbookBackups(const QString &path);

}  // namespace quorvane
