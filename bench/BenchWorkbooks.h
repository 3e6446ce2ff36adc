#pragma once
// What the command benchmarks share: which Calc they drive and the workbooks
// they work on.
//
// Calc is headless unless QUORVANE_BENCH_VISIBLE=1, when it opens its windows
// on the X display in DISPLAY, the way the teacher sees it (scripts/bench.sh
// starts an Xvfb for that). A visible Calc repaints, recalculates what is
// shown and updates its toolbars as the commands work, so the same command
// can cost more there.

#include "ClassCount.h"
#include "GenerateClassSheets.h"
#include "Layout.h"
#include "MessageBox.h"
#include "Session.h"
#include "Settings.h"
#include "Spreadsheet.h"
#include "TemplateBuilder.h"
#include "WriteSettings.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QString>

namespace quorvane::bench {

// The slow benchmarks run a fixed number of times: 3, or
// QUORVANE_BENCH_ITERATIONS (the paired runs take one per round).
inline int slowIterations()
{
    const int n = qEnvironmentVariableIntValue("QUORVANE_BENCH_ITERATIONS");
    return n > 0 ? n : 3;
}

inline bool visibleCalc() { return qEnvironmentVariableIntValue("QUORVANE_BENCH_VISIBLE") == 1; }

inline Application::Options calcOptions()
{
    Application::Options options;
    options.headless = !visibleCalc();
    options.endWithProgram = true;
    return options;
}

inline std::unique_ptr<Application> startCalc() { return Application::create(calcOptions()); }

// Opens the workbook the way the program does: hidden while it loads, then
// shown (when Calc is visible).
inline Workbook openShown(Application &calc, const QString &path)
{
    Workbook book = calc.open(path);
    if (visibleCalc())
        calc.setVisible(true);
    return book;
}

inline void copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::copy(from, to);
}

// Names, class numbers and all twelve marks of every student of classes
// 1..count, one call per block.
inline void fillClasses(Workbook &book, int count, int students = layout::MaxStudents)
{
    for (int k = 1; k <= count; ++k) {
        CellTable people, marks;
        for (int s = 0; s < students; ++s) {
            people << CellRow{s + 1, k, QStringLiteral("学生%1-%2").arg(k).arg(s + 1)};
            CellRow row;
            for (int c = 0; c < layout::SubjectCount; ++c)
                row << double((s * 37 + c * 11 + k * 5) % 101);
            marks << row;
        }
        Worksheet sheet = book.sheets(layout::classSheetName(k));
        const int last = 2 + students;
        sheet.range(QStringLiteral("B3:D%1").arg(last)).setValues(people);
        sheet.range(QStringLiteral("G3:R%1").arg(last)).setValues(marks);
    }
}

// Generates 15 classes from the template at `from` and fills them, at `to`.
inline void fillFifteenClasses(const QString &from, const QString &to)
{
    copyFile(from, to);
    platform::MessageScript messages;
    const auto endProgram = session::endProgram;
    session::endProgram = [] {};
    {
        Application::Options options = calcOptions();
        options.headless = true;
        auto calc = Application::create(options);
        Workbook book = calc->open(to);
        ClassSettings settings = ClassSettings::defaults();
        settings.classCount = QString::number(layout::MaxClasses);
        Write_Settings(*calc, book, settings);
        Generate_Class_Sheets(*calc, book, nullptr);  // saves and quits
    }
    {
        Application::Options options = calcOptions();
        options.headless = true;
        auto calc = Application::create(options);
        Workbook book = calc->open(to);
        fillClasses(book, layout::MaxClasses);
        book.save();
        book.close();
        calc->quit();
    }
    session::endProgram = endProgram;
}

// A workbook the benchmarks start from, made by `make` at `path` in a headless
// Calc of its own. With QUORVANE_BENCH_CACHE set to a folder, it is made
// once and copied from there by later benchmark programs (scripts/bench.sh
// runs many).
inline void prepared(const QString &path, const std::function<void()> &make)
{
    const QString cacheDir = qEnvironmentVariable("QUORVANE_BENCH_CACHE");
    const QString cached = cacheDir.isEmpty() ? QString() : cacheDir + u'/' + QFileInfo(path).fileName();
    if (!cached.isEmpty() && QFileInfo::exists(cached)) {
        copyFile(cached, path);
        return;
    }
    make();
    if (!cached.isEmpty())
        copyFile(path, cached);
}

inline void makeTemplate(const QString &path)
{
    prepared(path, [&] {
        Application::Options options = calcOptions();
        options.headless = true;
        auto builder = Application::create(options);
        buildTemplate(*builder, path, platform::DefaultWorksheetPassword);
    });
}

// From the template at `from`: 15 generated classes of 72 students with every
// mark filled, relinked and saved at `to`.
inline void makeFifteenFullClasses(const QString &from, const QString &to)
{
    prepared(to, [&] { fillFifteenClasses(from, to); });
}

}  // namespace quorvane::bench
