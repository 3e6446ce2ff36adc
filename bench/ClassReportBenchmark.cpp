// "班级成绩分析" on a full grade (15 classes of 72, six subjects, one archived
// exam to compare with), against a real soffice (headless unless asked):
// every class's pages written (backup and save included), one class again,
// the 15-page PDF, and Calc's own PDF export of the same pages alone, so the
// program's share is the difference. Each reports its spreadsheet calls.

#include "BenchMain.h"
#include "BenchWorkbooks.h"
#include "ArchiveExam.h"
#include "ClassReportSheet.h"
#include "Layout.h"
#include "Printing.h"
#include "Settings.h"
#include "TemplateBuilder.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace quorvane;
using namespace quorvane::report;

namespace {

QTemporaryDir *workDir;
QString templatePath;
std::unique_ptr<Application> sharedCalc;
constexpr int Classes = layout::MaxClasses;

// 15 linked classes, an exam archived, then new marks.
Workbook fullGrade(const QString &name)
{
    Workbook book = bench::openLinkedGrade(*sharedCalc, templatePath, workDir->filePath(name));
    bench::typeGradeMarks(book, 1, true);
    history::Archive_Exam(book, QStringLiteral("月考"), QDate(2026, 10, 9), false);
    bench::typeGradeMarks(book, 0, true);
    book.save();
    return book;
}

ReportRequest request(std::optional<int> k)
{
    return {k, QStringLiteral("月考"), defaultOptions(Classes * layout::MaxStudents)};
}

void writeReport(benchmark::State &state, std::optional<int> k)
{
    Workbook book = fullGrade(k ? QStringLiteral("one.xls") : QStringLiteral("all.xls"));
    if (k)
        Write_Class_Report(book, request(std::nullopt));
    std::uint64_t calls = 0;
    for (auto _ : state) {
        const std::uint64_t before = spreadsheetCallCount();
        const ReportOutcome out = Write_Class_Report(book, request(k));
        calls = spreadsheetCallCount() - before;
        if (out.outcome != ReportOutcome::Written) {
            state.SkipWithError(reportMessage(out).toStdString().c_str());
            break;
        }
    }
    book.close();
    state.counters["calls"] = double(calls);
    state.counters["calls_per_class"] = double(calls) / (k ? 1 : Classes);
}
void BM_ClassReportAllClasses(benchmark::State &state) { writeReport(state, std::nullopt); }
void BM_ClassReportOneClass(benchmark::State &state) { writeReport(state, 7); }
BENCHMARK(BM_ClassReportAllClasses)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ClassReportOneClass)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// Pages of a PDF as pdfinfo counts them (poppler-utils); −1 without it.
double pdfPages(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(60000))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The 15-page PDF through the program, and Calc's own export of the same
// sheet with the same print ranges, for the difference.
void pdf(benchmark::State &state, bool calcOnly)
{
    Workbook book = fullGrade(calcOnly ? QStringLiteral("calc-pdf.xls") : QStringLiteral("pdf.xls"));
    Write_Class_Report(book, request(std::nullopt));
    QString path = workDir->filePath(QStringLiteral("floor.pdf"));
    std::uint64_t calls = 0;
    for (auto _ : state) {
        const std::uint64_t before = spreadsheetCallCount();
        if (calcOnly) {
            exportSheetPdf(book, book.sheets(ReportSheet), path);
        } else {
            const ReportPdf out = Export_Class_Report_Pdf(book, std::nullopt);
            if (out.pages != Classes) {
                state.SkipWithError(out.refusal.toStdString().c_str());
                break;
            }
            path = out.path;
        }
        calls = spreadsheetCallCount() - before;
    }
    book.close();
    state.counters["calls"] = double(calls);
    state.counters["pdf_pages"] = pdfPages(path);
    if (const QString keep = qEnvironmentVariable("QUORVANE_BENCH_KEEP_PDF"); !keep.isEmpty() && !calcOnly) {
        QFile::remove(keep);
        QFile::copy(path, keep);
    }
}
void BM_ClassReportPdf(benchmark::State &state) { pdf(state, false); }
void BM_CalcPdfExportAlone(benchmark::State &state) { pdf(state, true); }
BENCHMARK(BM_ClassReportPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CalcPdfExportAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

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
