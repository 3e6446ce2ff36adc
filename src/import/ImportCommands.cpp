#include "ImportCommands.h"

#include "ImportDialog.h"
#include "Session.h"

#include <QPointer>

namespace quorvane::import {

namespace {

QPointer<ImportDialog> theDialog;

// The dialog's backend on the session's Calc and workbook; every failure is
// shown by the handler boundary and reported to the dialog as nothing.
ImportBackend sessionBackend()
{
    ImportBackend backend;
    backend.readFile = [](QWidget *parent, const QString &path, const QString &encoding) {
        std::optional<SourceTable> table;
        session::runHandler(parent, [&] { table = Read_Source_File(*xlApp, path, encoding); });
        return table;
    };
    backend.readWorkbook = [](QWidget *parent) {
        std::optional<WorkbookState> state;
        session::runHandler(parent, [&] { state = Read_Workbook_State(*wb); });
        return state;
    };
    backend.apply = [](QWidget *parent, const SourceTable &table, const ImportChoices &choices,
                       bool replaceOccupied) {
        std::optional<ImportResult> result;
        session::runHandler(parent, [&] {
            // Planned again on the workbook as it is at this moment, so marks
            // typed in Calc while the summary was open are not overwritten.
            const ImportPlan plan = Make_Import_Plan(table, choices, Read_Workbook_State(*wb));
            result = Apply_Import_Plan(*wb, plan, replaceOccupied);
        });
        return result;
    };
    return backend;
}

}  // namespace

void Show_Import_Dialog(QWidget *owner, ImportKind kind)
{
    if (theDialog) {
        if (theDialog->kind() == kind) {
            theDialog->raise();
            theDialog->activateWindow();
            return;
        }
        theDialog->close();
    }
    std::optional<WorkbookState> state;
    if (!session::runHandler(owner, [&] { state = Read_Workbook_State(*wb); }))
        return;
    theDialog = new ImportDialog(kind, *state, sessionBackend(), owner);
    theDialog->show();
}

ImportDialog *importDialog() { return theDialog; }

}  // namespace quorvane::import
