// Importing a whole grade against a real soffice (headless unless asked): 15 classes × 72
// students × 12 subjects from one .xlsx, next to what Calc alone needs to
// load that file and save the workbook once. The spreadsheet-call count
// shows the work goes in bulk: a handful of calls per class, never one per
// cell (the marks are 12 960 cells).

#include "BenchMain.h"
#include "BenchWorkbooks.h"
#include "GenerateClassSheets.h"
#include "ImportPlan.h"
#include "ImportWorkbook.h"
#include "Layout.h"
#include "MessageBox.h"
#include "Session.h"
#include "Settings.h"
#include "SourceFile.h"
#include "TemplateBuilder.h"
#include "UnoSession.h"
#include "WriteSettings.h"

#include <benchmark/benchmark.h>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace quorvane;
using namespace quorvane::import;

namespace {

QTemporaryDir *workDir;
std::unique_ptr<Application> calc;
QString gradeWorkbook;  // 15 generated classes, 12 subjects out of 100
QString gradeFile;      // the .xlsx: a title row, the header, 1 080 students

rtl::OUString url(const QString &path) { return toOU(QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())); }

void prepare()
{
    const QString templ = workDir->filePath(QStringLiteral("template.xls"));
    buildTemplate(*calc, templ, platform::DefaultWorksheetPassword);
    gradeWorkbook = workDir->filePath(QStringLiteral("grade.xls"));
    QFile::copy(templ, gradeWorkbook);
    {
        // Generation quits its Calc, so it gets one of its own.
        platform::MessageScript messages;
        session::endProgram = [] {};
        auto own = bench::startCalc();
        Workbook wb = own->open(gradeWorkbook);
        ClassSettings settings = ClassSettings::defaults();
        settings.classCount = QString::number(layout::MaxClasses);
        settings.fullMarks.fill(QStringLiteral("100"));
        Write_Settings(*own, wb, settings);
        Generate_Class_Sheets(*own, wb, nullptr);
    }

    // The marking system's file.
    Workbook book = calc->newWorkbook();
    CellTable rows = {{QStringLiteral("初三年级期中考试成绩")}};
    CellRow header = {QStringLiteral("考号"), QStringLiteral("姓名"), QStringLiteral("班级")};
    for (const auto &s : layout::SubjectDefaults)
        header << QString::fromUtf16(s.name);
    header << QStringLiteral("总分") << QStringLiteral("名次");
    const int columns = int(header.size());
    rows[0].resize(columns);
    rows << header;
    for (int k = 1; k <= layout::MaxClasses; ++k)
        for (int i = 1; i <= layout::MaxStudents; ++i) {
            CellRow r = {double(2026000 + k * 100 + i), QStringLiteral("学生%1-%2").arg(k).arg(i),
                         QStringLiteral("初三(%1)班").arg(k)};
            for (int s = 0; s < layout::SubjectCount; ++s)
                r << ((i + s) % 17 == 0 ? QVariant(QStringLiteral("缺考")) : QVariant(double((i * 7 + s * 13) % 101)));
            r << QVariant() << QVariant();
            rows << r;
        }
    book.sheets(1).range(QStringLiteral("A1:%1%2").arg(columnLetters(columns)).arg(rows.size())).setValues(rows);
    gradeFile = workDir->filePath(QStringLiteral("grade.xlsx"));
    css::beans::PropertyValue filter;
    filter.Name = "FilterName";
    filter.Value <<= rtl::OUString("Calc MS Excel 2007 XML");
    uno::Reference<css::frame::XStorable>(book.impl()->model, uno::UNO_QUERY_THROW)
        ->storeToURL(url(gradeFile), uno::Sequence<css::beans::PropertyValue>(&filter, 1));
    book.close();
}

ImportResult importGrade(Workbook &wb, ImportKind kind)
{
    const SourceTable table = Read_Source_File(*calc, gradeFile);
    const WorkbookState state = Read_Workbook_State(wb);
    ImportChoices choices;
    choices.kind = kind;
    choices.headerRow = Find_Header_Row(table.rows, state.subjects);
    choices.columns = Map_Columns(table.rows[choices.headerRow], state.subjects);
    return Apply_Import_Plan(wb, Make_Import_Plan(table, choices, state), true);
}

// What Calc needs anyway: load the .xlsx hidden and close it, save the
// workbook once (the workbook with the grade's roster and marks in it, as
// the import saves it).
void BM_CalcLoadXlsxAndSaveWorkbook(benchmark::State &state)
{
    const QString filled = workDir->filePath(QStringLiteral("filled.xls"));
    QFile::copy(gradeWorkbook, filled);
    Workbook wb = calc->open(filled);
    calc->setVisible(true);  // as the teacher has it (nothing when headless)
    importGrade(wb, ImportKind::Roster);
    importGrade(wb, ImportKind::Marks);
    for (auto _ : state) {
        css::beans::PropertyValue hidden;
        hidden.Name = "Hidden";
        hidden.Value <<= true;
        uno::Reference<css::frame::XComponentLoader> loader(calc->uno()->desktop, uno::UNO_QUERY_THROW);
        auto doc = loader->loadComponentFromURL(url(gradeFile), "_blank", 0,
                                                uno::Sequence<css::beans::PropertyValue>(&hidden, 1));
        uno::Reference<css::util::XCloseable>(doc, uno::UNO_QUERY_THROW)->close(true);
        wb.save();
    }
    wb.close();
}
BENCHMARK(BM_CalcLoadXlsxAndSaveWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

void importBenchmark(benchmark::State &state, ImportKind kind)
{
    Workbook wb = calc->open(gradeWorkbook);
    calc->setVisible(true);
    if (kind == ImportKind::Marks)
        importGrade(wb, ImportKind::Roster);  // the students the marks belong to
    std::uint64_t calls = 0;
    ImportResult result;
    for (auto _ : state) {
        const std::uint64_t before = spreadsheetCallCount();
        result = importGrade(wb, kind);
        calls = spreadsheetCallCount() - before;
    }
    wb.close();
    if (result.students != layout::MaxClasses * layout::MaxStudents)
        state.SkipWithError("not every student was imported");
    state.counters["calls"] = double(calls);
    state.counters["cells"] = double(kind == ImportKind::Marks ? result.markCells + result.absences : result.students * 2);
}

// Read the file, read the 15 class sheets, plan, back up, write, save.
void BM_ImportRosterFifteenClasses(benchmark::State &state) { importBenchmark(state, ImportKind::Roster); }
void BM_ImportMarksFifteenClasses(benchmark::State &state) { importBenchmark(state, ImportKind::Marks); }
BENCHMARK(BM_ImportRosterFifteenClasses)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ImportMarksFifteenClasses)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    return bench::runCalcBenchmarks(argc, argv, calc, [](QTemporaryDir &dir) {
        workDir = &dir;
        calc = bench::startCalc();
        prepare();
    });
}
