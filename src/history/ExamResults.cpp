/*
 * Student results are read in two shapes. On a class sheet each row of A3:R74 is one student; on
 * the archive sheet each row of A:H is one student in one exam. Only cells holding numbers count
 * as totals, ranks or marks, and text in those cells is treated as absent. A process-wide counter
 * records each change the program makes to the archive.
 */
#include "ExamResults.h"

#include "ClassCount.h"
#include "Layout.h"
#include "SheetTools.h"

#include <atomic>

namespace quorvane::history {

using namespace layout;

namespace {

// The counter is atomic, so it can be read and bumped without a lock.
std::atomic<quint64> revision{0};

// Columns of a class sheet's A3:R74 as read.
enum ClassColumn { GradeRank = 0, Id = 1, Name = 3, ClassRank = 4, Total = 5, FirstMark = 6 };
// Columns of the archive.
enum ArchiveColumn { AExam = 0, ADate, AClass, AId, AName, ATotal, AClassRank, AGradeRank, AFirstMark };

// Archive rows are read only to column H, so marks stay blank. A class cell that is not a number
// becomes class 0.
StudentResult fromArchiveRow(const CellRow &row)
{
    StudentResult r;
    r.exam = cellText(row.value(AExam)).trimmed();
    r.date = cellText(row.value(ADate));
    r.classNumber = int(numberIn(row.value(AClass)).value_or(0));
    r.studentId = row.value(AId);
    r.name = cellText(row.value(AName)).trimmed();
    r.total = numberIn(row.value(ATotal));
    r.classRank = numberIn(row.value(AClassRank));
    r.gradeRank = numberIn(row.value(AGradeRank));
    return r;
}

}  // namespace

QString StudentResult::idKey() const { return cellText(studentId).trimmed(); }

// Only a variant of type double counts: a number stored as text, any other numeric variant type,
// or a blank all give nothing.
std::optional<double> numberIn(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    return std::nullopt;
}

QList<StudentResult> classResults(const CellTable &rows, int classNumber, bool withTotalOnly)
{
    QList<StudentResult> students;
    for (const CellRow &row : rows) {
        StudentResult s;
        s.classNumber = classNumber;
        s.studentId = row.value(Id);
        // A text 学号 is trimmed and a numeric one keeps its type; idKey turns both into trimmed
        // text for matching.
        if (s.studentId.typeId() == QMetaType::QString)
            s.studentId = s.studentId.toString().trimmed();
        s.name = cellText(row.value(Name)).trimmed();
        s.total = numberIn(row.value(Total));
        s.classRank = numberIn(row.value(ClassRank));
        s.gradeRank = numberIn(row.value(GradeRank));
        for (int i = 0; i < SubjectCount; ++i)
            s.marks[i] = numberIn(row.value(FirstMark + i)) ? row.value(FirstMark + i) : QVariant();
        // The filter runs after the row is read, so withTotalOnly = false keeps every row of
        // A3:R74, including empty ones, all 72 of them.
        if (withTotalOnly && !s.total)
            continue;
        students << s;
    }
    return students;
}

QList<StudentResult> currentResults(const Workbook &wb, QStringList *missing)
{
    const int count = storedClassCount(wb, QStringLiteral("无法读取本次成绩"));
    const QStringList sheets = wb.sheetNames();
    QList<StudentResult> students;
    // Classes beyond MaxClasses are never read, even when the stored count names them; within each
    // sheet the row order is kept.
    for (int k = 1; k <= std::min(count, MaxClasses); ++k) {
        const QString name = classSheetName(k);
        if (!sheets.contains(name)) {
            if (missing)
                *missing << name;
            continue;
        }
        const CellTable rows = wb.sheets(name).range(QStringLiteral("A3:R74")).values();
        students << classResults(rows, k, true);
    }
    return students;
}

QList<ArchivedExam> archivedExams(const Workbook &wb)
{
    QList<ArchivedExam> exams;
    if (!wb.hasSheet(ArchiveSheet))
        return exams;
    const Worksheet sheet = wb.sheets(ArchiveSheet);
    const int last = lastUsedRow(sheet);
    if (last < 2)
        return exams;
    for (const CellRow &row : sheet.range(QStringLiteral("A2:B%1").arg(last)).values()) {
        const QString name = cellText(row.value(0)).trimmed();
        if (name.isEmpty())
            continue;
        // The linear search keeps exams in the order of their first row. Rows of the same name
        // that stand apart still count toward that exam, which keeps the date of its first row.
        auto it = std::find_if(exams.begin(), exams.end(), [&](const ArchivedExam &e) { return e.name == name; });
        if (it == exams.end())
            exams << ArchivedExam{name, cellText(row.value(1)), 1};
        else
            ++it->students;
    }
    return exams;
}

QList<StudentResult> archivedResults(const Workbook &wb, const QString &exam)
{
    QList<StudentResult> results;
    if (!wb.hasSheet(ArchiveSheet))
        return results;
    const Worksheet sheet = wb.sheets(ArchiveSheet);
    const int last = lastUsedRow(sheet);
    if (last < 2)
        return results;
    auto read = [&](int first, int lastRow) {
        for (const CellRow &row : sheet.range(QStringLiteral("A%1:H%2").arg(first).arg(lastRow)).values()) {
            StudentResult r = fromArchiveRow(row);
            // With an empty exam, every row that has an exam name is kept, and rows with a blank
            // name are skipped.
            if (!r.exam.isEmpty() && (exam.isEmpty() || r.exam == exam))
                results << r;
        }
    };
    if (exam.isEmpty()) {
        read(2, last);
        return results;
    }
    // One exam's rows stand together when the program wrote them; read each
    // run of them in one call.
    const CellTable names = sheet.range(QStringLiteral("A2:A%1").arg(last)).values();
    for (int i = 0; i < names.size();) {
        if (cellText(names[i].value(0)).trimmed() != exam) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < names.size() && cellText(names[j + 1].value(0)).trimmed() == exam)
            ++j;
        // Index i is sheet row i + 2, so matches at indexes 3 to 5 are read as the single range
        // A5:H7.
        read(i + 2, j + 2);
        i = j + 1;
    }
    return results;
}

quint64 archiveRevision() { return revision.load(); }
// Archive_Exam calls this after its rows change and before it saves.
void noteArchiveChanged() { ++revision; }

}  // namespace quorvane::history
