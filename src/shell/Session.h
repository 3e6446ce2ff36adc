#pragma once
// The workbook session every window works on: `xlApp`, the spreadsheet
// application, and `wb`, the workbook, set once by the welcome window's start
// button and kept until the program ends.

#include "Spreadsheet.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quorvane {

extern std::unique_ptr<Application> xlApp;
extern std::optional<Workbook> wb;

namespace session {

// Ends the program once the exit sequence has run. The default leaves the Qt
// event loop; tests replace it to stay alive and look.
extern std::function<void()> endProgram;
bool ended();

// Ends the program on purpose (after 退出 or a finished generation): Calc's
// ending is no longer news, then endProgram runs.
void finish();

// Runs one handler's workbook work: a spreadsheet failure is shown as a
// message (titled like the program's other messages) instead of ending the
// program, and screen updating is switched on again afterwards. A workbook
// whose window the teacher closed in Calc is named plainly, with the offer
// to open it again (then the work goes on) or to end the program. While the
// screen is locked nothing runs. The busy pointer shows meanwhile, and the
// program's windows keep being painted. Returns whether the work finished.
bool runHandler(QWidget *parent, const std::function<void()> &work);

// What is asked when Calc has ended under the program, and its buttons:
// start Calc again and reopen the workbook, end the program.
QString calcEndedQuestion();
QStringList calcEndedButtons();

// From now on an ending Calc is noticed at once (checked a few times a
// second, and through Calc's own terminate event) and the question above is
// asked; not while the screen is locked (then at the unlock) or a command
// works (it asks itself). Called as each session starts.
void watchCalc();

// Starts Calc again and reopens the workbook the session started with,
// replacing `xlApp` and `wb`; false (and the reason in lastRestartFailure)
// when that fails.
bool Restart_Session(QWidget *parent);
extern QString lastRestartFailure;

// What an unexpected failure (not a spreadsheet error) says: plain Chinese,
// then the technical text in brackets.
QString unexpectedFailureMessage(const QString &technical);

// The question asked when the workbook's window has been closed, and its
// buttons in order: open again, end the program, cancel.
QString workbookClosedQuestion();
QStringList workbookClosedButtons();

// Releases the session objects (ends our soffice if it still runs, asking
// nothing more).
void release();

}  // namespace session

// The exit sequence: the spreadsheet application quits, the calling window
// unloads, the program ends. Nothing is saved. When the teacher cancels
// Calc's own "save changes?" question, everything stays as it was and the
// program goes on; returns whether the program ends.
bool Exit_Sequence(QWidget *unloading);

}  // namespace quorvane
