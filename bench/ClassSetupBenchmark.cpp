// Class setup against a real headless soffice: generating 15 class sheets
// (with the relink and the save), relinking 15 class blocks of "数据" and
// deleting a set-up of 15 classes (with its backup and save); and what the
// comparison sheet "各班对比" adds to Calc's work after each typed mark.
// Besides the time, each reports how many calls it makes into the
// spreadsheet: the work goes in bulk, never one call per cell (a relink of
// 15 classes covers 15 × 72 × 18 = 19 440 cells). The CPU column is this
// process's own work; the rest of the wall time is Calc's.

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
#include <QFile>
#include <QTemporaryDir>
#include <optional>

using namespace quorvane;

namespace {

QTemporaryDir *workDir;
QString templatePath;
std::unique_ptr<Application> sharedCalc;

std::unique_ptr<Application> startCalc()
{
    Application::Options options;
    options.headless = true;
    options.endWithProgram = true;
    return Application::create(options);
}

QString freshCopy(const QString &name)
{
    const QString path = workDir->filePath(name);
    QFile::remove(path);
    QFile::copy(templatePath, path);
    return path;
}

// Generation quits the spreadsheet application, so each run has its own;
// starting it and opening the workbook are not timed.
void BM_GenerateFifteenClasses(benchmark::State &state)
{
    platform::MessageScript messages;
    session::endProgram = [] {};
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto calc = startCalc();
        Workbook wb = calc->open(freshCopy(QStringLiteral("generate.xls")));
        ClassSettings settings = ClassSettings::defaults();
        settings.classCount = QString::number(layout::MaxClasses);
        Write_Settings(*calc, wb, settings);
        const std::uint64_t before = spreadsheetCallCount();
        state.ResumeTiming();

        Generate_Class_Sheets(*calc, wb, nullptr);

        state.PauseTiming();
        calls = spreadsheetCallCount() - before;
        if (calc->isRunning())
            state.SkipWithError("generation did not quit the spreadsheet");
        state.ResumeTiming();
    }
    state.counters["calls"] = double(calls);
}
BENCHMARK(BM_GenerateFifteenClasses)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// A workbook with 15 generated classes, made once; benchmarks that change
// it work on copies.
const QString &generatedFifteen()
{
    static const QString path = [] {
        const QString generated = freshCopy(QStringLiteral("generated.xls"));
        platform::MessageScript messages;
        session::endProgram = [] {};
        auto calc = startCalc();
        Workbook wb = calc->open(generated);
        ClassSettings settings = ClassSettings::defaults();
        settings.classCount = QString::number(layout::MaxClasses);
        Write_Settings(*calc, wb, settings);
        Generate_Class_Sheets(*calc, wb, nullptr);
        return generated;
    }();
    return path;
}

QString copyOfGenerated(const QString &name)
{
    const QString path = workDir->filePath(name);
    QFile::remove(path);
    QFile::copy(generatedFifteen(), path);
    return path;
}

void BM_RelinkFifteenClasses(benchmark::State &state)
{
    // One generated workbook, relinked again and again in the shared soffice.
    Workbook wb = sharedCalc->open(copyOfGenerated(QStringLiteral("relink.xls")));
    std::uint64_t calls = 0;
    for (auto _ : state) {
        const std::uint64_t before = spreadsheetCallCount();
        Relink_Data_Sheet(*sharedCalc, wb);
        calls = spreadsheetCallCount() - before;
    }
    wb.close();
    state.counters["calls"] = double(calls);
    state.counters["cells"] = double(layout::MaxClasses * layout::MaxStudents * 18);
}
BENCHMARK(BM_RelinkFifteenClasses)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// "删除班级设置" on 15 classes: backup, 14 sheets removed, the linked marks
// cleared, the comment sheets sent back to class 1, saved. Opening each
// fresh copy is not timed.
void BM_DeleteFifteenClasses(benchmark::State &state)
{
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Workbook wb = sharedCalc->open(copyOfGenerated(QStringLiteral("delete.xls")));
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
BENCHMARK(BM_DeleteFifteenClasses)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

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
    Workbook wb = sharedCalc->open(copyOfGenerated(QStringLiteral("typed-mark.xls")));
    if (!withComparison) {
        wb.sheets(layout::ComparisonSheet).select();
        wb.deleteSelectedSheets();
    }
    for (int k = 1; k <= layout::MaxClasses; ++k) {
        CellTable students, marks;
        for (int s = 0; s < layout::MaxStudents; ++s) {
            students << CellRow{k * 100 + s, k, QStringLiteral("学生%1").arg(s + 1)};
            CellRow row;
            for (int c = 0; c < layout::SubjectCount; ++c)
                row << double((s * 37 + c * 11 + k * 7) % 101);
            marks << row;
        }
        Worksheet sheet = wb.sheets(layout::classSheetName(k));
        sheet.range(QStringLiteral("B3:D74")).setValues(students);
        sheet.range(QStringLiteral("G3:R74")).setValues(marks);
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

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // The default passwords, whatever the user running this has configured.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    workDir = &dir;
    templatePath = dir.filePath(QStringLiteral("template.xls"));
    sharedCalc = startCalc();
    buildTemplate(*sharedCalc, templatePath, platform::DefaultWorksheetPassword);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedCalc->quit();
    sharedCalc.reset();
    return 0;
}
