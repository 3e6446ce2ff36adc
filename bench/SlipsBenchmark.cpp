// Score slips and parent messages on a full grade (15 classes of 72
// students, 1 080 slips, six subjects), against a real soffice (headless
// unless asked): reading the classes, writing the sheet "成绩条" for every
// class (backup and save included), the 1 080 parent messages and their
// CSV, and one PDF per student of one full class (72 files). Each reports
// its spreadsheet calls.

#include "BenchMain.h"
#include "BenchWorkbooks.h"
#include "ParentMessage.h"
#include "SlipFiles.h"
#include "SlipSheet.h"

#include <QDir>

using namespace quorvane;
using namespace quorvane::slips;

namespace {

// Points at the temporary directory handed to the setup lambda in main; every workbook copy and
// output folder lives under it.
QTemporaryDir *workDir;
QString fullGradePath;
// One Calc shared by all benchmarks, started last in setup after the workbooks are built.
std::unique_ptr<Application> sharedCalc;

// Each benchmark works on its own copy, under its own name, so writes by one never reach another's
// workbook.
Workbook freshGrade(const QString &name)
{
    return bench::openShown(*sharedCalc, bench::freshCopy(*workDir, fullGradePath, name));
}

// Sums the students over all classes; a full grade gives layout::MaxClasses * layout::MaxStudents.
int studentsIn(const SlipSet &set)
{
    int n = 0;
    for (const ClassSlips &c : set.classes)
        n += int(c.students.size());
    return n;
}

void BM_ReadSlipsFullGrade(benchmark::State &state)
{
    Workbook book = freshGrade(QStringLiteral("read.xls"));
    // Holds the count of the last iteration only, so the reported counter is calls per run, not a
    // total.
    std::uint64_t calls = 0;
    for (auto _ : state) {
        // The difference of the global call counter around the read counts just this read's calls.
        const std::uint64_t before = spreadsheetCallCount();
        const SlipSet set = Read_Slips(book);
        calls = spreadsheetCallCount() - before;
        // A short read ends the benchmark with an error instead of timing a partial grade.
        if (studentsIn(set) != layout::MaxClasses * layout::MaxStudents) {
            state.SkipWithError("not a full grade");
            break;
        }
    }
    book.close();
    state.counters["calls"] = double(calls);
}
// Fixed iterations; wall-clock time is reported alongside this process's CPU time.
BENCHMARK(BM_ReadSlipsFullGrade)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime()->UseRealTime();

// All classes, every column and the reference row; the second and later
// runs replace the blocks the first wrote.
void BM_SlipSheetFullGrade(benchmark::State &state)
{
    Workbook book = freshGrade(QStringLiteral("sheet.xls"));
    std::uint64_t calls = 0;
    for (auto _ : state) {
        const std::uint64_t before = spreadsheetCallCount();
        // Reading is inside the timed loop, so each run measures the read and the write together.
        const SlipSet set = Read_Slips(book);
        const SheetReport r = Write_Slip_Sheet(book, set, {}, SlipColumns{true, true, false, true});
        calls = spreadsheetCallCount() - before;
        // Fails unless the sheet was written and it holds every slip of the grade.
        if (r.outcome != SheetReport::Written || r.slips != layout::MaxClasses * layout::MaxStudents) {
            state.SkipWithError(sheetMessage(r).toStdString().c_str());
            break;
        }
    }
    book.close();
    state.counters["calls"] = double(calls);
}
BENCHMARK(BM_SlipSheetFullGrade)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// The messages need no spreadsheet once the classes are read.
void BM_MessagesCsvFullGrade(benchmark::State &state)
{
    Workbook book = freshGrade(QStringLiteral("messages.xls"));
    // Read once and the book closed, so the timed loop touches no spreadsheet.
    const SlipSet set = Read_Slips(book);
    book.close();
    const QString csv = workDir->filePath(QStringLiteral("通知.csv"));
    // The default template gains class and grade rank placeholders, so each message also fills
    // those two fields.
    const QString templateText = DefaultMessageTemplate + QStringLiteral("班级名次{班级名次}，年级名次{年级名次}。");
    for (auto _ : state) {
        QList<MessageRow> rows;
        for (const ClassSlips &c : set.classes)
            for (const SlipStudent &s : c.students)
                rows << MessageRow{s.result.idKey(), s.result.name, layout::classSheetName(c.classNumber),
                                   fillMessage(templateText, messageFields(set, c, s)).text};
        // writeMessagesCsv returns an empty string on success; any text is a failure.
        if (rows.size() != layout::MaxClasses * layout::MaxStudents || !writeMessagesCsv(csv, rows).isEmpty()) {
            state.SkipWithError("messages not written");
            break;
        }
    }
}
BENCHMARK(BM_MessagesCsvFullGrade)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PdfsOneFullClass(benchmark::State &state)
{
    Workbook book = freshGrade(QStringLiteral("pdfs.xls"));
    const SlipSet set = Read_Slips(book);
    std::uint64_t calls = 0;
    // Numbers the iterations so each run exports into a new folder, pdfs1, pdfs2 and so on.
    int run = 0;
    for (auto _ : state) {
        const QString folder = workDir->filePath(QStringLiteral("pdfs%1").arg(++run));
        const std::uint64_t before = spreadsheetCallCount();
        const PdfReport r = Export_Slip_Pdfs(book, set, {1}, SlipColumns{true, true, false, true}, folder);
        calls = spreadsheetCallCount() - before;
        // A full class must yield layout::MaxStudents files; fewer ends the benchmark with the
        // report's message.
        if (r.outcome != PdfReport::Written || r.written != layout::MaxStudents) {
            state.SkipWithError(pdfMessage(r).toStdString().c_str());
            break;
        }
    }
    book.close();
    state.counters["calls"] = double(calls);
}
BENCHMARK(BM_PdfsOneFullClass)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    // Setup builds the template, derives the fifteen-class workbook from it, and only then starts
    // Calc.
    return bench::runCalcBenchmarks(argc, argv, sharedCalc, [](QTemporaryDir &dir) {
        workDir = &dir;
        const QString templatePath = dir.filePath(QStringLiteral("template.xls"));
        fullGradePath = dir.filePath(QStringLiteral("full-grade.xls"));
        bench::makeTemplate(templatePath);
        bench::makeFifteenFullClasses(templatePath, fullGradePath);
        sharedCalc = bench::startCalc();
    });
}
