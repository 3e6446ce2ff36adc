/*
 * Builds the figures of one class's report from plain result lists, without touching the workbook.
 * analyseClass turns the grade's totals and each in-use subject's marks into columns and ranks
 * each column with competitionRanks. It then summarises every subject, and then the total, through
 * Tally and figuresFor, and sorts the class's members into score bands, top and bottom tenths, 临界
 * students and 偏科 pairs. compareWithExam runs afterwards on the same ClassReport. It needs
 * r.classNumber and r.subjects already filled, with the total as the last entry, and adds rank
 * moves and the before-and-now class averages.
 */
#include "ClassReport.h"

#include "Layout.h"
#include "Progress.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace quorvane::report {

using history::StudentResult;

// The 30 % shares round up and the 5 % band rounds to nearest, each raised to at least 1. With 200
// examinees this gives a line of 60, a band of 10 and a gap of 60. With 7 examinees ceil(2.1)
// gives 3, and lround(0.35) gives 0, which is raised to 1.
ReportOptions defaultOptions(int examinees)
{
    // The 1e-9 stops a product that should be whole but is stored a hair above it from rounding up
    // one place too far.
    auto share = [&](double part) { return std::max(1, int(std::ceil(part * examinees - 1e-9))); };
    return {share(0.3), std::max(1, int(std::lround(0.05 * examinees))), share(0.3)};
}

// Sorts the present values high to low once, then gives each value 1 plus the count of strictly
// higher values, found by binary search, in the input order. Example: {90, 85, 90, missing, 70}
// gives 1, 3, 1, missing, 4.
QList<std::optional<int>> competitionRanks(const QList<std::optional<double>> &values)
{
    QList<double> sorted;
    for (const auto &v : values)
        if (v)
            sorted << *v;
    // The descending order is what lets lower_bound with greater<> stop at the first value not
    // above *v.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    QList<std::optional<int>> ranks;
    ranks.reserve(values.size());
    for (const auto &v : values) {
        if (!v) {
            ranks << std::nullopt;
            continue;
        }
        // 1 + how many are strictly higher.
        const auto higher = std::lower_bound(sorted.begin(), sorted.end(), *v, std::greater<>()) - sorted.begin();
        ranks << int(higher) + 1;
    }
    return ranks;
}

namespace {

std::optional<double> markOf(const StudentResult &s, int slot)
{
    return history::numberIn(s.marks[slot]);
}

// One column of marks: the subject's (slot ≥ 0) or the total (slot −1).
QList<std::optional<double>> column(const QList<StudentResult> &students, int slot)
{
    QList<std::optional<double>> values;
    values.reserve(students.size());
    for (const StudentResult &s : students)
        values << (slot < 0 ? s.total : markOf(s, slot));
    return values;
}

// Running figures for one set of marks: count, sum, extremes, and how many reach the pass and
// excellent thresholds or fall below the low one, each threshold being a share of `full`. highest
// and lowest take the first mark as their start, so an empty Tally keeps 0 for both.
struct Tally {
    int n = 0;
    double sum = 0, squares = 0, highest = 0, lowest = 0;
    int pass = 0, excellent = 0, low = 0;
    void add(double mark, double full)
    {
        highest = n == 0 ? mark : std::max(highest, mark);
        lowest = n == 0 ? mark : std::min(lowest, mark);
        ++n;
        sum += mark;
        squares += mark * mark;
        // The booleans add as 0 or 1. With full 150, a mark of 90 counts as pass (90 ≥ 0.6 × 150),
        // but 134 is not excellent because it is below 135.
        pass += mark >= PassShare * full;
        excellent += mark >= ExcellentShare * full;
        low += mark < LowShare * full;
    }
    // An empty Tally's mean is 0, so callers check n before trusting it.
    double mean() const { return n ? sum / n : 0; }
};

// Tallies `marks` (parallel to `grade`, missing entries skipped) once for the whole grade and once
// per class, then fills the class's row. A class with no mark here returns with only name, full
// mark and examinees 0 set. Otherwise every divisor below (own.n, all.n) is at least 1, since
// `all` includes `own`.
SubjectFigures figuresFor(const QString &name, double full, const QList<StudentResult> &grade,
                          const QList<std::optional<double>> &marks, int classNumber)
{
    SubjectFigures f;
    f.name = name;
    f.fullMark = full;
    Tally all;
    QMap<int, Tally> byClass;
    for (int i = 0; i < grade.size(); ++i) {
        if (!marks[i])
            continue;
        all.add(*marks[i], full);
        byClass[grade[i].classNumber].add(*marks[i], full);
    }
    // value() hands back an empty Tally for a class absent from the map, without inserting it.
    const Tally own = byClass.value(classNumber);
    f.examinees = own.n;
    if (own.n == 0)
        return f;
    f.classAverage = own.mean();
    f.gradeAverage = all.mean();
    f.difference = f.classAverage - f.gradeAverage;
    // Only classes with at least one mark in this subject are in byClass, so this counts the
    // classes that sat it, the own class included.
    f.classesRanked = int(byClass.size());
    f.classPlace = 1;
    // Place is 1 plus the number of classes with a strictly higher mean, so equal means share a
    // place: means of 80, 85 and 80 put both 80 classes second.
    for (const Tally &t : byClass)
        f.classPlace += t.mean() > f.classAverage;
    // Population deviation, from the deviations themselves (steadier than the sums of squares).
    double squares = 0;
    // A second pass over the class's own marks, measured from the mean found above.
    for (int i = 0; i < grade.size(); ++i)
        if (marks[i] && grade[i].classNumber == classNumber)
            squares += (*marks[i] - f.classAverage) * (*marks[i] - f.classAverage);
    f.deviation = std::sqrt(squares / own.n);
    f.highest = own.highest;
    f.lowest = own.lowest;
    f.passRate = double(own.pass) / own.n;
    f.excellentRate = double(own.excellent) / own.n;
    f.lowRate = double(own.low) / own.n;
    f.gradePassRate = double(all.pass) / all.n;
    f.gradeExcellentRate = double(all.excellent) / all.n;
    return f;
}

// Gives the band index 0 … BandCount−1 of a total, counted in tenths of the full mark, with the
// top band taking the full mark itself. With full 750: 675 gives floor(9.0) = 9, 750 gives 10
// clamped to 9, and 74 gives 0. Totals below 0 or above full clamp to the end bands, and a full
// mark of 0 or less puts everything in band 0.
int bandOf(double total, double full)
{
    if (full <= 0)
        return 0;
    // The 1e-9 keeps a total exactly on a band edge, whose quotient may come out just under the
    // whole number, in the upper band.
    return std::clamp(int(std::floor(total / full * BandCount + 1e-9)), 0, BandCount - 1);
}

}  // namespace

// The grade-wide columns and ranks come first because every class figure is relative to the whole
// grade. One pass over the class's members, in grade-rank order, then fills the student lists.
ClassReport analyseClass(const ReportInputs &in, int classNumber, const ReportOptions &options)
{
    ClassReport r;
    r.classNumber = classNumber;
    const QList<StudentResult> &grade = in.grade;
    const QList<std::optional<double>> totals = column(grade, -1);
    const QList<std::optional<int>> totalRanks = competitionRanks(totals);
    // Ranks from the bottom, so that tied students at the edge go together.
    QList<std::optional<double>> negated;
    for (const auto &t : totals)
        negated << (t ? std::optional<double>(-*t) : std::nullopt);
    // Bottom rank 1 is the lowest total and ties share it. With totals 300, 300 and 310 at the
    // foot, both 300s are bottom rank 1 and 310 is 3.
    const QList<std::optional<int>> bottomRanks = competitionRanks(negated);

    // subjectMarks and subjectRanks run parallel to in.subjects (index s), and each inner list
    // runs parallel to grade (index i).
    QList<QList<std::optional<double>>> subjectMarks;
    QList<QList<std::optional<int>>> subjectRanks;
    for (const Subject &s : in.subjects) {
        subjectMarks << column(grade, s.slot);
        subjectRanks << competitionRanks(subjectMarks.last());
        r.subjects << figuresFor(s.name, s.fullMark, grade, subjectMarks.last(), classNumber);
    }
    // The total goes last in r.subjects; compareWithExam tells it apart by that position.
    r.subjects << figuresFor(layout::TotalEntryName, in.fullTotal, grade, totals, classNumber);

    for (int i = 0; i < grade.size(); ++i) {
        r.gradeExaminees += totals[i].has_value();
        r.classExaminees += totals[i] && grade[i].classNumber == classNumber;
    }

    // 总分分数段.
    for (int b = 0; b < BandCount; ++b)
        r.bands << ScoreBand{in.fullTotal * b / BandCount, in.fullTotal * (b + 1) / BandCount, 0, 0};
    for (int i = 0; i < grade.size(); ++i) {
        if (!totals[i])
            continue;
        ScoreBand &band = r.bands[bandOf(*totals[i], in.fullTotal)];
        // Each student adds 1/gradeExaminees, so the grade shares of all bands sum to 1 up to
        // rounding. The class share is only added for a member with a total, which makes
        // classExaminees at least 1 there.
        band.gradeShare += 1.0 / r.gradeExaminees;
        if (grade[i].classNumber == classNumber)
            band.classShare += 1.0 / r.classExaminees;
    }

    // 学生分层 and 偏科, in the order of the grade rank.
    r.topCut = int(std::ceil(0.1 * r.gradeExaminees - 1e-9));
    r.bottomCut = r.topCut;
    QList<int> members;
    for (int i = 0; i < grade.size(); ++i)
        if (totals[i] && grade[i].classNumber == classNumber)
            members << i;
    // stable_sort keeps members with the same grade rank in grade-list order.
    std::stable_sort(members.begin(), members.end(), [&](int a, int b) { return *totalRanks[a] < *totalRanks[b]; });
    for (int i : members) {
        const int rank = *totalRanks[i];
        const QString &name = grade[i].name;
        // Tied students on the cut all go in: if two share rank 10 with topCut 10, both are
        // listed.
        if (rank <= r.topCut)
            r.top << PlacedStudent{name, rank};
        // Students listed at the bottom still show their rank from the top.
        if (*bottomRanks[i] <= r.bottomCut)
            r.bottom << PlacedStudent{name, rank};
        // With criticalRank 60 and criticalBand 10, ranks 50 to 70 count.
        if (std::abs(rank - options.criticalRank) <= options.criticalBand) {
            CriticalStudent c{name, rank, {}, 0};
            int worst = 0;
            for (int s = 0; s < in.subjects.size(); ++s) {
                const auto subjectRank = subjectRanks[s][i];
                // The strict > keeps the first subject on a tie. A subject ranked level with or
                // above the total never qualifies, leaving weakSubject empty and weakRank 0.
                if (subjectRank && *subjectRank - rank > worst) {
                    worst = *subjectRank - rank;
                    c.weakSubject = in.subjects[s].name;
                    c.weakRank = *subjectRank;
                }
            }
            r.critical << c;
        }
        for (int s = 0; s < in.subjects.size(); ++s) {
            const auto subjectRank = subjectRanks[s][i];
            // Each subject that lags by at least the gap gives its own entry, so one student can
            // appear several times.
            if (subjectRank && *subjectRank - rank >= options.lopsidedGap)
                r.lopsided << LopsidedSubject{name, in.subjects[s].name, *subjectRank, rank};
        }
    }
    return r;
}

// Pairs students through history::Compare_Results over the whole grade and keeps only this class's
// rows. It reads r.classNumber and r.subjects, so analyseClass must have filled r first.
void compareWithExam(ClassReport &r, const ReportInputs &in, const QList<StudentResult> &before,
                     const QStringList &beforeSubjects)
{
    r.compared = true;
    // The grade's pairing, exactly as "进退步分析" makes it.
    for (const history::ClassProgress &c : history::Compare_Results(in.grade, before)) {
        if (c.classNumber != r.classNumber)
            continue;
        QList<Move> moves;
        for (const history::ProgressRow &row : c.rows)
            if (row.rise && *row.rise != 0)
                moves << Move{row.now.name, *row.rise};
        // The rows come most risen first, equal moves by the current grade rank.
        for (const Move &m : moves)
            if (m.places > 0 && r.rises.size() < 5)
                r.rises << m;
        // Ascending order by places puts the largest fall first; the sort is stable, so equal
        // falls keep the rows' order.
        std::stable_sort(moves.begin(), moves.end(), [](const Move &a, const Move &b) { return a.places < b.places; });
        for (const Move &m : moves)
            if (m.places < 0 && r.falls.size() < 5)
                r.falls << m;
    }
    // Mean of the class's marks in the archived exam at `beforeSlot` (−1 for the total), over the
    // students who have one; nothing when none do.
    auto averageThen = [&](int beforeSlot) -> std::optional<double> {
        double sum = 0;
        int n = 0;
        for (const StudentResult &s : before) {
            if (s.classNumber != r.classNumber)
                continue;
            const auto mark = beforeSlot < 0 ? s.total : markOf(s, beforeSlot);
            if (mark) {
                sum += *mark;
                ++n;
            }
        }
        return n ? std::optional<double>(sum / n) : std::nullopt;
    };
    for (const SubjectFigures &f : r.subjects) {
        // Compared by address, not name: the last entry of r.subjects is the total that
        // analyseClass appended.
        const bool total = &f == &r.subjects.last();
        // Subjects pair with the archive by name, so a subject stored in another archived slot
        // still matches. A subject the archive lacks gets −1 and no before value.
        const int slot = total ? -1 : int(beforeSubjects.indexOf(f.name));
        SubjectTrend t{f.name, std::nullopt, std::nullopt};
        if (total || slot >= 0)
            t.before = averageThen(slot);
        if (f.examinees > 0)
            t.now = f.classAverage;
        r.trends << t;
    }
}

}  // namespace quorvane::report
