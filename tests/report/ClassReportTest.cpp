// "班级成绩分析" on a small grade: three classes of ten, with ties, absences
// and a subject at full mark 0. Every figure the sheet shows is counted here
// again by hand, from the marks the test types, without the program's code.

#include "ArchiveExam.h"
#include "ClassReportSheet.h"
#include "FileHash.h"
#include "HistoryWorkbook.h"
#include "Printing.h"
#include "ReportPage.h"
#include "SheetTools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <optional>

namespace quorvane::report {
namespace {

using namespace layout;

// 语文 100, 数学 120, 外语 0 (not sat this time), 政治 50: full total 270.
const QList<double> FullMarks = {100, 120, 0, 50};
// Only the three subjects with a non-zero full mark get a row in the sheet, so 外语 has no name
// here.
const QStringList SubjectNames = {QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("政治")};
// Maps each shown subject to its index in Pupil::marks and skips index 2 (外语), so subject 2 below
// reads 政治 in marks[3].
const QList<int> SubjectColumns = {0, 1, 3};  // of G:J
// 100 + 120 + 0 + 50. The total's shares and its score bands are measured against this.
constexpr double FullTotal = 270;

// One pupil as the test types it: k is the class, 1 to 3, and i counts from 0 within the class.
struct Pupil {
    int k = 0;
    int id = 0;
    QString name;
    // An empty optional is an absence and is typed as an empty cell.
    std::array<std::optional<double>, 4> marks;  // G:J
    // Sums only the marks that are present, so a pupil absent from one subject still has a total
    // of the rest. The result stays empty only when every mark is absent.
    std::optional<double> total() const
    {
        std::optional<double> t;
        for (const auto &m : marks)
            if (m)
                t = t.value_or(0) + *m;
        return t;
    }
};

// The grade of one exam; `earlier` gives the archived exam's marks.
QList<Pupil> grade(bool earlier)
{
    // Marks come from fixed modular formulas, so both exams come out the same on every run: 语文
    // 50…100, 数学 20…120, 政治 10…50, and 外语 is never set. For class 1, pupil 0 of the current exam:
    // 语文 50 + 7 = 57, 数学 20 + 11 = 31, 政治 10 + 3 = 13, total 101.
    QList<Pupil> pupils;
    for (int k = 1; k <= 3; ++k)
        for (int i = 0; i < 10; ++i) {
            // Names take the class's character counted on from 甲, then the pupil number; the 学号 is
            // k·100 + i, so class 2, pupil 3 is 203.
            Pupil p{k, k * 100 + i, QStringLiteral("生%1%2").arg(QChar(u'甲' + k - 1)).arg(i), {}};
            // The earlier exam adds 3 to each multiplier. That reorders the pupils between the two
            // exams and gives 进退步 something to list.
            const int s = earlier ? 3 : 0;
            p.marks[0] = 50 + (i * (17 + s) + k * 7) % 51;
            p.marks[1] = 20 + (i * (29 + s) + k * 11) % 101;
            p.marks[3] = 10 + (i * (13 + s) + k * 3) % 41;
            pupils << p;
        }
    // Pupils are stored class by class, ten each, so class k, pupil i sits at (k − 1)·10 + i.
    auto at = [&](int k, int i) -> Pupil & { return pupils[(k - 1) * 10 + i]; };
    at(1, 3).marks[1].reset();                      // absent from 数学
    at(2, 5).marks[0].reset();                      // absent from 语文
    // With no mark at all this pupil has no total in either exam, which leaves 29 examinees.
    at(3, 9).marks = {};                            // absent from everything: no total
    at(2, 0).marks = at(1, 0).marks;                // tied across classes
    at(3, 2).marks = at(3, 1).marks;                // tied within a class
    if (!earlier)
        at(2, 7).marks = {5, 6, {}, 2};             // far at the bottom
    return pupils;
}

// Writes each class's ten pupils to rows 3…12 of its own sheet: 学号 in B, name in D, the four marks
// in G:J. It relies on grade() listing the pupils in class order, ten to a class.
void typeGrade(Workbook &wb, const QList<Pupil> &pupils)
{
    for (int k = 1; k <= 3; ++k) {
        CellTable ids, names, marks;
        for (const Pupil &p : pupils) {
            if (p.k != k)
                continue;
            ids << CellRow{double(p.id)};
            names << CellRow{p.name};
            CellRow row;
            // An absent mark is written as an empty cell rather than 0, and the hand counts below
            // skip it in the same way.
            for (const auto &m : p.marks)
                row << (m ? QVariant(*m) : QVariant());
            marks << row;
        }
        Worksheet sheet = wb.sheets(classSheetName(k));
        sheet.range(QStringLiteral("B3:B12")).setValues(ids);
        sheet.range(QStringLiteral("D3:D12")).setValues(names);
        sheet.range(QStringLiteral("G3:J12")).setValues(marks);
    }
}

// Competition ranks by hand: 1 + how many are strictly better.
std::optional<int> rankIn(const QList<std::optional<double>> &all, const std::optional<double> &v, bool lowFirst = false)
{
    // An absent value gets no rank.
    if (!v)
        return std::nullopt;
    // Absent marks never count as better. With 90, 80, 80 and 70 both 80s rank 2 and 70 ranks 4.
    // With lowFirst the count runs from the bottom, so 70 ranks 1.
    int better = 0;
    for (const auto &o : all)
        better += o && (lowFirst ? *o < *v : *o > *v);
    return better + 1;
}

std::optional<double> markOf(const Pupil &p, int subject)  // subject: 0 … 2, or 3 for the total
{
    return subject == 3 ? p.total() : p.marks[SubjectColumns[subject]];
}

QList<std::optional<double>> columnOf(const QList<Pupil> &ps, int subject)
{
    QList<std::optional<double>> c;
    for (const Pupil &p : ps)
        c << markOf(p, subject);
    return c;
}

// One class's block as the sheet holds it, looked up by the labels of column A.
struct Page {
    // The block's rows, column A first, as page() reads them.
    CellTable cells;
    // Returns the first row at or after `from` whose column A text is `label`, or −1 when there is
    // none.
    int find(const QString &label, int from = 0) const
    {
        for (int r = from; r < cells.size(); ++r)
            if (cellText(cells[r].value(0)) == label)
                return r;
        return -1;
    }
    // The items listed from the row labelled `label` (several to a row).
    QStringList items(const QString &label) const
    {
        // Reads column B from the labelled row on, plus column H where it holds text. It stops at
        // a row with its own column A label, at an empty B, or at a B that begins with 年级 or 临界线.
        // A B of 无 means the list is empty.
        QStringList out;
        const int first = find(label);
        // A missing row yields a marker that no expected list contains, so it fails the comparison
        // instead of passing as an empty list.
        if (first < 0)
            return {QStringLiteral("<no row>")};
        for (int r = first; r < cells.size(); ++r) {
            if (r > first && !cellText(cells[r].value(0)).isEmpty())
                break;
            const QString b = cellText(cells[r].value(1));
            if (b.isEmpty() || b.startsWith(QStringLiteral("年级")) || b.startsWith(QStringLiteral("临界线")))
                break;
            if (b == QStringLiteral("无"))
                return {};
            // Several names share one cell, separated by 、.
            out << b.split(QStringLiteral("、"));
            if (const QString h = cellText(cells[r].value(7)); !h.isEmpty())
                out << h;
        }
        return out;
    }
};

class ClassReportTest : public test::WorkbookTest {
protected:
    // The earlier marks must be typed and archived as 月考 before the current ones overwrite them,
    // so that the report has an exam to compare with.
    void SetUp() override
    {
        WorkbookTest::SetUp();
        Workbook &wb = workbook();
        test::setUpClasses(app(), wb, 3);
        CellTable full;
        // Full marks go to D29:D40 of the main sheet. Subjects past the fourth get 0 and so drop
        // out of the analysis.
        for (int s = 0; s < SubjectCount; ++s)
            full << CellRow{s < FullMarks.size() ? FullMarks[s] : 0.0};
        wb.sheets(MainSheet).range(QStringLiteral("D29:D40")).setValues(full);
        typeGrade(wb, grade(true));
        ASSERT_EQ(history::Archive_Exam(wb, QStringLiteral("月考"), QDate(2026, 10, 9), false).outcome,
                  history::ArchiveReport::Archived);
        typeGrade(wb, grade(false));
        wb.save();
        backupsBefore = backups();  // the archive made one
    }
    int backupsBefore = 0;
    // Blocks lie one under another, ReportBlockRows rows each, so block 2 starts at row
    // ReportBlockRows + 1.
    Page page(int k)
    {
        const int top = (k - 1) * ReportBlockRows + 1;
        return {workbook().sheets(ReportSheet).range(QStringLiteral("A%1:N%2").arg(top).arg(top + ReportBlockRows - 1)).values()};
    }
    // The fixed time lets the title line be checked. The hand counts below use the same 12, 3 and
    // 8 as the critical rank, its window and the lopsided gap.
    ReportOutcome write(std::optional<int> k, const QString &exam = {}, ReportOptions o = {12, 3, 8})
    {
        return Write_Class_Report(workbook(), {k, exam, o}, QDateTime(QDate(2026, 11, 20), QTime(9, 30)));
    }
    // Counts the files in the backups folder beside the workbook.
    int backups() const
    {
        return int(QDir(QFileInfo(path()).dir().filePath(QStringLiteral("backups"))).entryList(QDir::Files).size());
    }
};

TEST_F(ClassReportTest, EveryFigureMatchesTheMarksCountedByHand)
{
    // All classes, compared with the archived 月考.
    const ReportOutcome out = write(std::nullopt, QStringLiteral("月考"));
    ASSERT_EQ(out.outcome, ReportOutcome::Written) << reportMessage(out).toStdString();
    EXPECT_EQ(out.written, (QList<int>{1, 2, 3}));
    // Writing the report makes one more backup.
    EXPECT_EQ(backups(), backupsBefore + 1);

    const QList<Pupil> now = grade(false), before = grade(true);
    QList<std::optional<double>> totals = columnOf(now, 3), earlierTotals = columnOf(before, 3);
    int examinees = 0;
    for (const auto &t : totals)
        examinees += t.has_value();
    // 30 pupils less the one who has no marks at all.
    ASSERT_EQ(examinees, 29);
    const int cut = 3;  // ceil(10 % of 29)

    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const Page p = page(k);
        EXPECT_EQ(cellText(p.cells[0].value(0)), QStringLiteral("溪桥中学 初三 期中考试 %1班 成绩分析").arg(k));
        EXPECT_TRUE(cellText(p.cells[1].value(0)).contains(QStringLiteral("2026-11-20 09:30")));

        // 学科概况: 语文, 数学, 政治 (外语 has full mark 0), then 总分.
        const int head = p.find(QStringLiteral("学科"));
        ASSERT_GE(head, 0);
        // Three subject rows, then the total, in the order of SubjectNames.
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            const CellRow &row = p.cells[head + 1 + s];
            EXPECT_EQ(cellText(row[0]), s < 3 ? SubjectNames[s] : QStringLiteral("总分"));
            // Shares are measured against this: for 数学 the 0.6 line is 72 of 120, and for the
            // total it is 162 of 270.
            const double full = s < 3 ? FullMarks[SubjectColumns[s]] : FullTotal;
            // Absent marks are skipped, so a subject's count can fall below ten and can differ
            // between subjects.
            QList<double> own, all;
            std::map<int, QList<double>> byClass;
            for (const Pupil &q : now)
                if (const auto m = markOf(q, s)) {
                    all << *m;
                    byClass[q.k] << *m;
                    if (q.k == k)
                        own << *m;
                }
            auto mean = [](const QList<double> &v) { double t = 0; for (double x : v) t += x; return t / v.size(); };
            // Gives the share of marks at or above lo × full, or strictly below it when `below` is
            // set.
            auto share = [&](const QList<double> &v, double lo, bool below) {
                int n = 0;
                for (double x : v)
                    n += below ? x < lo * full : x >= lo * full;
                return double(n) / v.size();
            };
            // Population variance: the sum is divided by the count, not by count − 1.
            double var = 0;
            for (double x : own)
                var += (x - mean(own)) * (x - mean(own));
            // 1 + the number of classes whose mean is strictly higher, so tied classes share a
            // place.
            int place = 1;
            for (const auto &[c, marks] : byClass)
                place += mean(marks) > mean(own);
            // Columns from B on: count, class mean, grade mean, their difference, class place,
            // standard deviation, highest, lowest, class shares at 60 % and at 90 % and below 40
            // %, then the grade shares at 60 % and at 90 %.
            const QList<double> expected = {double(own.size()), mean(own), mean(all), mean(own) - mean(all), double(place),
                                            std::sqrt(var / own.size()), *std::max_element(own.begin(), own.end()),
                                            *std::min_element(own.begin(), own.end()), share(own, 0.6, false),
                                            share(own, 0.9, false), share(own, 0.4, true), share(all, 0.6, false),
                                            share(all, 0.9, false)};
            for (int c = 0; c < expected.size(); ++c)
                EXPECT_NEAR(row[c + 1].toDouble(), expected[c], 1e-9) << "column " << c + 1;
        }
        EXPECT_TRUE(cellText(p.cells[head + 5].value(0)).isEmpty());  // no 外语 row, nothing after 总分

        // 总分分数段: shares of examinees, [27·b, 27·(b+1)), the top band with 270.
        const int bands = p.find(QStringLiteral("分数段"));
        ASSERT_GE(bands, 0);
        // Ten bands of 270 / 10 = 27 points each.
        EXPECT_EQ(cellText(p.cells[bands][1]), QStringLiteral("0~27"));
        EXPECT_EQ(cellText(p.cells[bands][10]), QStringLiteral("243~270"));
        for (int b = 0; b < 10; ++b) {
            int own = 0, ownN = 0, all = 0;
            for (const Pupil &q : now) {
                const auto t = q.total();
                if (!t)
                    continue;
                // Capped at 9 so that a total of exactly 270 falls in the last band. A total of
                // 101 gives 101 / 27 = 3.7, so band 3, which is 81~108.
                const int band = std::min(9, int(*t / 27));
                all += band == b;
                if (q.k == k) {
                    ++ownN;
                    own += band == b;
                }
            }
            // The first row after the heading holds shares of the class's own examinees, and the
            // second holds shares of all 29.
            EXPECT_NEAR(p.cells[bands + 1][b + 1].toDouble(), double(own) / ownN, 1e-9) << "band " << b;
            EXPECT_NEAR(p.cells[bands + 2][b + 1].toDouble(), double(all) / 29, 1e-9) << "band " << b;
        }

        // 学生分层 and 偏科, in grade-rank order (ties in row order).
        QList<int> members;
        // Class members who have a total, in row order.
        for (int i = 0; i < now.size(); ++i)
            if (now[i].k == k && totals[i])
                members << i;
        // The sort is stable, so tied pupils keep their row order.
        std::stable_sort(members.begin(), members.end(),
                         [&](int a, int b) { return *rankIn(totals, totals[a]) < *rankIn(totals, totals[b]); });
        QStringList top, bottom, critical, lopsided;
        for (int i : members) {
            const int rank = *rankIn(totals, totals[i]);
            const QString item = QStringLiteral("%1（第 %2 名）").arg(now[i].name).arg(rank);
            // Both lists take ranks within the cut of 3.
            if (rank <= cut)
                top << item;
            // Counted from the lowest total, so the pupil with 13 (class 2, pupil 7) is first from
            // the bottom.
            if (*rankIn(totals, totals[i], true) <= cut)
                bottom << item;
            // Tracks the largest amount by which a subject rank trails the total rank. Subjects
            // ranked at or above the total rank leave it at 0 and leave `weak` empty.
            int worst = 0;
            QString weak;
            for (int s = 0; s < 3; ++s) {
                // Grade rank in the subject. An absent mark gives no rank and is skipped.
                const auto r = rankIn(columnOf(now, s), markOf(now[i], s));
                if (r && *r - rank > worst) {
                    worst = *r - rank;
                    weak = QStringLiteral("%1：年级第 %2 名").arg(SubjectNames[s]).arg(*r);
                }
                // Each subject that trails by 8 places or more gets its own item.
                if (r && *r - rank >= 8)
                    lopsided << QStringLiteral("%1：%2（年级第 %3 名，总分年级第 %4 名）")
                                    .arg(now[i].name, SubjectNames[s]).arg(*r).arg(rank);
            }
            // Ranks 9 to 15, within 3 of 12.
            if (std::abs(rank - 12) <= 3)
                critical << (weak.isEmpty() ? QStringLiteral("%1 第 %2 名（各科不低于总分名次）").arg(now[i].name).arg(rank)
                                            : QStringLiteral("%1 第 %2 名（%3）").arg(now[i].name).arg(rank).arg(weak));
        }
        EXPECT_EQ(p.items(QStringLiteral("尖子生")), top);
        EXPECT_EQ(p.items(QStringLiteral("学困生")), bottom);
        EXPECT_EQ(p.items(QStringLiteral("临界生")), critical);
        EXPECT_EQ(p.items(QStringLiteral("偏科")), lopsided);

        // 进退步: the grade ranks then and now, matched by 学号.
        QList<std::pair<int, int>> moves;  // places, current rank
        QList<QString> names;
        // Only pupils with a total in both exams can be compared.
        for (int i = 0; i < now.size(); ++i) {
            if (now[i].k != k || !totals[i] || !earlierTotals[i])
                continue;
            // Earlier rank minus current rank, so moving from 10th to 4th is +6.
            const int rise = *rankIn(earlierTotals, earlierTotals[i]) - *rankIn(totals, totals[i]);
            if (rise != 0) {
                moves << std::pair{rise, *rankIn(totals, totals[i])};
                names << now[i].name;
            }
        }
        QList<int> order(moves.size());
        std::iota(order.begin(), order.end(), 0);
        // The largest rise comes first, and equal rises are ordered by the better current rank.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return moves[a].first != moves[b].first ? moves[a].first > moves[b].first : moves[a].second < moves[b].second;
        });
        QStringList rises, falls;
        // At most five risers.
        for (int i : order)
            if (moves[i].first > 0 && rises.size() < 5)
                rises << QStringLiteral("%1（+%2）").arg(names[i]).arg(moves[i].first);
        // The sort is stable on the previous order, so equal falls stay ordered by current rank
        // and the largest fall comes first.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return moves[a].first < moves[b].first; });
        // At most five. The minus sign comes from the number itself.
        for (int i : order)
            if (moves[i].first < 0 && falls.size() < 5)
                falls << QStringLiteral("%1（%2）").arg(names[i]).arg(moves[i].first);
        EXPECT_EQ(p.items(QStringLiteral("进步最大")), rises);
        EXPECT_EQ(p.items(QStringLiteral("退步最大")), falls);

        // The row after this heading holds the earlier exam's class means and the next row the
        // current ones, one column per subject plus the total.
        const int trend = p.find(QStringLiteral("班级平均分"));
        ASSERT_GE(trend, 0);
        for (int s = 0; s < 4; ++s) {
            auto classMean = [&](const QList<Pupil> &ps) {
                double t = 0;
                int n = 0;
                for (const Pupil &q : ps)
                    if (q.k == k && markOf(q, s)) {
                        t += *markOf(q, s);
                        ++n;
                    }
                // The mean is taken over present marks only.
                return t / n;
            };
            EXPECT_NEAR(p.cells[trend + 1][s + 1].toDouble(), classMean(before), 1e-9) << "subject " << s;
            EXPECT_NEAR(p.cells[trend + 2][s + 1].toDouble(), classMean(now), 1e-9) << "subject " << s;
        }
    }
    // Six charts across the three blocks.
    EXPECT_EQ(chartCount(workbook().sheets(ReportSheet)), 6);
    // The report sheet is placed last.
    EXPECT_EQ(workbook().sheetNames().last(), ReportSheet);
    // Writing leaves the workbook saved.
    EXPECT_TRUE(workbook().saved());
}

TEST_F(ClassReportTest, TitleNamesTheClassTeacherWhereTheWorkbookHasIt)
{
    // "写评语" shows class 1 and holds its teacher.
    Worksheet comments = workbook().sheets(CommentSheet);
    // The sheet is protected. It is opened only to type the teacher and is closed again.
    comments.unprotect(test::TestWorksheetPassword);
    comments.range(CommentTeacherCell).setValue(QStringLiteral("王老师"));
    comments.protect(test::TestWorksheetPassword);
    ASSERT_EQ(write(std::nullopt).outcome, ReportOutcome::Written);
    // The teacher appears only for class 1.
    EXPECT_TRUE(cellText(page(1).cells[1][0]).startsWith(QStringLiteral("班主任：王老师"))) << cellText(page(1).cells[1][0]).toStdString();
    // A class without a teacher shows a dash.
    EXPECT_TRUE(cellText(page(2).cells[1][0]).startsWith(QStringLiteral("班主任：—")));
}

TEST_F(ClassReportTest, AnalysingOneClassAgainKeepsTheOthers)
{
    ASSERT_EQ(write(std::nullopt).outcome, ReportOutcome::Written);
    const CellTable first = page(1).cells, third = page(3).cells;
    const CellTable second = page(2).cells;
    // New marks for everyone, and class 2 analysed again with a comparison.
    Worksheet two = workbook().sheets(classSheetName(2));
    two.range(QStringLiteral("G3")).setValue(99);
    // Class 1 gets new marks too but is not rewritten, so its block must stay as it was.
    workbook().sheets(classSheetName(1)).range(QStringLiteral("G3")).setValue(51);
    // Only class 2 is rewritten, this time with a comparison exam.
    ASSERT_EQ(write(2, QStringLiteral("月考")).outcome, ReportOutcome::Written);
    EXPECT_EQ(page(1).cells, first);
    EXPECT_EQ(page(3).cells, third);
    EXPECT_NE(page(2).cells, second);
    // The first write had no comparison exam. This one adds the 进退步 rows to block 2.
    EXPECT_GE(page(2).find(QStringLiteral("进步最大")), 0);
    // Rewriting a block leaves the chart count at six.
    EXPECT_EQ(chartCount(workbook().sheets(ReportSheet)), 6);
    EXPECT_EQ(reportedClasses(workbook()), (QList<int>{1, 2, 3}));
}

// Runs pdfinfo on the file and reads its Pages line. It returns −1 when pdfinfo does not finish
// within 60 s or prints no such line.
int pdfPages(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(60000))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST_F(ClassReportTest, PdfHasAPagePerClassAndTheSheetSurvivesAnXlsRoundTrip)
{
    ASSERT_EQ(write(std::nullopt, QStringLiteral("月考")).outcome, ReportOutcome::Written);
    const QString folder = QFileInfo(path()).absolutePath();
    const ReportPdf all = Export_Class_Report_Pdf(workbook(), std::nullopt);
    ASSERT_TRUE(all.refusal.isEmpty()) << all.refusal.toStdString();
    // The PDF goes beside the workbook.
    EXPECT_EQ(all.path, QDir(folder).filePath(QStringLiteral("成绩分析-全部班级-期中考试.pdf")));
    EXPECT_EQ(pdfPages(all.path), 3);
    const ReportPdf one = Export_Class_Report_Pdf(workbook(), 2);
    EXPECT_EQ(QFileInfo(one.path).fileName(), QStringLiteral("成绩分析-2班-期中考试.pdf"));
    EXPECT_EQ(pdfPages(one.path), 1);
    // Exporting leaves the workbook saved.
    EXPECT_TRUE(workbook().saved());

    // Snapshot of the values, compared after the workbook is reloaded from its saved file.
    const CellTable before = workbook().sheets(ReportSheet).range(QStringLiteral("A1:AB300")).values();
    const QString ranges = printArea(workbook().sheets(ReportSheet));
    reload();
    Worksheet sheet = workbook().sheets(ReportSheet);
    EXPECT_EQ(sheet.range(QStringLiteral("A1:AB300")).values(), before);
    EXPECT_EQ(chartCount(sheet), 6);
    EXPECT_EQ(reportedClasses(workbook()), (QList<int>{1, 2, 3}));
    // The reloaded sheet still exports three pages.
    const ReportPdf again = Export_Class_Report_Pdf(workbook(), std::nullopt);
    EXPECT_EQ(pdfPages(again.path), 3);
    (void)ranges;
}

TEST_F(ClassReportTest, RefusalsWriteNothing)
{
    // A class without a single total.
    Worksheet three = workbook().sheets(classSheetName(3));
    // Class 3's marks are cleared in the open workbook only.
    three.range(QStringLiteral("G3:J12")).clearContents();
    // Hash of the saved file. Every refusal below must leave it unchanged.
    const QByteArray saved = test::fileHash(path());
    ReportOutcome out = write(3);
    EXPECT_EQ(out.outcome, ReportOutcome::NoExaminees);
    EXPECT_EQ(reportMessage(out), QStringLiteral("3班没有一名学生有总分，无法分析。\n\n请先在班级表中输入成绩。"));
    // Only 月考 was archived.
    EXPECT_EQ(write(2, QStringLiteral("期末")).outcome, ReportOutcome::UnknownExam);
    EXPECT_EQ(write(2, {}, {0, 1, 1}).outcome, ReportOutcome::BadOptions);
    // With all twelve full marks at 0, no subject is left to analyse.
    workbook().sheets(MainSheet).range(QStringLiteral("D29:D40")).setValues(CellTable(12, CellRow{0.0}));
    EXPECT_EQ(write(2).outcome, ReportOutcome::NoSubjects);
    // Full marks are restored, so the next refusal concerns only the missing class sheet.
    workbook().sheets(MainSheet).range(QStringLiteral("D29:D32")).setValues({{100.0}, {120.0}, {0.0}, {50.0}});
    workbook().sheets(MainSheet).range(ClassCountCell).setValue(4);  // 4班 has no sheet
    EXPECT_EQ(write(4).outcome, ReportOutcome::NoClassSheets);
    // None of the refusals created the report sheet, made a backup or changed the file.
    EXPECT_FALSE(workbook().hasSheet(ReportSheet));
    EXPECT_EQ(backups(), backupsBefore);
    EXPECT_EQ(test::fileHash(path()), saved);
    // No report has been written, so export refuses.
    EXPECT_FALSE(Export_Class_Report_Pdf(workbook(), 1).refusal.isEmpty());

    // 全部班级 skips the class without totals and says so.
    out = write(std::nullopt);
    ASSERT_EQ(out.outcome, ReportOutcome::Written);
    EXPECT_EQ(out.written, (QList<int>{1, 2}));
    EXPECT_EQ(out.skipped, (QList<int>{3}));
    EXPECT_TRUE(reportMessage(out).contains(QStringLiteral("3班")));
}

}  // namespace
}  // namespace quorvane::report
