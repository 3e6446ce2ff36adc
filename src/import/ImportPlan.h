#pragma once
// An import from the school's file, worked out in full before anything is
// written: which students and marks go into which class sheet, and every
// row that cannot go anywhere and why. Nothing here touches the workbook;
// ImportWorkbook.h reads the workbook's state and writes a confirmed plan.

#include "Columns.h"
#include "SourceFile.h"

#include <QMap>
#include <QVariant>

namespace quorvane::import {

enum class ImportKind { Roster, Marks };

// What the workbook holds now, as far as an import needs to know.
struct ClassRoster {
    QStringList numbers;         // B3:B74 as text, 72 entries
    QStringList names;           // D3:D74 as text, 72 entries
    QList<QList<QVariant>> marks;  // G3:R74, 72 rows of 12
    bool hasStudents() const;
};
struct WorkbookState {
    int classCount = 0;
    QList<Subject> subjects;       // named slots only, in use or not (Subject::inUse)
    QMap<int, ClassRoster> classes;  // every class 1 … classCount whose sheet exists
    bool readOnly = false;           // opened read-only: an import could not be saved
};

// The teacher's choices in the dialog.
struct ImportChoices {
    ImportKind kind = ImportKind::Roster;
    int headerRow = 0;               // 0-based row of the table; NoHeader: every row is a student
    QList<ColumnTarget> columns;     // one per column; missing ones are ignored
    int chosenClass = 0;             // the class of every row when no column is 班级
    // Marks: rows whose 学号 names a student the 姓名 or 班级 does not are
    // written to the 学号's student; rows whose 姓名 names a student with
    // another 学号 are written to that student. Otherwise neither is written.
    bool takeByNumber = false;
    bool takeByName = false;
    static constexpr int NoHeader = -1;
};

// One listed row or cell; `fileRow` is the row number as the file shows it.
struct Finding {
    // NumberMismatch: the 学号 is a workbook student's, the 姓名 or 班级
    // another's; NameMismatch: the 姓名 is a workbook student's whose 学号 differs.
    enum Kind { Unmatched, Duplicate, Problem, NumberMismatch, NameMismatch } kind = Problem;
    int fileRow = 0;
    int classNumber = 0;  // 0 when not known
    QString detail;
    bool imported = false;  // a mismatch the teacher chose to take
};

struct ClassPlan {
    int classNumber = 0;
    bool occupied = false;         // roster: the sheet already holds students
    QStringList numbers, names;    // roster: in file order, at most 72
    QList<QList<QVariant>> marks;  // marks: G3:R74 as it will be (72 × 12)
    int students = 0;              // students written (roster) or given marks (marks)
    int markCells = 0;             // marks: marks written
    int absences = 0;              // marks: cells emptied for an absence
};

struct ImportPlan {
    ImportKind kind = ImportKind::Roster;
    QList<ClassPlan> classes;      // classes to write, by class number
    QList<Finding> findings;       // in file order
    // Marks: subjects the file has a column for that the workbook does not
    // use (no full mark); their columns are listed once, not cell by cell.
    QStringList subjectsWithoutFullMark;
    int students() const;
    int markCells() const;
    int absences() const;
    int findingsLeftOut() const;   // findings whose row or cell is not written
    int count(Finding::Kind kind) const;
    QList<int> occupiedClasses() const;
};

// Works out the import of `table` under `choices` into a workbook in `state`.
ImportPlan Make_Import_Plan(const SourceTable &table, const ImportChoices &choices, const WorkbookState &state);

// The plan's summary and findings as CSV text (UTF-8 with a byte-order mark,
// so spreadsheet programs read the Chinese right).
QByteArray Findings_Csv(const ImportPlan &plan);

QString findingKindText(Finding::Kind kind);

}  // namespace quorvane::import
