// The exam history on a full grade, against a real soffice (headless unless asked): archiving
// 15 classes of 72 students (1 080 rows), saving alone for comparison, the
// progress analysis against an archive of 20 exams (21 600 rows), and the
// comment editor's rank-history line. Each reports its spreadsheet calls.

#include "BenchMain.h"
#include "BenchWorkbooks.h"
#include "ArchiveExam.h"
#include "Layout.h"
#include "MessageBox.h"
#include "Progress.h"
#include "RankHistory.h"
#include "Settings.h"
#include "SheetTools.h"
#include "TemplateBuilder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace quorvane;
using namespace quorvane::history;

namespace {

QTemporaryDir *workDir;
QString templatePath;
std::unique_ptr<Application> sharedCalc;
constexpr int Classes = layout::MaxClasses;
constexpr int ArchivedExams = 20;

// 15 linked classes of 72 students with marks in six subjects; `shift` moves
// everybody's marks so ranks change from exam to exam.
Workbook fullGrade(const QString &name, int shift = 0)
{
    Workbook book = bench::openLinkedGrade(*sharedCalc, templatePath, workDir->filePath(name));
    bench::typeGradeMarks(book, shift);
    book.save();
    return book;
}

// "存档本次考试" on 1 080 students (backup and save included): a new exam
// each time (`replace` false), or the same exam replaced (`replace` true).
void archiveFullGrade(benchmark::State &state, bool replace)
{
    Workbook book = fullGrade(replace ? QStringLiteral("replace.xls") : QStringLiteral("archive.xls"));
    if (replace)
        Archive_Exam(book, QStringLiteral("期中考试"), QDate(2026, 11, 8), false);
    std::uint64_t calls = 0;
    int e = 0;
    for (auto _ : state) {
        const QString exam = replace ? QStringLiteral("期中考试") : QStringLiteral("考试%1").arg(++e);
        const std::uint64_t before = spreadsheetCallCount();
        const ArchiveReport r = Archive_Exam(book, exam, QDate(2026, 11, 8), replace);
        calls = spreadsheetCallCount() - before;
        if (r.outcome != ArchiveReport::Archived || r.written != Classes * layout::MaxStudents) {
            state.SkipWithError(archiveMessage(r).toStdString().c_str());
            break;
        }
    }
    book.close();
    state.counters["calls"] = double(calls);
}
void BM_ArchiveFullGrade(benchmark::State &state) { archiveFullGrade(state, false); }
void BM_ArchiveFullGradeReplacing(benchmark::State &state) { archiveFullGrade(state, true); }
BENCHMARK(BM_ArchiveFullGrade)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ArchiveFullGradeReplacing)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// Calc's own share of the archive: saving the same workbook, archive included.
void BM_SaveArchivedGrade(benchmark::State &state)
{
    Workbook book = fullGrade(QStringLiteral("save.xls"));
    Archive_Exam(book, QStringLiteral("期中考试"), QDate(2026, 11, 8), false);
    for (auto _ : state) {
        book.sheets(layout::MainSheet).range(QStringLiteral("Z1")).setValue(QStringLiteral("x"));  // something to save
        book.save();
    }
    book.close();
    state.counters["calls"] = 1;
}
BENCHMARK(BM_SaveArchivedGrade)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// An archive of 20 exams of the full grade: the first archived by the
// program, the other 19 copies of it under their own names in one write.
Workbook gradeWithArchive(const QString &name)
{
    Workbook book = fullGrade(name);
    Archive_Exam(book, QStringLiteral("考试1"), QDate(2025, 9, 1), false);
    Worksheet sheet = book.sheets(ArchiveSheet);
    const int rows = Classes * layout::MaxStudents;
    const CellTable first = sheet.range(QStringLiteral("A2:T%1").arg(rows + 1)).values();
    CellTable more;
    for (int e = 2; e <= ArchivedExams; ++e)
        for (CellRow row : first) {
            row[0] = QStringLiteral("考试%1").arg(e);
            row[1] = QDate(2025, 9, 1).addDays(14 * e).toString(ArchiveDateFormat);
            more << row;
        }
    sheet.unprotect();
    setValuesAsIs(sheet.range(QStringLiteral("A%1:T%2").arg(rows + 2).arg(rows * ArchivedExams + 1)), more);
    sheet.protect();
    return book;
}

void BM_ProgressAgainst20Exams(benchmark::State &state)
{
    Workbook book = gradeWithArchive(QStringLiteral("progress.xls"));
    std::uint64_t calls = 0;
    int e = 0;
    for (auto _ : state) {
        const QString exam = QStringLiteral("考试%1").arg(e++ % ArchivedExams + 1);
        const std::uint64_t before = spreadsheetCallCount();
        const ProgressReport r = Analyse_Progress(book, exam, DefaultProgressThreshold);
        calls = spreadsheetCallCount() - before;
        if (r.outcome != ProgressReport::Written) {
            state.SkipWithError(progressMessage(r, exam).toStdString().c_str());
            break;
        }
    }
    book.close();
    state.counters["calls"] = double(calls);
}
BENCHMARK(BM_ProgressAgainst20Exams)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime()->UseRealTime();

// The comment editor's rank line for one student after another, the 20-exam
// archive read once (the first lookup) and kept.
void BM_RankHistoryLine(benchmark::State &state)
{
    Workbook book = gradeWithArchive(QStringLiteral("history.xls"));
    Rank_History_Line(book, 1);  // reads the archive
    std::uint64_t calls = 0;
    int n = 0;
    for (auto _ : state) {
        const std::uint64_t before = spreadsheetCallCount();
        benchmark::DoNotOptimize(Rank_History_Line(book, n++ % layout::MaxStudents + 1));
        calls = spreadsheetCallCount() - before;
    }
    book.close();
    state.counters["calls"] = double(calls);
}
BENCHMARK(BM_RankHistoryLine)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    return bench::runCalcBenchmarks(argc, argv, sharedCalc, [](QTemporaryDir &dir) {
        workDir = &dir;
        templatePath = dir.filePath(QStringLiteral("template.xls"));
        sharedCalc = bench::startCalc();
        buildTemplate(*sharedCalc, templatePath, platform::DefaultWorksheetPassword);
    });
}
