#pragma once
// "班级成绩分析": writes one class's report (or every class's) on the sheet
// "成绩分析", a printed A4 page each, and exports the pages as a PDF.
//
// Each class owns a fixed block of rows on the sheet (class k from row
// (k−1)·ReportBlockRows + 1), so analysing one class again replaces its
// block and leaves the others as they were. The sheet's row heights are set
// once, when it is made, so the charts of one block never move when another
// is rewritten.

#include "ClassReport.h"

#include <QDateTime>
#include <optional>

namespace quorvane::report {

inline const QString ReportSheet = QStringLiteral("成绩分析");
constexpr int ReportBlockRows = 100;

// What the dialog offers: the classes whose sheets exist, the archived
// exams, and how many students of the grade have a total.
struct ReportChoices {
    QList<int> classes;
    QList<history::ArchivedExam> exams;
    int gradeExaminees = 0;
};
ReportChoices Read_Report_Choices(const Workbook &wb);

struct ReportRequest {
    std::optional<int> classNumber;  // nothing: every class
    QString exam;                    // the archived exam to compare with; empty: none
    ReportOptions options;
};

struct ReportOutcome {
    enum Outcome { Written, NoClassSheets, NoExaminees, UnknownExam, BadOptions, NoSubjects };
    Outcome outcome = Written;
    QList<int> written;   // the classes whose pages were written
    QList<int> skipped;   // classes without an examinee (with 全部班级)
    QString backup;       // the copy made before writing
    QString detail;       // for a refusal: the class or the exam it is about
};

// Checks first, then backs the workbook up, writes the pages of the asked
// classes, shows the sheet and saves the workbook. A refusal writes nothing.
ReportOutcome Write_Class_Report(Workbook &wb, const ReportRequest &request,
                                 const QDateTime &madeAt = QDateTime::currentDateTime());
QString reportMessage(const ReportOutcome &outcome);

// The classes that have pages on "成绩分析", ascending.
QList<int> reportedClasses(const Workbook &wb);

// "成绩分析-3班-期中考试.pdf" ("全部班级" for every class); characters a file
// name cannot hold become "_".
QString classReportPdfName(const QString &classLabel, const QString &exam);

struct ReportPdf {
    QString path;     // empty when refused
    int pages = 0;    // one per class
    QString refusal;  // why nothing was written
};

// Writes the pages of `classNumber` (nothing: every class on the sheet) into
// `folder` (empty: beside the workbook). A saved workbook stays saved.
ReportPdf Export_Class_Report_Pdf(Workbook &wb, std::optional<int> classNumber, const QString &folder = {});

}  // namespace quorvane::report
