// How the workbook looks when opened and how it prints: the first view, the
// data-sheet headers, the Song face, the class sheets' print layout, the
// report cards of the students present and their PDF export.
//
// With QUORVANE_PRINT_PREVIEWS set to a folder, every PDF a test writes is
// kept there to be looked at (pdftoppm turns the pages into pictures).

#include "CalcFonts.h"
#include "Charts.h"
#include "ClassSheets.h"
#include "Layout.h"
#include "MessageBox.h"
#include "PaperStatistics.h"
#include "PdfPages.h"
#include "Printing.h"
#include "ReportCardPdf.h"
#include "ReportCardPrint.h"
#include "ReportCardSetup.h"
#include "Session.h"
#include "ShellOpen.h"
#include "TemplateBuilder.h"
#include "UnoSession.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/sheet/XViewPane.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace quorvane {
namespace {

using namespace layout;

// Tests how the generated workbook opens, looks and prints through Calc's UNO interfaces. This
// covers first views, data-sheet headers, the embedded Song face, class-sheet page setup,
// report-card print ranges and breaks, PDF export and its file names, the rates chart's count
// axis, and the font replacement written into a Calc profile. typeStudents fills a class sheet
// with numbered students and marks, while pageStyleOf and property read page-style and chart
// properties by name. The Printing fixture writes PDFs beside the workbook, and keepPreview copies
// them into a folder when QUORVANE_PRINT_PREVIEWS names one. Checks read cells and print settings
// back, or count the pages of an exported PDF.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file yields empty bytes, so the later contains checks fail instead of
    // throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using test::pdfPageCount;

// Keeps a copy of a PDF for looking at, when asked to.
void keepPreview(const QString &pdf, const QString &name)
{
    // With the variable unset or empty, nothing is copied.
    const QString folder = qEnvironmentVariable("QUORVANE_PRINT_PREVIEWS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // QFile::copy does not overwrite an existing file, so a preview from an earlier run is removed
    // first.
    QFile::remove(QDir(folder).filePath(name));
    QFile::copy(pdf, QDir(folder).filePath(name));
}

// Students in the given rows (sequence numbers) of a class sheet, with marks
// in the six subjects that have a full mark; row n gets 学号 1000+n.
void typeStudents(Workbook &wb, int classNumber, const QList<int> &students)
{
    // One row for each possible student, 17 columns for B to R. Rows not listed stay empty
    // QVariants and are written too, over any earlier student.
    Worksheet cls = wb.sheets(classSheetName(classNumber));
    CellTable rows(MaxStudents, CellRow(17));
    for (int n : students) {
        // Student n sits at index n − 1, which is sheet row n + 2, so student 1 lands on row 3.
        CellRow &row = rows[n - 1];
        row[0] = 1000 + n;
        row[1] = classNumber;
        row[2] = QStringLiteral("学生%1").arg(n);
        // The marks stay within 40 to 100; for example, student 1's first subject gets 7 % 61 + 40
        // = 47.
        for (int s = 0; s < 6; ++s)
            row[5 + s] = (n * 7 + s * 13) % 61 + 40;
    }
    // B:R except the formulas of E and F: B:D, then G:R.
    CellTable names, marks;
    // Indices 0 to 2 are columns B to D, and indices 5 to 16 are G to R; E and F are skipped so
    // their formulas stay.
    for (const CellRow &row : rows) {
        names << row.mid(0, 3);
        marks << row.mid(5, 12);
    }
    cls.range(QStringLiteral("B3:D74")).setValues(names);
    cls.range(QStringLiteral("G3:R74")).setValues(marks);
}

uno::Reference<css::beans::XPropertySet> pageStyleOf(Workbook &wb, const Worksheet &sheet)
{
    rtl::OUString name;
    // The sheet only names its page style, so the style is looked up by that name in the
    // document's PageStyles family.
    uno::Reference<css::beans::XPropertySet>(sheet.impl()->sheet, uno::UNO_QUERY_THROW)->getPropertyValue("PageStyle") >>= name;
    uno::Reference<css::style::XStyleFamiliesSupplier> families(wb.impl()->document, uno::UNO_QUERY_THROW);
    uno::Reference<css::container::XNameAccess> styles(families->getStyleFamilies()->getByName("PageStyles"),
                                                       uno::UNO_QUERY_THROW);
    return uno::Reference<css::beans::XPropertySet>(styles->getByName(name), uno::UNO_QUERY_THROW);
}

template <class T>
T property(const uno::Reference<css::beans::XPropertySet> &props, const char *name)
{
    // If the Any does not hold a T, extraction leaves value at T{}, so a wrong type shows up as
    // false or 0.
    T value{};
    props->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= value;
    return value;
}

class Printing : public test::WorkbookTest {
protected:
    void TearDown() override
    {
        // Clears wb, which some tests set, before the base teardown runs.
        wb.reset();
        WorkbookTest::TearDown();
    }
    QString pdfBeside(const QString &name) const { return QFileInfo(path()).dir().filePath(name); }
    // Exports the report sheet beside the workbook under the given name and keeps a preview of it.
    QString exportCards(const QString &name)
    {
        const QString pdf = pdfBeside(name);
        exportSheetPdf(workbook(), workbook().sheets(ReportSheet), pdf);
        keepPreview(pdf, name);
        return pdf;
    }
    platform::MessageScript script;
};

// ---- opening a fresh workbook ----

TEST_F(Printing, FreshWorkbookOpensOnTheGuideAndEverySheetAtItsTopLeft)
{
    Workbook &book = workbook();
    // Selecting a far cell and scrolling give showFirstViews something to reset.
    book.sheets(FirstClassSheet).range(QStringLiteral("K50")).select();  // as if the teacher had looked around
    book.setScrollRow(40);
    showFirstViews(book);
    EXPECT_EQ(book.activeSheet().name(), MainSheet);
    EXPECT_EQ(book.activeCell().address(), QStringLiteral("A1"));
    // Reads the text of A4, the second cell of A3:A8.
    const QString guide = book.sheets(MainSheet).range(QStringLiteral("A3:A8")).values()[1][0].toString();
    EXPECT_TRUE(guide.contains(QStringLiteral("“工具”→“设置”"))) << guide.toStdString();
    EXPECT_FALSE(book.sheets(MainSheet).range(GenerationMarkCell).text().isEmpty());

    const std::pair<QString, QString> expected[] = {
        {DataSheet, QStringLiteral("B3")},      {RankingSheet, QStringLiteral("A4")}, {FirstClassSheet, QStringLiteral("B3")},
        {RatesSheet, QStringLiteral("A3")},     {CommentSheet, QStringLiteral("D2")}, {ReportSheet, QStringLiteral("B1")},
    };
    for (const auto &[sheet, cell] : expected) {
        book.sheets(sheet).select();
        EXPECT_EQ(book.activeCell().address(), cell) << sheet.toStdString();
        // The current controller's pane belongs to the sheet just selected; its first visible row
        // and column must both be 0.
        uno::Reference<css::sheet::XViewPane> pane(book.impl()->model->getCurrentController(), uno::UNO_QUERY_THROW);
        EXPECT_EQ(pane->getFirstVisibleRow(), 0) << sheet.toStdString();
        EXPECT_EQ(pane->getFirstVisibleColumn(), 0) << sheet.toStdString();
    }
}

TEST_F(Printing, DataSheetHeadersFollowTheSubjectNamesOfTheSettings)
{
    Worksheet main = workbook().sheets(MainSheet);
    // Subject names in A29 to A40 become the data-sheet headers in G to R. A29 renamed to 国语 shows
    // in G2, and A40 cleared leaves R2 empty, which is index 12 of F2:S2.
    main.range(QStringLiteral("a29")).setValue(QStringLiteral("国语"));
    main.range(QStringLiteral("a40")).setValue(QString());
    reload();
    const CellRow headers = workbook().sheets(DataSheet).range(QStringLiteral("F2:S2")).values()[0];
    EXPECT_EQ(headers[0], QVariant(QStringLiteral("总分")));
    EXPECT_EQ(headers[1], QVariant(QStringLiteral("国语")));
    EXPECT_EQ(headers[2], QVariant(QStringLiteral("数学")));
    EXPECT_FALSE(headers[12].isValid()) << "an empty subject name shows " << headers[12].toString().toStdString();
    EXPECT_EQ(headers[13], QVariant(QStringLiteral("备注")));
}

TEST_F(Printing, SheetsPrintInTheInstalledSongFace)
{
    typeStudents(workbook(), 1, {1, 2});
    const QString pdf = pdfBeside(QStringLiteral("class.pdf"));
    exportSheetPdf(workbook(), workbook().sheets(FirstClassSheet), pdf);
    const QByteArray bytes = fileBytes(pdf);
    // The PDF bytes must name the embedded serif CJK face and not the sans one.
    EXPECT_TRUE(bytes.contains("NotoSerifCJK")) << "no Song face embedded";
    EXPECT_FALSE(bytes.contains("NotoSansCJK")) << "a sans face stands in for 宋体";
}

// ---- class sheets ----

TEST_F(Printing, ClassSheetsPrintLandscapeOnePageWideWithHeadersOnEveryPageAndTheSummaryApart)
{
    // The added class sheet must carry the same print layout as 1班, read after a reload.
    test::addClassSheet(workbook(), 2);  // a generated class carries the layout of "1班"
    reload();
    for (const QString &name : {FirstClassSheet, QStringLiteral("2班")}) {
        SCOPED_TRACE(name.toStdString());
        Worksheet sheet = workbook().sheets(name);
        // Rows 1 to 94 print, rows 1 and 2 repeat on every page, and the single break at 76 keeps
        // the summary rows apart from the students.
        EXPECT_EQ(printArea(sheet), QStringLiteral("A1:S94"));
        EXPECT_EQ(printTitleRows(sheet), QStringLiteral("1:2"));
        EXPECT_EQ(rowBreaks(sheet), QList<int>{76});
        const auto style = pageStyleOf(workbook(), sheet);
        EXPECT_TRUE(property<bool>(style, "IsLandscape"));
        // Landscape pages, scaled to one page wide.
        EXPECT_EQ(property<sal_Int16>(style, "ScaleToPagesX"), 1);
    }
    // Fills every row of the class, so the students alone need more than one page.
    typeStudents(workbook(), 1, [] {
        QList<int> all;
        for (int n = 1; n <= MaxStudents; ++n)
            all << n;
        return all;
    }());
    const QString pdf = pdfBeside(QStringLiteral("class-sheet.pdf"));
    exportSheetPdf(workbook(), workbook().sheets(FirstClassSheet), pdf);
    keepPreview(pdf, QStringLiteral("class-sheet.pdf"));
    EXPECT_GE(pdfPageCount(pdf), 3) << "students and the summary on pages of their own";
}

// ---- report cards ----

struct CardCase {
    // Each case gives the students typed, the expected print area, the cards that must be hidden,
    // the page breaks and the number of PDF pages.
    const char *what;
    QList<int> students;
    QString printArea;
    QList<int> hiddenCards;
    QList<int> breaks;
    int pages;
};

TEST_F(Printing, ReportCardsPrintOneCardPerStudentFourToAPage)
{
    QList<int> wholeClass, wholeClassBreaks;
    // With four cards to a page, breaks go before cards 5, 9, 13 and so on: n > 4 and n % 4 == 1.
    for (int n = 1; n <= MaxStudents; ++n) {
        wholeClass << n;
        if (n > 4 && n % 4 == 1)
            wholeClassBreaks << reportCardFirstRow(n);
    }
    // The print area grows by 10 rows per card up to the last present student, for example 11 →
    // B1:M110. In "rows left empty", the visible cards 1, 2, 5 and 9 fill page one, and the break
    // at 91, card 10's first row, starts page two.
    const CardCase cases[] = {
        {"a class of four", {1, 2, 3, 4}, QStringLiteral("B1:M40"), {}, {}, 1},
        {"rows left empty", {1, 2, 5, 9, 10, 11}, QStringLiteral("B1:M110"), {3, 4, 6, 7, 8}, {91}, 2},
        {"no first student", {2}, QStringLiteral("B1:M20"), {1}, {}, 1},
        {"a full class", wholeClass, QStringLiteral("B1:M720"), {}, wholeClassBreaks, 18},
    };
    for (const CardCase &c : cases) {
        SCOPED_TRACE(c.what);
        typeStudents(workbook(), 1, c.students);
        // Fitting the range returns the students present, in order.
        EXPECT_EQ(Fit_Report_Card_Print_Range(workbook(), 1), c.students);
        Worksheet cards = workbook().sheets(ReportSheet);
        EXPECT_EQ(printArea(cards), c.printArea);
        EXPECT_EQ(rowBreaks(cards), c.breaks);
        // Checks the first and last row of each card up to the last student, hidden exactly for
        // absent ones.
        for (int n = 1; n <= c.students.last(); ++n) {
            const bool hidden = c.hiddenCards.contains(n);
            EXPECT_EQ(rowHidden(cards, reportCardFirstRow(n)), hidden) << "card " << n;
            EXPECT_EQ(rowHidden(cards, reportCardLastRow(n)), hidden) << "card " << n;
        }
        EXPECT_EQ(pdfPageCount(exportCards(QStringLiteral("cards-%1.pdf").arg(c.students.size()))), c.pages);
    }
}

TEST_F(Printing, AStudentWithOnlyANumberOrOnlyANameGetsACard)
{
    Worksheet cls = workbook().sheets(FirstClassSheet);
    // Row 1 has only a number, row 2 only a class, and row 3 only a name; a class alone does not
    // make a student present.
    cls.range(QStringLiteral("B3:D5")).setValues({{1001, 1, QVariant()}, {QVariant(), 1, QVariant()}, {QVariant(), 1, QStringLiteral("王五")}});
    EXPECT_EQ(presentStudents(workbook(), 1), (QList<int>{1, 3}));
    // The card shows what there is: the number alone, or the name alone.
    const CellTable card1 = workbook().sheets(ReportSheet).range(QStringLiteral("B2:F2")).values();
    // Card 1 shows the 学号 label with 1001 beside it.
    EXPECT_EQ(card1[0][0], QVariant(QStringLiteral("学号")));
    EXPECT_EQ(card1[0][1], QVariant(1001.0));
    // Card 2's first cell is empty, and card 3's name cell F22 holds the name typed in row 3.
    EXPECT_FALSE(workbook().sheets(ReportSheet).range(QStringLiteral("B12")).value().isValid()) << "card 2 is empty";
    EXPECT_EQ(workbook().sheets(ReportSheet).range(QStringLiteral("F22")).value(), QVariant(QStringLiteral("王五")));
}

TEST_F(Printing, TheReportCardSetupFitsThePrintRangeToTheChosenClassAndSavesIt)
{
    test::addClassSheet(workbook(), 3);
    typeStudents(workbook(), 1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    typeStudents(workbook(), 3, {1, 2, 3});
    // The setup picks class 3, which has 3 students, so the saved range is B1:M30 with no break;
    // class 1's 9 students play no part.
    ASSERT_TRUE(Set_Up_Report_Cards(workbook(), QStringLiteral("3"), QStringLiteral("王老师"), nullptr));
    // What the setup saved, read from a copy of the file.
    QTemporaryDir dir;
    // The file is read from a copy, opened beside the workbook still in use.
    const QString copy = dir.filePath(QStringLiteral("saved.xls"));
    ASSERT_TRUE(QFile::copy(path(), copy));
    Workbook saved = app().open(copy);
    EXPECT_EQ(printArea(saved.sheets(ReportSheet)), QStringLiteral("B1:M30"));
    EXPECT_EQ(rowBreaks(saved.sheets(ReportSheet)), QList<int>{});
    saved.close();
}

// ---- PDF export ----

TEST_F(Printing, ExportWritesTheShownClassCardsBesideTheWorkbookAndKeepsItSaved)
{
    typeStudents(workbook(), 1, {1, 2, 3, 4});
    // The "/" in the exam name becomes "_" in the PDF file name.
    workbook().sheets(MainSheet).range(ExamCell).setValue(QStringLiteral("2025/26 期末考试"));
    // Saved first, so the later saved() check shows the export itself changed nothing.
    workbook().save();
    const ReportCardPdf pdf = Export_Report_Cards_Pdf(workbook());
    ASSERT_TRUE(pdf.refusal.isEmpty()) << pdf.refusal.toStdString();
    EXPECT_EQ(pdf.path, pdfBeside(QStringLiteral("成绩单-1班-2025_26 期末考试.pdf")));
    EXPECT_EQ(pdf.cards, 4);
    EXPECT_EQ(pdfPageCount(pdf.path), 1);
    keepPreview(pdf.path, QStringLiteral("export-class-of-four.pdf"));
    EXPECT_TRUE(workbook().saved()) << "quitting would ask about a change the teacher did not make";
}

TEST_F(Printing, ExportRefusesAnEmptyClassAndSaysWhenTheFileCannotBeWritten)
{
    // The menu command takes no workbook, so wb is set to the fixture's workbook before it runs.
    wb.emplace(workbook());
    const ReportCardPdf empty = Export_Report_Cards_Pdf(workbook());
    // Class 1 has no students yet: no path, a refusal naming 1班, and no PDF in the folder.
    EXPECT_TRUE(empty.path.isEmpty());
    EXPECT_TRUE(empty.refusal.contains(QStringLiteral("1班"))) << empty.refusal.toStdString();
    EXPECT_TRUE(QDir(QFileInfo(path()).dir()).entryList({QStringLiteral("*.pdf")}).isEmpty());

    // Through the menu command: the refusal is shown, nothing is opened.
    platform::ShellOpenRecorder recorder;
    // The recorder captures opening requests, so it shows the command opened nothing after
    // refusing.
    Export_Report_Cards_Pdf_Command(nullptr);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, empty.refusal);
    EXPECT_TRUE(recorder.opened().isEmpty());

    // A folder standing where the file goes: the write fails with a message naming the file.
    typeStudents(workbook(), 1, {1});
    // A folder with the PDF's own name stands where the file should go, so writing it fails.
    const QString target = pdfBeside(reportCardPdfName(1, DefaultExam));
    ASSERT_TRUE(QDir().mkpath(target));
    script.clear();
    Export_Report_Cards_Pdf_Command(nullptr);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(target)) << script.messages()[0].text.toStdString();
    EXPECT_TRUE(recorder.opened().isEmpty());
}

TEST_F(Printing, ExportCommandOpensThePdfOrSaysWhereItIs)
{
    wb.emplace(workbook());
    typeStudents(workbook(), 1, {1, 2});
    const QString expected = pdfBeside(reportCardPdfName(1, DefaultExam));
    {
        platform::ShellOpenRecorder recorder;
        Export_Report_Cards_Pdf_Command(nullptr);
        // Without a message, the command asks the shell to open exactly the expected file, which
        // exists.
        EXPECT_EQ(recorder.opened(), QStringList{expected});
        EXPECT_TRUE(script.messages().isEmpty());
        EXPECT_TRUE(QFile::exists(expected));
    }
    // Built with true, the recorder fails the open, and the command then shows a message giving
    // the file's path.
    platform::ShellOpenRecorder noViewer(true);
    Export_Report_Cards_Pdf_Command(nullptr);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(expected)) << script.messages()[0].text.toStdString();
}

TEST(ReportCardPdfName, KeepsTheExamReadableAndTheNameSafe)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("期中考试"), QStringLiteral("成绩单-3班-期中考试.pdf")},
        {QStringLiteral("2025/26 期末"), QStringLiteral("成绩单-3班-2025_26 期末.pdf")},
        {QStringLiteral("a\\b:c*d?e\"f<g>h|i"), QStringLiteral("成绩单-3班-a_b_c_d_e_f_g_h_i.pdf")},
        {QStringLiteral("  ..隐藏.  "), QStringLiteral("成绩单-3班-隐藏.pdf")},
        {QStringLiteral("第一\n第二\t考"), QStringLiteral("成绩单-3班-第一 第二 考.pdf")},
        {QString(), QStringLiteral("成绩单-3班-考试.pdf")},
        {QStringLiteral("../../etc"), QStringLiteral("成绩单-3班-_.._etc.pdf")},
        {QString(80, u'长'), QStringLiteral("成绩单-3班-%1.pdf").arg(QString(60, u'长'))},
    };
    for (const auto &[exam, name] : cases)
        EXPECT_EQ(reportCardPdfName(3, exam), name) << exam.toStdString();
}

// ---- the rates chart ----

TEST(CountAxis, StepsAreWholePeople)
{
    // The step is 1 up to 10, 2 up to 20, 5 up to 50, and 10 above that.
    const std::pair<double, int> cases[] = {{0, 1}, {3, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 5}, {50, 5}, {51, 10}, {72, 10}};
    for (const auto &[largest, step] : cases)
        EXPECT_EQ(countAxisStep(largest), step) << largest;
}

TEST_F(Printing, RatesChartCountsWholePeopleAfterAnAnalysis)
{
    // Three students in class 1, analysed for 语文, give the rates sheet its chart.
    typeStudents(workbook(), 1, {1, 2, 3});
    Write_Paper_Statistics(workbook(), QStringLiteral("1"), QStringLiteral("语文"));
    Worksheet rates = workbook().sheets(RatesSheet);
    uno::Reference<css::table::XTableChartsSupplier> supplier(rates.impl()->sheet, uno::UNO_QUERY_THROW);
    uno::Reference<css::container::XIndexAccess> charts(supplier->getCharts(), uno::UNO_QUERY_THROW);
    ASSERT_EQ(charts->getCount(), 1);
    uno::Reference<css::document::XEmbeddedObjectSupplier> embedded(charts->getByIndex(0), uno::UNO_QUERY_THROW);
    uno::Reference<css::chart::XChartDocument> chart(embedded->getEmbeddedObject(), uno::UNO_QUERY_THROW);
    uno::Reference<css::chart::XAxisYSupplier> axes(chart->getDiagram(), uno::UNO_QUERY_THROW);
    uno::Reference<css::beans::XPropertySet> axis(axes->getYAxis(), uno::UNO_QUERY_THROW);
    // The axis has a fixed step of 1 from 0, so the ticks fall on whole people.
    EXPECT_FALSE(property<bool>(axis, "AutoStepMain"));
    EXPECT_EQ(property<double>(axis, "StepMain"), 1.0);
    EXPECT_EQ(property<double>(axis, "Min"), 0.0);
    EXPECT_EQ(property<double>(axis, "Max"), 2.0);  // one student in each of three bands, and a step of room
    const QString pdf = pdfBeside(QStringLiteral("rates.pdf"));
    exportSheetPdf(workbook(), rates, pdf);
    keepPreview(pdf, QStringLiteral("rates.pdf"));
}

// ---- the Song face in our Calc profile ----

TEST(SongFaceReplacement, IsAddedOnceToAFreshOrAnExistingProfileKeepingItsSettings)
{
    QTemporaryDir fresh;
    // A fresh profile folder gets a new registrymodifications.xcu with the replacement switched on
    // and both Song names mapped to the installed face.
    ASSERT_TRUE(addSongFaceReplacement(fresh.path()));
    const QString file = fresh.filePath(QStringLiteral("user/registrymodifications.xcu"));
    QByteArray text = fileBytes(file);
    EXPECT_TRUE(text.contains("<prop oor:name=\"Replacement\" oor:op=\"fuse\"><value>true</value></prop>"));
    for (const QString &face : {SongFaceName, SongFaceLatinName})
        EXPECT_TRUE(text.contains(QStringLiteral("<value>%1</value>").arg(face).toUtf8())) << face.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<value>%1</value>").arg(InstalledSongFace).toUtf8()));

    // Again: nothing doubles.
    ASSERT_TRUE(addSongFaceReplacement(fresh.path()));
    // A second call leaves the file byte for byte as it was.
    EXPECT_EQ(fileBytes(file), text);

    // A profile Calc has written before keeps its own settings.
    QTemporaryDir used;
    QDir().mkpath(used.filePath(QStringLiteral("user")));
    // The profile's existing setting must remain after the replacement entries are added, and the
    // file must still end with its closing </oor:items>.
    const QByteArray own = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">\n"
                           "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"ShowTipOfTheDay\" oor:op=\"fuse\"><value>false</value></prop></item>\n"
                           "</oor:items>\n";
    QFile out(used.filePath(QStringLiteral("user/registrymodifications.xcu")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(own);
    out.close();
    // The replacement is added to a file that Calc has written before.
    ASSERT_TRUE(addSongFaceReplacement(used.path()));
    text = fileBytes(out.fileName());
    EXPECT_TRUE(text.contains("ShowTipOfTheDay"));
    EXPECT_TRUE(text.contains("QuorvaneSong0"));
    EXPECT_TRUE(text.trimmed().endsWith("</oor:items>"));
}

}  // namespace
}  // namespace quorvane
