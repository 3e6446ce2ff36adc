#pragma once
// "进退步分析": the current results beside one archived exam's, per class,
// who rose and who fell in the grade and class rankings.

#include "ExamResults.h"

#include <QHash>

namespace quorvane::history {

// One exam's students by 学号 and by class and 姓名, with how often each occurs.
class ExamIndex {
public:
    explicit ExamIndex(const QList<StudentResult> &students);
    struct Entry {
        int count = 0;
        int index = -1;  // the student's place in the list (the last of several)
    };
    Entry byId(const QString &idKey) const { return ids_.value(idKey); }
    Entry byName(const QString &classAndName) const { return names_.value(classAndName); }
    int size() const { return size_; }

private:
    QHash<QString, Entry> ids_, names_;
    int size_ = 0;
};
QString classAndName(const StudentResult &s);  // empty without a name

// Finds a current student among one earlier exam's students: by 学号 when
// it is unique in both exams, else by 姓名 within the same class when that is
// unique in both; an earlier student is matched once at most.
class StudentMatcher {
public:
    StudentMatcher(const QList<StudentResult> &now, const QList<StudentResult> &before);
    StudentMatcher(const QList<StudentResult> &now, const ExamIndex &before);
    // The index into `before` of now[i]'s earlier result, or -1 ("新").
    int match(int i) const { return matches_[i]; }

private:
    QList<int> matches_;
};

struct ProgressRow {
    StudentResult now;
    std::optional<StudentResult> before;  // nothing: not in the earlier exam
    std::optional<int> rise;              // grade places: earlier rank − current rank
    std::optional<int> classRise;         // class places, the same way
};

struct ClassProgress {
    int classNumber = 0;
    QList<ProgressRow> rows;  // most risen first; unranked and new students last
    int risen = 0;            // rise > 0
    int fallen = 0;           // rise < 0
    std::optional<int> bestRise;  // the largest rise above 0
    QStringList bestNames;        // who made it
};

// Pairs every current student with their earlier result, class by class.
QList<ClassProgress> Compare_Results(const QList<StudentResult> &now, const QList<StudentResult> &before);

struct ProgressReport {
    enum Outcome { Written, NoArchive, UnknownExam, NoStudents };
    Outcome outcome = Written;
    int students = 0;
    int newStudents = 0;
    int classes = 0;
    QStringList missing;  // class sheets the count names that are not there
};

constexpr int DefaultProgressThreshold = 50;
inline const QString ProgressSheet = QStringLiteral("进退步");

// Compares the current results with the archived exam `exam` and writes the
// sheet "进退步" (made behind the last sheet when missing, else rewritten),
// one class per printed page; rises of at least `threshold` places are
// coloured green, falls as large red. The sheet is shown; nothing is saved.
ProgressReport Analyse_Progress(Workbook &wb, const QString &exam, int threshold);

QString progressMessage(const ProgressReport &report, const QString &exam);

}  // namespace quorvane::history
