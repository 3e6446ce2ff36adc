// The commands a teacher waits for, against a real soffice (headless, or
// visible: see BenchWorkbooks.h) with a throw-away profile, on a workbook of
// 15 classes of 72 students with every mark filled: starting the session up
// to the open workbook, one paper analysis, the comment editor's student
// lookup and its save. Each
// reports how many calls it makes into the spreadsheet. The CPU column is
// this process's own work (all its threads, the UNO bridge included); the
// rest of the wall time is spent waiting for Calc.

#include "BenchMain.h"
#include "BenchWorkbooks.h"
#include "CommentCommands.h"
#include "Layout.h"
#include "MessageBox.h"
#include "PaperStatistics.h"
#include "Session.h"
#include "Settings.h"
#include "StartSession.h"
#include "TemplateBuilder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace quorvane;
using namespace quorvane::bench;

namespace {

QTemporaryDir *workDir;
QString templatePath;
std::unique_ptr<Application> sharedCalc;

QString fullWorkbook;  // 15 full classes, made once in main()

QString freshCopy(const QString &name) { return bench::freshCopy(*workDir, fullWorkbook, name); }

// Welcome window's start: our soffice, the workbook opened, Calc shown
// (showing is a no-op when headless). Each run ends its soffice by pid.
void BM_StartToVisibleWorkbook(benchmark::State &state)
{
    platform::MessageScript messages;
    const QString path = freshCopy(QStringLiteral("start.xls"));
    std::uint64_t calls = 0;
    for (auto _ : state) {
        const std::uint64_t before = spreadsheetCallCount();
        Start_Session(path, calcOptions(), nullptr);
        state.PauseTiming();
        calls = spreadsheetCallCount() - before;
        wb.reset();
        xlApp->quit();
        xlApp.reset();
        state.ResumeTiming();
    }
    state.counters["calls"] = double(calls);
}
BENCHMARK(BM_StartToVisibleWorkbook)->Unit(benchmark::kMillisecond)->Iterations(slowIterations())->MeasureProcessCPUTime()->UseRealTime();

void BM_PaperAnalysis(benchmark::State &state)
{
    platform::MessageScript messages;
    Workbook book = openShown(*sharedCalc, freshCopy(QStringLiteral("analysis.xls")));
    const QString subject = QString::fromUtf16(layout::SubjectDefaults[2].name);
    std::uint64_t calls = 0;
    for (auto _ : state) {
        const std::uint64_t before = spreadsheetCallCount();
        const auto read = Read_Paper_Inputs(book, QStringLiteral("1"), subject);
        if (const QString *refusal = std::get_if<QString>(&read)) {
            state.SkipWithError(refusal->toStdString().c_str());
            break;
        }
        Write_Paper_Statistics(book, std::get<PaperInputs>(read));
        calls = spreadsheetCallCount() - before;
    }
    book.close();
    state.counters["calls"] = double(calls);
}
BENCHMARK(BM_PaperAnalysis)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Typing a number into the editor's box shows that student's name and 学号.
void BM_CommentLookUp(benchmark::State &state)
{
    Workbook book = openShown(*sharedCalc, freshCopy(QStringLiteral("lookup.xls")));
    CommentEditorState editor;
    std::uint64_t calls = 0;
    int n = 0;
    for (auto _ : state) {
        editor.number = QString::number(n++ % 60 + 1);
        const std::uint64_t before = spreadsheetCallCount();
        Look_Up_Student(book, editor);
        calls = spreadsheetCallCount() - before;
    }
    book.close();
    state.counters["calls"] = double(calls);
}
BENCHMARK(BM_CommentLookUp)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// "好!保存到EXCEL表中": writes the comment and the grade, then saves the
// workbook (the save is most of it).
void BM_CommentSave(benchmark::State &state)
{
    platform::MessageScript messages;
    Workbook book = openShown(*sharedCalc, freshCopy(QStringLiteral("comment.xls")));
    CommentEditorState editor;
    editor.comment = QStringLiteral("该生学习认真，尊敬师长，团结同学，望继续努力。");
    editor.grade = QStringLiteral("优");
    std::uint64_t calls = 0;
    int n = 0;
    for (auto _ : state) {
        editor.number = QString::number(n++ % 60 + 1);
        const std::uint64_t before = spreadsheetCallCount();
        if (!Save_Comment(book, editor, nullptr)) {
            state.SkipWithError("the comment was not saved");
            break;
        }
        calls = spreadsheetCallCount() - before;
    }
    book.close();
    state.counters["calls"] = double(calls);
}
BENCHMARK(BM_CommentSave)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    return bench::runCalcBenchmarks(argc, argv, sharedCalc, [](QTemporaryDir &dir) {
        workDir = &dir;
        templatePath = dir.filePath(QStringLiteral("template.xls"));
        makeTemplate(templatePath);
        fullWorkbook = dir.filePath(QStringLiteral("full.xls"));
        makeFifteenFullClasses(templatePath, fullWorkbook);
        sharedCalc = startCalc();
    });
}
