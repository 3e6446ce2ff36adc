#pragma once
// A file at the workbook path that the program must not work on: another
// program's spreadsheet (without the program's sheets), or something that
// cannot be read at all (damaged, empty, a folder). It is never changed;
// the teacher chooses between the newest backup, a fresh workbook (the file
// found is first moved aside with the date in its name, never deleted) and
// ending the program.

#include "Spreadsheet.h"

#include <QDateTime>
#include <functional>

namespace quorvane {

// Raised by Start_Session when the file at the workbook path is not a
// workbook of this program; nothing in it was changed.
class NotOurWorkbook : public SpreadsheetError {
public:
    enum Kind { Foreign, Unreadable };
    NotOurWorkbook(Kind kind, const QString &path, const QString &detail);
    Kind kind() const { return kind_; }
    QString path() const { return path_; }

private:
    Kind kind_;
    QString path_;
};

// The workbook's backup copies, oldest first (connected at program start to
// the class set-up's backups; unset, none are offered).
extern std::function<QStringList(const QString &workbookPath)> listWorkbookBackups;

enum class WorkbookFileChoice { OpenNewestBackup, MakeFreshWorkbook, EndProgram };

// The offer for `problem`, as text and buttons (in the order of `choices`).
struct WorkbookFileOffer {
    QString text;
    QStringList buttons;
    QList<WorkbookFileChoice> choices;
};
WorkbookFileOffer workbookFileOffer(const NotOurWorkbook &problem, const QDateTime &now = QDateTime::currentDateTime());

// The name the file found gets when it is moved aside:
// "Quorvanekv6.3-移开-20261213-130501.xls", with -2, -3 … when taken.
QString setAsidePath(const QString &path, const QDateTime &when);

// Carries out a choice other than EndProgram: moves the file found aside,
// then puts the newest backup in its place (OpenNewestBackup) or leaves the
// place empty for a fresh workbook. Returns where the file found now is.
// Throws SpreadsheetError (with nothing changed) when it cannot be moved.
QString Resolve_Workbook_File(const QString &path, WorkbookFileChoice choice,
                              const QDateTime &when = QDateTime::currentDateTime());

}  // namespace quorvane
