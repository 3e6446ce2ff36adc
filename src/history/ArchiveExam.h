#pragma once
// "存档本次考试": the current results of every student with a total are kept
// on "历次考试" as values, one row per student, under the exam's name and date.

#include "ExamResults.h"

namespace quorvane::history {

struct ArchiveReport {
    enum Outcome {
        Archived,     // rows written and the workbook saved
        EmptyName,    // refused: no exam name
        NoStudents,   // refused: no student has a total
        NameTaken,    // not written: the exam is archived already; ask before replacing
        TooManyRows,  // refused: the sheet would pass the .xls row limit
        Locked,       // refused: the archive sheet is protected with a password
    };
    Outcome outcome = Archived;
    QString exam;
    int written = 0;         // rows archived (or that would be)
    int replaced = 0;        // rows of the same exam removed first (NameTaken: that would be)
    QString takenDate;       // NameTaken: the date the exam was archived with
    int rowsNeeded = 0;      // TooManyRows: rows the sheet would need
    QString backup;          // the copy of the workbook made before writing
    QStringList missing;     // class sheets the count names that are not there
};

// The exam's name as the settings keep it (主界面 D26).
QString currentExamName(const Workbook &wb);

// Archives the current results as `exam` of `date`. An exam of that name on
// the archive is replaced only with `replace`; otherwise NameTaken comes back
// and nothing changes. Every refusal comes before the backup and leaves the
// workbook untouched; before writing, the workbook file is backed up (a
// read-only workbook is refused with a SpreadsheetError, before the backup
// too); afterwards the workbook is saved.
ArchiveReport Archive_Exam(Workbook &wb, const QString &exam, const QDate &date, bool replace);

// What the dialog says about a report.
QString archiveMessage(const ArchiveReport &report);

}  // namespace quorvane::history
