#pragma once
// One exam's results per student, as the class sheets show them now and as
// the archive sheet "历次考试" keeps them for every archived exam.

#include "Spreadsheet.h"

#include <QDate>
#include <array>
#include <optional>

namespace quorvane::history {

inline const QString ArchiveSheet = QStringLiteral("历次考试");

// The archive's columns, A to T, one row per student and exam.
inline const QStringList ArchiveFixedHeaders = {
    QStringLiteral("考试名称"), QStringLiteral("日期"), QStringLiteral("班级"),     QStringLiteral("学号"),
    QStringLiteral("姓名"),     QStringLiteral("总分"), QStringLiteral("班级名次"), QStringLiteral("年级名次")};
constexpr int ArchiveColumnCount = 8 + 12;   // the fixed columns, then the twelve subject marks
constexpr int ArchiveRankColumnCount = 8;    // A:H, what comparisons read
constexpr int XlsRowLimit = 65536;           // rows an .xls sheet can hold
inline const QString ArchiveDateFormat = QStringLiteral("yyyy-MM-dd");

struct StudentResult {
    QString exam;  // archived rows only
    QString date;  // archived rows only, as stored
    int classNumber = 0;
    QVariant studentId;  // as the cell holds it: a number or a text
    QString name;
    std::optional<double> total;
    std::optional<double> classRank;
    std::optional<double> gradeRank;
    std::array<QVariant, 12> marks;  // blank for an absent mark

    QString idKey() const;  // the 学号 as text, trimmed; empty when there is none
};

// The students of classes 1 … N with a total, in class and row order, read
// one class sheet (A3:R74) per call. Class sheets the count names but the
// workbook lacks are skipped and listed in `missing`.
QList<StudentResult> currentResults(const Workbook &wb, QStringList *missing = nullptr);

// The students of one class sheet's rows, with a total or not (`withTotalOnly`).
QList<StudentResult> classResults(const CellTable &rowsA3toR74, int classNumber, bool withTotalOnly);

// One archived exam, as the progress dialog lists it.
struct ArchivedExam {
    QString name;
    QString date;     // of its first row
    int students = 0;
};

// The exams on "历次考试", in the order they stand; empty without the sheet.
QList<ArchivedExam> archivedExams(const Workbook &wb);

// The archived rows (columns A:H, no marks) of one exam, or of all exams
// when `exam` is empty.
QList<StudentResult> archivedResults(const Workbook &wb, const QString &exam = {});

// How often the program has changed the archive in this process, so a
// reader holding a copy can tell it is old.
quint64 archiveRevision();
void noteArchiveChanged();

// Reading helpers shared by the archive and the comparisons.
std::optional<double> numberIn(const QVariant &value);

}  // namespace quorvane::history
