#pragma once
// "班级成绩分析": the figures of one class's report, worked out from the
// grade's current marks (and, when asked, one archived exam). Plain values
// in, plain values out: nothing here touches the workbook.

#include "ExamResults.h"

#include <QList>
#include <QString>
#include <optional>

namespace quorvane::report {

// The rates' thresholds, the same as the class sheets' summary rows (and so
// "各班对比"): 及格 at 60 % of the full mark or more, 优秀 at 90 % or more,
// 低分 below 40 %.
inline constexpr double PassShare = 0.6;
inline constexpr double ExcellentShare = 0.9;
inline constexpr double LowShare = 0.4;
inline constexpr int BandCount = 10;

// A subject in use (full mark above 0); `slot` 0 … 11 is its place among the
// twelve marks of a class sheet row.
struct Subject {
    QString name;
    double fullMark = 0;
    int slot = 0;
};

struct ReportInputs {
    QList<Subject> subjects;           // in use, in slot order
    double fullTotal = 0;              // "总分" full mark as 主界面 holds it
    QList<history::StudentResult> grade;  // every class's students with a total
};

struct ReportOptions {
    int criticalRank = 0;  // the 临界 line, a grade rank
    int criticalBand = 0;  // ± places around it
    int lopsidedGap = 0;   // 偏科: a subject's grade rank worse than the total's by this much
};

// Defaults for a grade of `examinees` (students with a total): the line at
// the rank of 30 % of them, a band of 5 %, a gap of 30 %; each at least 1.
ReportOptions defaultOptions(int examinees);

// One row of 学科概况 (a subject or the total).
struct SubjectFigures {
    QString name;
    double fullMark = 0;
    int examinees = 0;  // 0: nobody in the class sat it; the other figures are then unset
    double classAverage = 0, gradeAverage = 0, difference = 0;
    int classPlace = 0;  // of the class's average among the classes that sat it
    int classesRanked = 0;
    double deviation = 0;  // population
    double highest = 0, lowest = 0;
    double passRate = 0, excellentRate = 0, lowRate = 0;
    double gradePassRate = 0, gradeExcellentRate = 0;
};

struct ScoreBand {
    double lower = 0, upper = 0;  // [lower, upper); the last band takes the full mark
    double classShare = 0, gradeShare = 0;
};

struct PlacedStudent {
    QString name;
    int totalRank = 0;  // in the grade
};

// A 临界生 with the subject that lags their total most (if any lags).
struct CriticalStudent {
    QString name;
    int totalRank = 0;
    QString weakSubject;  // empty: no subject ranks below the total
    int weakRank = 0;
};

struct LopsidedSubject {
    QString name;
    QString subject;
    int subjectRank = 0;
    int totalRank = 0;
};

struct Move {
    QString name;
    int places = 0;  // grade places risen (negative: fallen)
};

struct SubjectTrend {
    QString subject;
    std::optional<double> before, now;  // class averages
};

struct ClassReport {
    int classNumber = 0;
    int classExaminees = 0;
    int gradeExaminees = 0;
    QList<SubjectFigures> subjects;  // the subjects in use, then 总分
    QList<ScoreBand> bands;          // lowest first
    int topCut = 0;                  // 尖子生: grade rank ≤ topCut
    int bottomCut = 0;               // 学困生: among the bottom `bottomCut` of the grade
    QList<PlacedStudent> top, bottom;
    QList<CriticalStudent> critical;
    QList<LopsidedSubject> lopsided;
    // Only with a comparison.
    bool compared = false;
    QList<Move> rises, falls;  // five at most each, largest first
    QList<SubjectTrend> trends;  // the subjects in use, then 总分
};

// Competition ranks ("排名"): equal values share a rank, the next is skipped;
// nothing for a missing value.
QList<std::optional<int>> competitionRanks(const QList<std::optional<double>> &values);

// The report of class `classNumber` (which must have an examinee).
ClassReport analyseClass(const ReportInputs &inputs, int classNumber, const ReportOptions &options);

// The comparison part: `before` is the archived exam's students (with their
// marks, and `beforeSubjects` the archive's subject names by slot).
void compareWithExam(ClassReport &report, const ReportInputs &inputs, const QList<history::StudentResult> &before,
                     const QStringList &beforeSubjects);

}  // namespace quorvane::report
