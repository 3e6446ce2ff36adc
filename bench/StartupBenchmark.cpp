// From 确定 to the workbook, as the welcome window runs it: a first start (a
// fresh Calc profile and no workbook: Calc starts on the new profile, the
// workbook is built, then opened) and a later start (the same profile, the
// workbook there). Beside them what they cannot beat: Calc's own start on a
// warm profile, and the first open of the workbook in a Calc just started. Headless unless
// QT_QPA_PLATFORM names a display (then Calc is visible, as for the teacher).

#include "BenchMain.h"
#include "MessageBox.h"
#include "Session.h"
#include "StartSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

using namespace quorvane;

namespace {

QString warmDir;  // a profile and a workbook made by one start

Application::Options optionsFor(const QString &dir)
{
    Application::Options options;
    options.headless = QGuiApplication::platformName() == QLatin1String("offscreen");
    options.endWithProgram = true;
    options.profileDir = dir + QStringLiteral("/profile");
    return options;
}

QString workbookIn(const QString &dir) { return dir + QStringLiteral("/kv63/Quorvanekv6.3.xls"); }

void BM_FirstStart(benchmark::State &state)
{
    platform::MessageScript script;
    for (auto _ : state) {
        QTemporaryDir fresh;
        QElapsedTimer timer;
        timer.start();
        Start_Session(workbookIn(fresh.path()), optionsFor(fresh.path()), nullptr);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        session::release();
    }
}
BENCHMARK(BM_FirstStart)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LaterStart(benchmark::State &state)
{
    platform::MessageScript script;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Start_Session(workbookIn(warmDir), optionsFor(warmDir), nullptr);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        session::release();
    }
}
BENCHMARK(BM_LaterStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CalcOwnStart(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto app = Application::create(optionsFor(warmDir));
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        app->quit();
    }
}
BENCHMARK(BM_CalcOwnStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The first open in a Calc just started (what a start does): slower than
// opening again in a Calc that has opened one already.
void BM_FirstOpenInNewCalc(benchmark::State &state)
{
    for (auto _ : state) {
        auto app = Application::create(optionsFor(warmDir));
        QElapsedTimer timer;
        timer.start();
        Workbook book = app->open(workbookIn(warmDir));
        if (!optionsFor(warmDir).headless)
            app->setVisible(true);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        book.close();
        app->quit();
    }
}
BENCHMARK(BM_FirstOpenInNewCalc)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    std::unique_ptr<Application> none;
    return bench::runCalcBenchmarks(argc, argv, none, [](QTemporaryDir &dir) {
        warmDir = dir.path();
        platform::MessageScript script;
        Start_Session(workbookIn(warmDir), optionsFor(warmDir), nullptr);
        session::release();
    });
}
