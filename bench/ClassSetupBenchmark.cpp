// Class setup against a real soffice (headless, or visible: see
// BenchWorkbooks.h): generating 15 class sheets (with the relink and the
// save), "重设数据表" on 15 full classes (relink of every class block of
// "数据" and the save) and deleting a set-up of 15 full classes (with its
// backup and save); and what the comparison sheet "各班对比" adds to Calc's
// work after each typed mark.
// Besides the time, each reports how many calls it makes into the
// spreadsheet: the work goes in bulk, never one call per cell (a relink of
// 15 classes covers 15 × 72 × 18 = 19 440 cells). The CPU column is this
// process's own work; the rest of the wall time is Calc's.

#include "BenchMain.h"
#include "BenchWorkbooks.h"
#include "ClassCount.h"
#include "DeleteClassSettings.h"
#include "GenerateClassSheets.h"
#include "Layout.h"
#include "MessageBox.h"
#include "RelinkDataSheet.h"
#include "Session.h"
#include "Settings.h"
#include "TemplateBuilder.h"
#include "WriteSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

using namespace quorvane;
using namespace quorvane::bench;

namespace {

QTemporaryDir *workDir;
QString templatePath;
std::unique_ptr<Application> sharedCalc;

QString freshCopy(const QString &name) { return bench::freshCopy(*workDir, templatePath, name); }

// Generation quits the spreadsheet application, so each run has its own;
// starting it and opening the workbook are not timed.
void BM_GenerateFifteenClasses(benchmark::State &state)
{
    platform::MessageScript messages;
    session::endProgram = [] {};
    std::uint64_t calls = 0;
    double toMessage = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto calc = startCalc();
        Workbook wb = openShown(*calc, freshCopy(QStringLiteral("generate.xls")));
        ClassSettings settings = ClassSettings::defaults();
        settings.classCount = QString::number(layout::MaxClasses);
        Write_Settings(*calc, wb, settings);
        const std::uint64_t before = spreadsheetCallCount();
        messages.clear();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();

        Generate_Class_Sheets(*calc, wb, nullptr);

        state.PauseTiming();
        if (!messages.messages().isEmpty())
            toMessage += std::chrono::duration<double, std::milli>(messages.messages().first().shownAt - start).count();
        calls = spreadsheetCallCount() - before;
        if (calc->isRunning())
            state.SkipWithError("generation did not quit the spreadsheet");
        state.ResumeTiming();
    }
    state.counters["calls"] = double(calls);
    // What the teacher waits for: the message comes once the workbook is
    // saved; closing it and quitting Calc follow the click on OK.
    state.counters["to_message_ms"] = toMessage / double(state.iterations());
}
BENCHMARK(BM_GenerateFifteenClasses)->Unit(benchmark::kMillisecond)->Iterations(slowIterations())->MeasureProcessCPUTime()->UseRealTime();

// A workbook with 15 generated classes of 72 students, every mark filled,
// made once; benchmarks that change it work on copies.
const QString &fifteenFullClasses()
{
    static const QString path = [] {
        const QString full = workDir->filePath(QStringLiteral("full.xls"));
        makeFifteenFullClasses(templatePath, full);
        return full;
    }();
    return path;
}

QString copyOfFull(const QString &name)
{
    const QString path = workDir->filePath(name);
    copyFile(fifteenFullClasses(), path);
    return path;
}

// "重设数据表": every class block of "数据" linked again, then the save. One
// workbook of 15 full classes, reset again and again in the shared soffice.
void BM_ResetDataSheetFifteenFull(benchmark::State &state)
{
    Workbook wb = openShown(*sharedCalc, copyOfFull(QStringLiteral("relink.xls")));
    std::uint64_t calls = 0;
    double saveMs = 0;
    for (auto _ : state) {
        const std::uint64_t before = spreadsheetCallCount();
        // Relink_And_Save, in its two steps, to show where the time goes.
        Relink_Data_Sheet(*sharedCalc, wb);
        QElapsedTimer save;
        save.start();
        wb.save();
        saveMs += save.nsecsElapsed() / 1e6;
        calls = spreadsheetCallCount() - before;
    }
    state.counters["save_ms"] = benchmark::Counter(saveMs, benchmark::Counter::kAvgIterations);
    wb.close();
    state.counters["calls"] = double(calls);
    state.counters["cells"] = double(layout::MaxClasses * layout::MaxStudents * 18);
}
BENCHMARK(BM_ResetDataSheetFifteenFull)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// "删除班级设置" on 15 full classes: backup, 14 sheets removed, the linked marks
// cleared, the comment sheets sent back to class 1, saved. Opening each
// fresh copy is not timed.
void BM_DeleteFifteenFullClasses(benchmark::State &state)
{
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Workbook wb = openShown(*sharedCalc, copyOfFull(QStringLiteral("delete.xls")));
        const std::uint64_t before = spreadsheetCallCount();
        state.ResumeTiming();

        const DeletionReport report = Delete_Class_Settings(*sharedCalc, wb);

        state.PauseTiming();
        calls = spreadsheetCallCount() - before;
        wb.close();
        if (report.deleted.size() != layout::MaxClasses - 1)
            state.SkipWithError("not every class sheet was deleted");
        state.ResumeTiming();
    }
    state.counters["calls"] = double(calls);
}
BENCHMARK(BM_DeleteFifteenFullClasses)->Unit(benchmark::kMillisecond)->Iterations(slowIterations())->MeasureProcessCPUTime()->UseRealTime();

// 15 full classes (72 students, marks in every subject in use). One typed
// mark, then reading what it changes: the class sheet's summary rows, and,
// with the comparison sheet (argument 1), all its blocks as well. Argument 0
// is the same workbook before the sheet existed; argument 2 only reads, with
// no mark typed, to tell the cost of fetching 2 470 cells from the
// recalculation a mark causes.
void BM_TypedMarkThenRead(benchmark::State &state)
{
    const bool withComparison = state.range(0) >= 1;
    const bool typeMark = state.range(0) <= 1;
    Workbook wb = sharedCalc->open(copyOfFull(QStringLiteral("typed-mark.xls")));
    if (!withComparison) {
        wb.sheets(layout::ComparisonSheet).select();
        wb.deleteSelectedSheets();
    }
    Worksheet seven = wb.sheets(layout::classSheetName(7));
    Range mark = seven.range(QStringLiteral("H40"));
    const Range summary = seven.range(QStringLiteral("F76:R94"));
    std::optional<Range> comparison;
    if (withComparison)
        comparison = wb.sheets(layout::ComparisonSheet).range(QStringLiteral("A24:J270"));
    int typed = 0;
    for (auto _ : state) {
        if (typeMark)
            mark.setValue(double(50 + (++typed % 50)));
        benchmark::DoNotOptimize(summary.values());
        if (comparison)
            benchmark::DoNotOptimize(comparison->values());
    }
    wb.close();
}
BENCHMARK(BM_TypedMarkThenRead)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same workbook with every formula replaced by the value it shows: what
// Calc does after a typed mark when nothing has to be recalculated, the floor
// of the edit → fresh benchmark below.
const QString &fifteenFullClassesAsValues()
{
    static const QString path = [] {
        const QString values = workDir->filePath(QStringLiteral("full-values.xls"));
        copyFile(fifteenFullClasses(), values);
        Workbook wb = sharedCalc->open(values);
        for (const QString &name : wb.sheetNames()) {
            Worksheet sheet = wb.sheets(name);
            if (sheet.isProtected() && !sheet.acceptsPassword(QString()))
                sheet.unprotect(platform::DefaultWorksheetPassword);
            else
                sheet.unprotect();
            const int rows = sheet.lastUsedRow();
            if (rows == 0)
                continue;
            Range used = sheet.range(QStringLiteral("A1:AZ%1").arg(rows));
            used.setValues(used.values());
        }
        wb.save();
        wb.close();
        return values;
    }();
    return path;
}

// A mark typed on 7班, then what it changes read back: 7班's totals and
// ranks (0), all of "排名" (1), "各班对比" (2) or the first screen of "排名"
// (3, the 40 places a teacher sees), that sheet being the one shown.
// The second argument 1 runs the same on the workbook as values.
void BM_EditToFresh(benchmark::State &state)
{
    static const QString shown[] = {layout::classSheetName(7), layout::RankingSheet, layout::ComparisonSheet,
                                    layout::RankingSheet};
    static const QString read[] = {QStringLiteral("A3:F74"), QStringLiteral("A4:Q1083"), QStringLiteral("A24:J270"),
                                   QStringLiteral("A4:Q43")};
    const int view = int(state.range(0));
    const bool asValues = state.range(1) == 1;
    const QString path = workDir->filePath(QStringLiteral("fresh.xls"));
    copyFile(asValues ? fifteenFullClassesAsValues() : fifteenFullClasses(), path);
    Workbook wb = openShown(*sharedCalc, path);
    Worksheet sheet = wb.sheets(shown[view]);
    sheet.select();
    wb.activate();
    Range mark = wb.sheets(layout::classSheetName(7)).range(QStringLiteral("H40"));
    const Range fresh = sheet.range(read[view]);
    int typed = 0;
    for (auto _ : state) {
        mark.setValue(double(40 + (++typed % 60)));
        benchmark::DoNotOptimize(fresh.values());
    }
    wb.close();
}
BENCHMARK(BM_EditToFresh)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    return bench::runCalcBenchmarks(argc, argv, sharedCalc, [](QTemporaryDir &dir) {
        workDir = &dir;
        templatePath = dir.filePath(QStringLiteral("template.xls"));
        makeTemplate(templatePath);
        sharedCalc = startCalc();
    });
}
