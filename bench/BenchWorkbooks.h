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
#include "RelinkDataSheet.h"
#include "Session.h"
#include "Settings.h"
#include "Spreadsheet.h"
#include "TemplateBuilder.h"
#include "WriteSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <functional>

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

// A fresh copy of `from` named `name` in `dir`: its path.
inline QString freshCopy(const QTemporaryDir &dir, const QString &from, const QString &name)
{
    const QString path = dir.filePath(name);
    copyFile(from, path);
    return path;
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

// A copy of the template at `from` at `to`, opened in `calc` (shown when Calc
// is visible) with 15 classes copied from 1班 the way the generation makes
// them and "数据" relinked; nothing saved, and Calc keeps running (the
// generation itself would quit it).
inline Workbook openLinkedGrade(Application &calc, const QString &from, const QString &to)
{
    copyFile(from, to);
    Workbook book = openShown(calc, to);
    for (int k = 2; k <= layout::MaxClasses; ++k) {
        book.sheets(layout::FirstClassSheet).copyBefore(book.sheets(layout::ClassSheetInsertPosition));
        Worksheet copy = book.sheets(layout::FirstClassSheet + QStringLiteral(" (2)"));
        copy.setName(layout::classSheetName(k));
        copy.range(layout::ClassNumberRange).replace(QStringLiteral("1"), QString::number(k));
        copy.range(layout::ClassGradeRankFirstCell).setFormulaR1C1(layout::classLinkFormula(k));
        copy.range(layout::ClassGradeRankFirstCell).autoFill(copy.range(layout::ClassGradeRankRange));
    }
    book.sheets(layout::MainSheet).range(layout::ClassCountCell).setValue(layout::MaxClasses);
    Relink_Data_Sheet(calc, book);
    return book;
}

// Every student of the 15 classes (学号 k·100+s+1, named 学生<学号>) with
// marks in the first six subjects; `shift` moves everybody's marks so ranks
// change from exam to exam, and `withAbsences` leaves about one mark in 41
// empty. One call per block.
inline void typeGradeMarks(Workbook &book, int shift, bool withAbsences = false)
{
    for (int k = 1; k <= layout::MaxClasses; ++k) {
        CellTable people, marks;
        for (int s = 0; s < layout::MaxStudents; ++s) {
            const int id = k * 100 + s + 1;
            people << CellRow{id, k, QStringLiteral("学生%1").arg(id)};
            CellRow row;
            for (int c = 0; c < layout::SubjectCount; ++c)
                row << (c < 6 && !(withAbsences && (id + c) % 41 == 0) ? QVariant(double((id * 37 + c * 11 + shift * 53) % 101))
                                                                        : QVariant());
            marks << row;
        }
        Worksheet sheet = book.sheets(layout::classSheetName(k));
        sheet.range(QStringLiteral("B3:D74")).setValues(people);
        sheet.range(QStringLiteral("G3:R74")).setValues(marks);
    }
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
