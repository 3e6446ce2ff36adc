// The floor the command benchmarks are measured against: the same spreadsheet
// work on the same workbooks, done with the fewest direct UNO calls. Each
// benchmark has the name of the command benchmark it stands beside
// (BM_Floor_<name>) and counts its UNO calls the same way. scripts/bench.sh
// runs the two in turns and prints the ratio.
//
// The workbook is opened as the program opens it: hidden while it loads, then
// shown when Calc is visible, since the teacher's workbook is on screen. The
// floor never selects or scrolls on the way; it only brings the sheet the
// command ends on to the front (one switch, and the cell the command leaves
// selected), so the teacher would see the same result. The links of
// "各班对比" are written by the program's own procedure (a handful of calls),
// as its formulas are not the point of the comparison.
//
// The one choice made for speed: how much of Calc is held while the bulk
// work goes in, released before the save. /0 holds nothing, /1 switches
// automatic calculation off, /2 also locks the controllers and actions (what
// the program does). The fastest of them is the floor.

#include "BenchMain.h"
#include "BenchWorkbooks.h"
#include "Charts.h"
#include "ComparisonSheet.h"
#include "Layout.h"
#include "Settings.h"
#include "TemplateBuilder.h"
#include "UnoSession.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/util/XReplaceable.hpp>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace quorvane;
using namespace quorvane::bench;
using css::beans::PropertyValue;
using rtl::OUString;

namespace {

QTemporaryDir *workDir;
QString templatePath;
QString fullWorkbook;
std::unique_ptr<Application> sharedCalc;
int bandChartIndex = -1;  // which chart of "各科率" draws F8:P8, found once

// Every UNO method called below goes through this, so the count compares
// with the program's.
std::uint64_t unoCalls = 0;
template <class F>
auto call(F &&f) -> decltype(f())
{
    ++unoCalls;
    return f();
}

OUString ou(const QString &s) { return toOU(s); }

template <class T>
uno::Sequence<T> seq(const std::vector<T> &items)
{
    return uno::Sequence<T>(items.data(), sal_Int32(items.size()));
}

QString copyOf(const QString &from, const QString &name) { return freshCopy(*workDir, from, name); }

uno::Reference<css::lang::XComponent> load(Application &calc, const QString &path, bool hidden = true)
{
    uno::Sequence<PropertyValue> args(1);
    args.getArray()[0].Name = "Hidden";
    args.getArray()[0].Value <<= hidden;
    uno::Reference<css::frame::XComponentLoader> loader(calc.uno()->desktop, uno::UNO_QUERY_THROW);
    const OUString url = ou(QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()));
    return call([&] { return loader->loadComponentFromURL(url, "_blank", 0, args); });
}

uno::Reference<css::sheet::XSpreadsheet> sheet(const uno::Reference<css::lang::XComponent> &doc,
                                               const QString &name)
{
    uno::Reference<css::sheet::XSpreadsheetDocument> d(doc, uno::UNO_QUERY_THROW);
    return call([&] {
        return uno::Reference<css::sheet::XSpreadsheet>(d->getSheets()->getByName(ou(name)), uno::UNO_QUERY_THROW);
    });
}

template <class I>
uno::Reference<I> range(const uno::Reference<css::sheet::XSpreadsheet> &s, const QString &address)
{
    return call([&] { return uno::Reference<I>(s->getCellRangeByName(ou(address)), uno::UNO_QUERY_THROW); });
}

void hold(const uno::Reference<css::lang::XComponent> &doc, int how, bool on)
{
    if (how == 0)
        return;
    uno::Reference<css::sheet::XCalculatable> calc(doc, uno::UNO_QUERY_THROW);
    uno::Reference<css::frame::XModel> model(doc, uno::UNO_QUERY_THROW);
    uno::Reference<css::document::XActionLockable> actions(doc, uno::UNO_QUERY_THROW);
    if (how == 2 && on) {
        call([&] { model->lockControllers(); });
        call([&] { actions->addActionLock(); });
    }
    call([&] { calc->enableAutomaticCalculation(!on); });
    if (how == 2 && !on) {
        call([&] { actions->removeActionLock(); });
        call([&] { model->unlockControllers(); });
    }
}

void store(const uno::Reference<css::lang::XComponent> &doc)
{
    uno::Reference<css::frame::XStorable> storable(doc, uno::UNO_QUERY_THROW);
    call([&] { storable->store(); });
}

void closeDoc(const uno::Reference<css::lang::XComponent> &doc)
{
    uno::Reference<css::util::XCloseable> closeable(doc, uno::UNO_QUERY_THROW);
    call([&] { closeable->close(true); });
}

// The workbook as the program opens it, and its document for the direct calls.
struct Opened {
    Workbook book;
    uno::Reference<css::lang::XComponent> doc;
};
Opened openAsTheProgramDoes(Application &calc, const QString &path)
{
    Workbook book = calc.open(path);
    const auto model = book.impl()->model;
    if (visibleCalc())
        model->getCurrentController()->getFrame()->getContainerWindow()->setVisible(true);
    return {book, uno::Reference<css::lang::XComponent>(model, uno::UNO_QUERY_THROW)};
}

// The program's own links of "各班对比", its calls counted with ours.
void linkComparison(Workbook &book, int classes)
{
    const std::uint64_t before = spreadsheetCallCount();
    Link_Comparison_Sheet(book, classes);
    unoCalls += spreadsheetCallCount() - before;
}

// Where the command leaves the teacher, when Calc is visible: the sheet in
// front, and a cell selected on it.
void showEnd(const uno::Reference<css::lang::XComponent> &doc, const QString &sheetName, const QString &cell = {})
{
    if (!visibleCalc())
        return;
    uno::Reference<css::frame::XModel> model(doc, uno::UNO_QUERY_THROW);
    auto controller = call([&] { return model->getCurrentController(); });
    uno::Reference<css::sheet::XSpreadsheetView> view(controller, uno::UNO_QUERY_THROW);
    auto s = sheet(doc, sheetName);
    call([&] { view->setActiveSheet(s); });
    if (!cell.isEmpty()) {
        uno::Reference<css::view::XSelectionSupplier> selection(controller, uno::UNO_QUERY_THROW);
        auto r = call([&] { return s->getCellRangeByName(ou(cell)); });
        call([&] { selection->select(uno::Any(r)); });
    }
}

void protect(const uno::Reference<css::sheet::XSpreadsheet> &s, bool on, const QString &password = {})
{
    uno::Reference<css::util::XProtectable> p(s, uno::UNO_QUERY_THROW);
    call([&] { on ? p->protect(ou(password)) : p->unprotect(ou(password)); });
}

int replaceAll(const uno::Reference<css::util::XReplaceable> &r, const QString &what, const QString &with)
{
    return call([&] {
        auto d = r->createReplaceDescriptor();
        d->setSearchString(ou(what));
        d->setReplaceString(ou(with));
        return int(r->replaceAll(uno::Reference<css::util::XSearchDescriptor>(d, uno::UNO_QUERY_THROW)));
    });
}

// Class blocks `first` to `last` of "数据" (unprotected) linked to their class
// sheets: one formula array per block, the links the program writes.
void linkBlocks(const uno::Reference<css::sheet::XSpreadsheet> &data, int firstClass, int lastClass)
{
    for (int k = firstClass; k <= lastClass; ++k) {
        uno::Sequence<uno::Sequence<OUString>> f(layout::MaxStudents);
        for (int i = 0; i < layout::MaxStudents; ++i) {
            f.getArray()[i].realloc(18);
            for (int c = 0; c < 18; ++c) {
                const QString ref = QStringLiteral("$'%1'.%2%3").arg(layout::classSheetName(k)).arg(QChar(u'B' + c)).arg(3 + i);
                f.getArray()[i].getArray()[c] = ou(QStringLiteral("=IF(ISBLANK(%1);\"\";%1)").arg(ref));
            }
        }
        const int first = layout::blockFirstRow(k);
        auto block = range<css::sheet::XCellRangeFormula>(data, QStringLiteral("B%1:S%2").arg(first).arg(first + 71));
        call([&] { block->setFormulaArray(f); });
    }
}

// Every class block of "数据" linked to its class sheet.
void relinkData(const uno::Reference<css::lang::XComponent> &doc, int classes)
{
    auto data = sheet(doc, layout::DataSheet);
    protect(data, false);
    linkBlocks(data, 1, classes);
    protect(data, true);
}

void BM_Floor_StartToVisibleWorkbook(benchmark::State &state)
{
    const QString path = copyOf(fullWorkbook, QStringLiteral("start.xls"));
    for (auto _ : state) {
        unoCalls = 0;
        auto calc = startCalc();
        load(*calc, path, !visibleCalc());
        state.PauseTiming();
        calc->quit();
        state.ResumeTiming();
    }
    state.counters["calls"] = double(unoCalls + 2);  // connecting and Desktop::create
}
BENCHMARK(BM_Floor_StartToVisibleWorkbook)->Unit(benchmark::kMillisecond)->Iterations(slowIterations())->MeasureProcessCPUTime()->UseRealTime();

// Copy "1班" 14 times, rename, renumber, link column A; clear the generation
// mark; relink 15 blocks and "各班对比"; save; close; quit Calc (as the
// command does).
void BM_Floor_GenerateFifteenClasses(benchmark::State &state)
{
    const int how = int(state.range(0));
    double toMessage = 0;  // to the end of the save, where the program shows its message
    for (auto _ : state) {
        state.PauseTiming();
        auto calc = startCalc();
        auto [book, doc] = openAsTheProgramDoes(*calc, copyOf(templatePath, QStringLiteral("generate.xls")));
        unoCalls = 0;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();

        hold(doc, how, true);
        uno::Reference<css::sheet::XSpreadsheetDocument> d(doc, uno::UNO_QUERY_THROW);
        auto sheets = call([&] { return d->getSheets(); });
        const QString copyName = layout::FirstClassSheet + QStringLiteral(" (2)");
        for (int k = 2; k <= layout::MaxClasses; ++k) {
            call([&] { sheets->copyByName(ou(layout::FirstClassSheet), ou(copyName), layout::ClassSheetInsertPosition - 1); });
            auto copy = sheet(doc, copyName);
            uno::Reference<css::container::XNamed> named(copy, uno::UNO_QUERY_THROW);
            call([&] { named->setName(ou(layout::classSheetName(k))); });
            replaceAll(range<css::util::XReplaceable>(copy, layout::ClassNumberRange), QStringLiteral("1"), QString::number(k));
            uno::Sequence<uno::Sequence<OUString>> links(layout::MaxStudents);
            for (int i = 0; i < layout::MaxStudents; ++i)
                links.getArray()[i] = seq<OUString>({ou(QStringLiteral("=$%1.A%2").arg(layout::DataSheet).arg(layout::blockFirstRow(k) + i))});
            auto column = range<css::sheet::XCellRangeFormula>(copy, layout::ClassGradeRankRange);
            call([&] { column->setFormulaArray(links); });
        }
        auto mark = range<css::sheet::XSheetOperation>(sheet(doc, layout::MainSheet), layout::GenerationMarkCell);
        call([&] { mark->clearContents(css::sheet::CellFlags::VALUE | css::sheet::CellFlags::STRING | css::sheet::CellFlags::FORMULA); });
        relinkData(doc, layout::MaxClasses);
        linkComparison(book, layout::MaxClasses);
        hold(doc, how, false);
        store(doc);
        toMessage += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        closeDoc(doc);
        call([&] { calc->uno()->desktop->terminate(); });
        calc->uno()->waitForExit(15000);

        state.PauseTiming();
        calc.reset();
        state.ResumeTiming();
    }
    state.counters["calls"] = double(unoCalls);
    state.counters["to_message_ms"] = toMessage / double(state.iterations());
}
BENCHMARK(BM_Floor_GenerateFifteenClasses)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(slowIterations())->MeasureProcessCPUTime()->UseRealTime();

// "重设数据表" on 15 full classes: relink 15 blocks and "各班对比", end on
// "年级排名", save.
void BM_Floor_ResetDataSheetFifteenFull(benchmark::State &state)
{
    const int how = int(state.range(0));
    auto [book, doc] = openAsTheProgramDoes(*sharedCalc, copyOf(fullWorkbook, QStringLiteral("relink.xls")));
    for (auto _ : state) {
        unoCalls = 0;
        hold(doc, how, true);
        relinkData(doc, layout::MaxClasses);
        linkComparison(book, layout::MaxClasses);
        showEnd(doc, layout::RankingSheet, QStringLiteral("A4"));
        hold(doc, how, false);
        store(doc);
    }
    closeDoc(doc);
    state.counters["calls"] = double(unoCalls);
}
BENCHMARK(BM_Floor_ResetDataSheetFifteenFull)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// "删除班级设置" on 15 full classes: the backup copy, "各班对比" emptied, 14
// sheets removed, the linked marks of classes 2-15 cleared from "数据" and
// block 1 linked to "1班" again, the class count set to
// 1, "1班" in front, saved. The report cards already show class 1, so
// nothing is switched back.
void BM_Floor_DeleteFifteenFullClasses(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = copyOf(fullWorkbook, QStringLiteral("delete.xls"));
        auto [book, doc] = openAsTheProgramDoes(*sharedCalc, path);
        QFile::remove(path + QStringLiteral(".bak"));
        unoCalls = 0;
        state.ResumeTiming();

        QFile::copy(path, path + QStringLiteral(".bak"));
        uno::Reference<css::sheet::XSpreadsheetDocument> d(doc, uno::UNO_QUERY_THROW);
        auto sheets = call([&] { return d->getSheets(); });
        linkComparison(book, 1);
        for (int k = 2; k <= layout::MaxClasses; ++k)
            call([&] { sheets->removeByName(ou(layout::classSheetName(k))); });
        auto data = sheet(doc, layout::DataSheet);
        protect(data, false);
        auto linked = range<css::sheet::XSheetOperation>(data, QStringLiteral("B75:S1082"));
        using namespace css::sheet::CellFlags;
        call([&] { linked->clearContents(VALUE | DATETIME | STRING | FORMULA | ANNOTATION); });
        linkBlocks(data, 1, 1);  // block 1 stays linked to "1班"
        protect(data, true);
        auto count = range<css::table::XCellRange>(sheet(doc, layout::MainSheet), layout::ClassCountCell);
        call([&] { count->getCellByPosition(0, 0)->setValue(1); });
        showEnd(doc, layout::FirstClassSheet);
        store(doc);

        state.PauseTiming();
        closeDoc(doc);
        state.ResumeTiming();
    }
    state.counters["calls"] = double(unoCalls);
}
BENCHMARK(BM_Floor_DeleteFifteenFullClasses)->Unit(benchmark::kMillisecond)->Iterations(slowIterations())->MeasureProcessCPUTime()->UseRealTime();

// One comment and its grade written for a student, the workbook saved.
void BM_Floor_CommentSave(benchmark::State &state)
{
    auto [book, doc] = openAsTheProgramDoes(*sharedCalc, copyOf(fullWorkbook, QStringLiteral("comment.xls")));
    auto comments = sheet(doc, layout::CommentSheet);
    int n = 0;
    for (auto _ : state) {
        unoCalls = 0;
        const int row = layout::commentRow(n++ % 60 + 1);
        auto comment = range<css::table::XCellRange>(comments, QStringLiteral("AM%1").arg(row));
        call([&] { uno::Reference<css::text::XTextRange>(comment->getCellByPosition(0, 0), uno::UNO_QUERY_THROW)->setString(ou(QStringLiteral("该生学习认真，尊敬师长，团结同学，望继续努力。"))); });
        auto grade = range<css::table::XCellRange>(comments, QStringLiteral("D%1").arg(row));
        call([&] { uno::Reference<css::text::XTextRange>(grade->getCellByPosition(0, 0), uno::UNO_QUERY_THROW)->setString(ou(QStringLiteral("优"))); });
        store(doc);
    }
    closeDoc(doc);
    state.counters["calls"] = double(unoCalls);
}
BENCHMARK(BM_Floor_CommentSave)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The y axis of the band chart (the template's second chart on "各科率")
// fitted to the largest band, as the program fits it.
void setBandAxis(const uno::Reference<css::sheet::XSpreadsheet> &rates, const std::vector<uno::Any> &bands)
{
    double largest = 0;
    for (const auto &band : bands)
        largest = std::max(largest, band.get<double>());
    const int step = countAxisStep(largest);
    const double top = (std::floor(largest / step) + 1) * step;
    uno::Reference<css::table::XTableChartsSupplier> supplier(rates, uno::UNO_QUERY_THROW);
    uno::Reference<css::container::XIndexAccess> charts(call([&] { return supplier->getCharts(); }), uno::UNO_QUERY_THROW);
    uno::Reference<css::document::XEmbeddedObjectSupplier> embedded(call([&] { return charts->getByIndex(bandChartIndex); }), uno::UNO_QUERY_THROW);
    uno::Reference<css::chart::XChartDocument> chart(call([&] { return embedded->getEmbeddedObject(); }), uno::UNO_QUERY_THROW);
    uno::Reference<css::chart::XAxisYSupplier> axes(call([&] { return chart->getDiagram(); }), uno::UNO_QUERY_THROW);
    uno::Reference<css::beans::XMultiPropertySet> axis(call([&] { return axes->getYAxis(); }), uno::UNO_QUERY_THROW);
    const uno::Sequence<OUString> names = seq<OUString>({"AutoMax", "AutoMin", "AutoStepHelp", "AutoStepMain", "Max", "Min", "StepHelpCount", "StepMain"});
    const uno::Sequence<uno::Any> values = seq<uno::Any>({uno::Any(false), uno::Any(false), uno::Any(false), uno::Any(false), uno::Any(top),
                                                          uno::Any(0.0), uno::Any(sal_Int32(1)), uno::Any(double(step))});
    call([&] { axis->setPropertyValues(names, values); });
}

// One paper analysis of class 1's third subject: the subject table and the
// class count read, the class sheet's summary rows read and checked for
// error values, "各科率" filled from them, the band chart's axis fitted,
// "各科率" in front.
void BM_Floor_PaperAnalysis(benchmark::State &state)
{
    auto [book, doc] = openAsTheProgramDoes(*sharedCalc, copyOf(fullWorkbook, QStringLiteral("analysis.xls")));
    {
        const CellArea drawn = parseA1(layout::RatesBandChartData);
        uno::Reference<css::table::XTableChartsSupplier> supplier(sheet(doc, layout::RatesSheet), uno::UNO_QUERY_THROW);
        uno::Reference<css::container::XIndexAccess> charts(supplier->getCharts(), uno::UNO_QUERY_THROW);
        for (sal_Int32 i = 0; i < charts->getCount(); ++i) {
            const auto ranges = uno::Reference<css::table::XTableChart>(charts->getByIndex(i), uno::UNO_QUERY_THROW)->getRanges();
            if (ranges.getLength() == 1 && ranges[0].StartRow == drawn.firstRow && ranges[0].StartColumn == drawn.firstColumn)
                bandChartIndex = i;
        }
    }
    for (auto _ : state) {
        unoCalls = 0;
        auto main = sheet(doc, layout::MainSheet);
        auto table = range<css::sheet::XCellRangeData>(main, QStringLiteral("A29:D41"));
        const auto subjects = call([&] { return table->getDataArray(); });
        auto count = range<css::table::XCellRange>(main, layout::ClassCountCell);
        const double classes = call([&] { return count->getCellByPosition(0, 0)->getValue(); });
        const double fullMark = subjects[2][3].get<double>();
        benchmark::DoNotOptimize(classes);

        auto rates = sheet(doc, layout::RatesSheet);
        auto cls = sheet(doc, layout::FirstClassSheet);
        const QString column = layout::subjectSlot(3).column;
        auto summaryRange = range<css::sheet::XCellRangeData>(cls, QStringLiteral("%1%2:%1%3").arg(column).arg(layout::SummaryFirstRow).arg(layout::SummaryFirstRow + 17));
        const auto summary = call([&] { return summaryRange->getDataArray(); });
        auto infoRange = range<css::sheet::XCellRangeData>(cls, QStringLiteral("B76:B77"));
        const auto info = call([&] { return infoRange->getDataArray(); });
        // No error value among what is copied (the command refuses then).
        for (const auto &checked : {uno::Reference<css::sheet::XCellRangesQuery>(summaryRange, uno::UNO_QUERY_THROW),
                                    uno::Reference<css::sheet::XCellRangesQuery>(infoRange, uno::UNO_QUERY_THROW)}) {
            auto errors = call([&] { return checked->queryFormulaCells(css::sheet::FormulaResult::ERROR); });
            if (call([&] { return errors->getRangeAddresses(); }).getLength() > 0)
                state.SkipWithError("an error value in the class summary");
        }
        auto at = [&](int row) { return summary[row - layout::SummaryFirstRow][0]; };

        auto write = [&](const QString &address, const std::vector<uno::Any> &row) {
            auto r = range<css::sheet::XCellRangeData>(rates, address);
            call([&] { r->setDataArray(seq<uno::Sequence<uno::Any>>({seq(row)})); });
        };
        write(QStringLiteral("A3"), {uno::Any(1.0)});
        write(QStringLiteral("G3"), {subjects[2][0]});
        std::vector<uno::Any> thresholds{uno::Any(fullMark)};
        for (double factor : {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.0})
            thresholds.push_back(uno::Any(fullMark * factor));
        write(QStringLiteral("F6:P6"), thresholds);
        std::vector<uno::Any> row8{at(77), at(78), at(79), at(80), at(81)}, bands;
        for (int row = 84; row <= 94; ++row)
            bands.push_back(at(row));
        row8.insert(row8.end(), bands.begin(), bands.end());
        write(QStringLiteral("A8:P8"), row8);
        write(QStringLiteral("E9"), {info[1][0]});
        write(QStringLiteral("J9"), {info[0][0]});
        setBandAxis(rates, bands);
        showEnd(doc, layout::RatesSheet);
    }
    closeDoc(doc);
    state.counters["calls"] = double(unoCalls);
}
BENCHMARK(BM_Floor_PaperAnalysis)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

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
