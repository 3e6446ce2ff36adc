#include "RankHistory.h"

#include "ArchiveExam.h"
#include "Layout.h"
#include "Progress.h"
#include "SheetTools.h"

#include <QHash>
#include <algorithm>

namespace quorvane::history {

using namespace layout;

namespace {

// The archive as last read, by exam in date order (exams of one date in
// the order they were archived), and how to tell it is old: a change by the
// program or a row count changed by hand.
struct ArchivedExamRows {
    QString name;
    QList<StudentResult> rows;
    std::optional<ExamIndex> index;
};
struct ArchiveCopy {
    const void *document = nullptr;
    quint64 revision = ~quint64(0);
    int lastRow = -1;
    QList<ArchivedExamRows> exams;
};
ArchiveCopy cached;

const QList<ArchivedExamRows> &archive(const Workbook &wb)
{
    const bool present = wb.hasSheet(ArchiveSheet);
    const int lastRow = present ? lastUsedRow(wb.sheets(ArchiveSheet)) : 0;
    const void *document = wb.impl().get();
    if (cached.document == document && cached.revision == archiveRevision() && cached.lastRow == lastRow)
        return cached.exams;
    QList<ArchivedExamRows> exams;
    QHash<QString, qsizetype> index;
    for (StudentResult &r : present ? archivedResults(wb) : QList<StudentResult>{}) {
        auto at = index.constFind(r.exam);
        if (at == index.constEnd()) {
            at = index.insert(r.exam, exams.size());
            exams << ArchivedExamRows{r.exam, {}, std::nullopt};
        }
        exams[*at].rows << std::move(r);
    }
    std::stable_sort(exams.begin(), exams.end(), [](const ArchivedExamRows &a, const ArchivedExamRows &b) {
        return a.rows[0].date < b.rows[0].date;
    });
    for (ArchivedExamRows &exam : exams)
        exam.index.emplace(exam.rows);
    cached = {document, archiveRevision(), lastRow, std::move(exams)};
    return cached.exams;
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
    QStringList steps;
    for (const ArchivedExamRows &exam : archive(wb)) {
        if (exam.name == currentExam)
            continue;
        // Only the shown class stands on the current side; its 学号 and names
        // decide what is unique.
        const StudentMatcher matcher(classNow, *exam.index);
        const int j = matcher.match(studentNumber - 1);
        if (j >= 0 && exam.rows[j].gradeRank)
            steps << exam.name + u' ' + place(exam.rows[j].gradeRank);
    }
    if (steps.isEmpty() && !student.gradeRank)
        return {};
    steps << QStringLiteral("本次 ") + place(student.gradeRank);
    return QStringLiteral("年级名次：") + steps.join(QStringLiteral(" → "));
}

}  // namespace quorvane::history
