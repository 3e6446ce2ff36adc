#pragma once
// The welcome window's start sequence, apart from the window: start our
// soffice as `xlApp`, open the workbook into `wb` (creating it first when the
// fixed path holds none), add the template parts it lacks, make Calc visible.

#include "Spreadsheet.h"

#include <functional>

class QWidget;

namespace quorvane {

// Only one program runs on our profile (the single-instance lock is held), so
// a soffice still running on it belongs to a run that was killed, and a Calc
// lock file of our profile and host beside the workbook is stale: both go,
// so the workbook opens editable.
void End_Leftovers_Of_Killed_Run(const QString &workbookPath, const QString &profileDir);

// Throws NotOurWorkbook (nothing changed) when the file at `workbookPath` is
// not one of the program's workbooks or cannot be read, and SpreadsheetError
// for other failures; on failure no soffice of ours is left running and
// `xlApp` / `wb` stay unset. `parent` owns the "workbook created" message.
void Start_Session(const QString &workbookPath, const Application::Options &options, QWidget *parent);

// Shown, followed by the workbook's path, when the first start has made a
// fresh workbook.
inline const QString NewWorkbookMessage = QStringLiteral("已为您新建成绩工作簿：");

// Shown after start when the workbook could only be opened read-only
// (`reason` from saveBlocker).
// Where and how the last successful start opened the workbook.
struct StartRecord {
    QString path;
    Application::Options options;
};
StartRecord lastStart();

// The advice names what to mend: the lock file, the folder or the file.
QString readOnlyStartMessage(const QString &reason, const QString &workbookPath);

// The steps of the start that can take long, as the progress window names them.
enum class StartupStep { StartCalc, NewWorkbook, OpenWorkbook };
// Told as each step begins (the welcome window shows progress with it).
extern std::function<void(StartupStep)> startupStep;

// The options the program starts Calc with: visible, our own profile, ended
// with the program if it is killed.
Application::Options programCalcOptions();

}  // namespace quorvane
