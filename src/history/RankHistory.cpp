#include "RankHistory.h"

#include "ArchiveExam.h"
#include "Layout.h"
#include "Progress.h"
#include "SheetTools.h"

#include <QMap>
#include <algorithm>

namespace quorvane::history {

using namespace layout;

namespace {

// The archive as last read, and how to tell it is old: a change by the
// program or a row count changed by hand.
struct ArchiveCopy {
    const void *document = nullptr;
    quint64 revision = ~quint64(0);
    int lastRow = -1;
    QList<StudentResult> rows;
};
ArchiveCopy cached;

const QList<StudentResult> &archive(const Workbook &wb)
{
    const bool present = wb.hasSheet(ArchiveSheet);
    const int lastRow = present ? lastUsedRow(wb.sheets(ArchiveSheet)) : 0;
    const void *document = wb.impl().get();
    if (cached.document != document || cached.revision != archiveRevision() || cached.lastRow != lastRow) {
        cached.rows = present ? archivedResults(wb) : QList<StudentResult>{};
        cached.document = document;
        cached.revision = archiveRevision();
        cached.lastRow = lastRow;
    }
    return cached.rows;
}

QString place(const std::optional<double> &rank) { return rank ? cellText(*rank) : QStringLiteral("—"); }

}  // namespace

QString Rank_History_Line(const Workbook &wb, int studentNumber)
{
    if (studentNumber < 1 || studentNumber > MaxStudents)
        return {};
    const auto shown = numberIn(wb.sheets(CommentSheet).range(CommentClassCell).value());
    if (!shown || *shown < 1 || *shown > MaxClasses || !wb.hasSheet(classSheetName(int(*shown))))
        return {};
    const int k = int(*shown);
    // The whole class, so 学号 and 姓名 can be checked for being unique in it.
    const QList<StudentResult> classNow =
        classResults(wb.sheets(classSheetName(k)).range(QStringLiteral("A3:R74")).values(), k, false);
    const StudentResult &student = classNow[studentNumber - 1];
    if (student.idKey().isEmpty() && student.name.isEmpty())
        return {};

    const QString currentExam = currentExamName(wb);
    QMap<QString, QList<StudentResult>> exams;  // by name
    QStringList order;
    for (const StudentResult &r : archive(wb)) {
        if (r.exam == currentExam)
            continue;
        if (!exams.contains(r.exam))
            order << r.exam;
        exams[r.exam] << r;
    }
    // Date order; exams of one date in the order they were archived.
    std::stable_sort(order.begin(), order.end(),
                     [&](const QString &a, const QString &b) { return exams[a][0].date < exams[b][0].date; });

    QStringList steps;
    for (const QString &exam : order) {
        const QList<StudentResult> &before = exams[exam];
        // Only the shown class stands on the current side; its 学号 and names
        // decide what is unique.
        const StudentMatcher matcher(classNow, before);
        const int j = matcher.match(studentNumber - 1);
        if (j >= 0 && before[j].gradeRank)
            steps << exam + u' ' + place(before[j].gradeRank);
    }
    if (steps.isEmpty() && !student.gradeRank)
        return {};
    steps << QStringLiteral("本次 ") + place(student.gradeRank);
    return QStringLiteral("年级名次：") + steps.join(QStringLiteral(" → "));
}

}  // namespace quorvane::history
