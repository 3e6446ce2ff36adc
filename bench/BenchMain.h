#pragma once
// The main of every benchmark program that drives Calc: Qt offscreen unless a
// display is asked for, the default passwords whatever the user running it has
// configured (a throw-away config folder), one work folder, and one shared
// Calc that `prepare` starts (with whatever workbooks it makes first) and that
// is quit when the benchmarks are done.

#include "Spreadsheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace quorvane::bench {

inline int runCalcBenchmarks(int argc, char **argv, std::unique_ptr<Application> &calc,
                             const std::function<void(QTemporaryDir &workDir)> &prepare)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare(dir);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (calc) {
        calc->quit();
        calc.reset();
    }
    return 0;
}

}  // namespace quorvane::bench
