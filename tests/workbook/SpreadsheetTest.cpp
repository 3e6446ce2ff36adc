// The spreadsheet operations against a real headless LibreOffice Calc.

#include "Layout.h"
#include "SofficeFixture.h"
#include "UnoSession.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XViewPane.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <signal.h>

using namespace quorvane;
using namespace quorvane::layout;
using quorvane::test::WorkbookTest;

namespace {
const QString D = QStringLiteral("数据");
}

using Spreadsheet = WorkbookTest;

TEST_F(Spreadsheet, TemplateHasTheSheetsInOrderAndSettings)
{
    Workbook &wb = workbook();
    QStringList expected;
    for (const auto &name : TemplateSheetOrder)
        expected << name;
    EXPECT_EQ(wb.sheetNames(), expected);
    EXPECT_EQ(wb.sheets(4).name(), FirstClassSheet);
    Worksheet main = wb.sheets(MainSheet);
    EXPECT_EQ(main.range(ClassCountCell).value(), QVariant(1.0));
    EXPECT_EQ(main.range(SchoolCell).value(), QVariant(DefaultSchool));
    EXPECT_EQ(main.range("A29").value(), QVariant(QStringLiteral("语文")));
    EXPECT_EQ(main.range("D35").value(), QVariant(0.0));
    EXPECT_EQ(wb.sheets(FirstClassSheet).range("G2").value(), QVariant(QStringLiteral("语文")));
    EXPECT_EQ(wb.sheets(FirstClassSheet).range("C74").value(), QVariant(1.0));
    EXPECT_TRUE(wb.sheets(DataSheet).isProtected());
    EXPECT_TRUE(wb.sheets(CommentSheet).isProtected());
}

TEST_F(Spreadsheet, MissingSheetNamesTheSheet)
{
    try {
        workbook().sheets(QStringLiteral("3班"));
        FAIL() << "no error";
    } catch (const SpreadsheetError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("3班"))) << e.what();
    }
    EXPECT_THROW(workbook().sheets(99), SpreadsheetError);
}

TEST_F(Spreadsheet, CopyBeforeFourthSheetIsNamedWithTwoAndLinesUp)
{
    Workbook &wb = workbook();
    for (int k = 2; k <= 3; ++k) {
        wb.sheets(FirstClassSheet).copyBefore(wb.sheets(ClassSheetInsertPosition));
        Worksheet copy = wb.sheets(QStringLiteral("1班 (2)"));
        EXPECT_EQ(copy.position(), 4);
        copy.setName(classSheetName(k));
    }
    EXPECT_EQ(wb.sheets(4).name(), QStringLiteral("3班"));
    EXPECT_EQ(wb.sheets(5).name(), QStringLiteral("2班"));
    EXPECT_EQ(wb.sheets(6).name(), FirstClassSheet);
    // An unrenamed copy already there: the next one is "(3)", and renaming onto
    // an existing name is refused.
    wb.sheets(FirstClassSheet).copyBefore(wb.sheets(4));
    wb.sheets(FirstClassSheet).copyBefore(wb.sheets(4));
    EXPECT_TRUE(wb.hasSheet(QStringLiteral("1班 (3)")));
    EXPECT_THROW(wb.sheets(QStringLiteral("1班 (3)")).setName(QStringLiteral("2班")), SpreadsheetError);
}

TEST_F(Spreadsheet, SelectionActiveSheetAndActiveCellFollowTheView)
{
    Workbook &wb = workbook();
    wb.sheets(FirstClassSheet).select();
    EXPECT_EQ(wb.activeSheet().name(), FirstClassSheet);
    wb.activeSheet().range("A3:A74").select();
    EXPECT_EQ(wb.selection().address(), "A3:A74");
    EXPECT_EQ(wb.activeCell().address(), "A3");
    wb.sheets(RankingSheet).range("a4").select();  // selecting on another sheet activates it
    EXPECT_EQ(wb.activeSheet().name(), RankingSheet);
    EXPECT_EQ(wb.activeCell().address(), "A4");
    wb.setScrollRow(1);
    wb.setScrollColumn(1);
    wb.scrollWorkbookTabs(1);
}

TEST_F(Spreadsheet, ReplaceActsOnFormulaTextPartOrWhole)
{
    Worksheet sheet = workbook().sheets(FirstClassSheet);
    // C3:C74 holds the class number 1: every "1" becomes "12".
    EXPECT_EQ(sheet.range(ClassNumberRange).replace("1", "12"), 72);
    EXPECT_EQ(sheet.range("C3").value(), QVariant(12.0));
    EXPECT_EQ(sheet.range("C74").value(), QVariant(12.0));

    Worksheet report = workbook().sheets(ReportSheet);
    report.columns("B:M").clearContents();  // only the three cells below name a class
    report.range("B2:B4").setFormulas({{QStringLiteral("=$'1班'.D3")}, {QStringLiteral("=\"11班\"")},
                                       {QStringLiteral("=\"X1班Y\"")}});
    EXPECT_EQ(report.columns("B:M").replace(QStringLiteral("1班"), QStringLiteral("3班")), 3);
    EXPECT_TRUE(report.range("B2").formula().contains(QStringLiteral("3班")));
    EXPECT_EQ(report.range("B3").value(), QVariant(QStringLiteral("13班")));
    // Whole-cell matching leaves cells that only contain the text alone.
    report.range("C2:C3").setValues({{QStringLiteral("ab")}, {QStringLiteral("abc")}});
    report.columns("C").replace("ab", "xy", Range::Whole);
    EXPECT_EQ(report.range("C2").value(), QVariant(QStringLiteral("xy")));
    EXPECT_EQ(report.range("C3").value(), QVariant(QStringLiteral("abc")));
    // Case: matching ignores case unless asked.
    report.range("D2").setValue(QStringLiteral("Abc"));
    report.columns("D").replace("abc", "no", Range::Part, true);
    EXPECT_EQ(report.range("D2").value(), QVariant(QStringLiteral("Abc")));
    report.columns("D").replace("abc", "yes");
    EXPECT_EQ(report.range("D2").value(), QVariant(QStringLiteral("yes")));
}

TEST_F(Spreadsheet, PasteLinkLinksEveryCellAndFollowsTypedMarks)
{
    Workbook &wb = workbook();
    wb.sheets(FirstClassSheet).copyBefore(wb.sheets(4));
    wb.sheets(QStringLiteral("1班 (2)")).setName(QStringLiteral("3班"));
    Worksheet data = wb.sheets(DataSheet);
    data.select();
    data.unprotect();
    wb.sheets(QStringLiteral("3班")).select();
    wb.activeSheet().range(ClassMarksRange).select();
    wb.selection().copy();
    data.select();
    data.range(blockLinkCell(3)).select();
    wb.activeSheet().pasteLink();
    data.protect();

    Worksheet cls = wb.sheets(QStringLiteral("3班"));
    cls.range("D10").setValue(QStringLiteral("张三"));
    cls.range("S74").setValue(QStringLiteral("99"));
    EXPECT_EQ(data.range("D154").value(), QVariant(QStringLiteral("张三")));
    EXPECT_EQ(data.range("S218").value(), QVariant(99.0));
    EXPECT_FALSE(data.range("G154").value().isValid());  // an empty mark links as empty, not 0
    EXPECT_TRUE(data.range("B147").formula().contains(QStringLiteral("3班")));
    EXPECT_TRUE(data.range("T147").formula().isEmpty());   // 18 columns, no more
    EXPECT_TRUE(data.range("B219").formula().isEmpty());   // 72 rows, no more
    EXPECT_EQ(data.range("B75").formula(), QString());     // block 2 untouched
}

TEST_F(Spreadsheet, FormulaR1C1AndAutoFillShowTheClassBlock)
{
    Workbook &wb = workbook();
    Worksheet data = wb.sheets(DataSheet);
    data.unprotect();
    data.range("A146").setValue(146);
    data.range("A75").setValue(75);
    data.protect();
    Worksheet cls = wb.sheets(FirstClassSheet);
    cls.select();
    cls.range("A3").select();
    wb.activeCell().setFormulaR1C1(classLinkFormula(2));
    EXPECT_EQ(cls.range("A3").formulaR1C1(), classLinkFormula(2));
    wb.activeCell().autoFill(cls.range(ClassGradeRankRange));
    EXPECT_EQ(cls.range("A3").value(), QVariant(75.0));
    EXPECT_EQ(cls.range("A74").value(), QVariant(146.0));
    EXPECT_EQ(cls.range("A74").formulaR1C1(), classLinkFormula(2));
    EXPECT_THROW(cls.range("A4").autoFill(cls.range("A3:A74")), SpreadsheetError);
}

TEST_F(Spreadsheet, ProtectionWithAndWithoutPassword)
{
    Worksheet comments = workbook().sheets(CommentSheet);
    EXPECT_THROW(comments.unprotect(QStringLiteral("wrong")), SpreadsheetError);
    EXPECT_TRUE(comments.isProtected());
    // Unlocked cells take values while protected; locked cells refuse with a message.
    comments.range(CommentTeacherCell).setValue(QStringLiteral("王老师"));
    comments.range("AM2").setValue(QStringLiteral("该生学习认真。"));
    comments.range("D2").setValue(QStringLiteral("优"));
    EXPECT_EQ(comments.range("E2").value(), QVariant(QStringLiteral("王老师")));
    try {
        comments.range("A2").setValue(QStringLiteral("x"));
        FAIL() << "locked cell accepted a value";
    } catch (const SpreadsheetError &e) {
        EXPECT_TRUE(e.message().contains(CommentSheet)) << e.what();
    }
    comments.unprotect(quorvane::test::TestWorksheetPassword);
    EXPECT_FALSE(comments.isProtected());
    comments.range("A2").setValue(QStringLiteral("x"));
    comments.protect(quorvane::test::TestWorksheetPassword);

    Worksheet data = workbook().sheets(DataSheet);
    EXPECT_THROW(data.range("B3").clearContents(), SpreadsheetError);
    data.unprotect();
    data.range("B4:S1082").clearContents();
    data.protect();
    EXPECT_TRUE(data.isProtected());
}

TEST_F(Spreadsheet, TextThatReadsAsANumberIsANumberOtherTextStaysText)
{
    Worksheet main = workbook().sheets(MainSheet);
    main.range("d29").setValue(QStringLiteral("100"));
    EXPECT_EQ(main.range("D29").value(), QVariant(100.0));
    main.range(ClassCountCell).setValue(QStringLiteral("5"));
    EXPECT_EQ(main.range("H24").value2(), QVariant(5.0));
    main.range(SchoolCell).setValue(QStringLiteral("=1+1"));
    EXPECT_EQ(main.range(SchoolCell).value(), QVariant(QStringLiteral("=1+1")));
    EXPECT_EQ(main.range(SchoolCell).text(), QStringLiteral("=1+1")) << "shown as a formula's result";
    EXPECT_EQ(main.range(SchoolCell).formula(), QStringLiteral("=1+1"));  // a text cell's formula is its text
    main.range(ExamCell).setValue(QStringLiteral("          "));
    EXPECT_EQ(main.range(ExamCell).value(), QVariant(QStringLiteral("          ")));
    main.range("a30").setValue(QString());
    EXPECT_FALSE(main.range("A30").value().isValid());
    main.range("A31:B32").setValues({{QStringLiteral("7"), QStringLiteral("=SUM(1)")}, {QVariant(), 2.5}});
    const CellTable read = main.range("A31:B32").values();
    EXPECT_EQ(read[0][0], QVariant(7.0));
    EXPECT_EQ(read[0][1], QVariant(QStringLiteral("=SUM(1)")));
    EXPECT_FALSE(read[1][0].isValid());
    EXPECT_EQ(read[1][1], QVariant(2.5));
}

// A 学号 of 16 or more digits typed as a number reads back as its digits
// from the saved .xls, as every reader of the class sheets takes it.
TEST_F(Spreadsheet, WholeNumbersReadAsTheirDigitsNeverInENotation)
{
    const std::pair<double, QString> cases[] = {
        {1e15, "1000000000000000"},
        {1234567890123456.0, "1234567890123456"},
        {-2345678901234567.0, "-2345678901234567"},
        {4503599627370497.0, "4503599627370497"},
        {123456789012345678.0, "123456789012345680"},  // all the double holds of 18 digits
        {999999999999999.0, "999999999999999"},
        {87.5, "87.5"},
    };
    CellTable column;
    for (const auto &c : cases)
        column << CellRow{c.first};
    const QString range = QStringLiteral("B3:B%1").arg(2 + int(std::size(cases)));
    workbook().sheets(FirstClassSheet).range(range).setValues(column);
    reload();
    const CellTable read = workbook().sheets(FirstClassSheet).range(range).values();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(cellText(read[i][0]), cases[i].second) << i;
}

TEST_F(Spreadsheet, SaveAndReloadKeepsFormulasProtectionAndXlsFormat)
{
    Workbook &wb = workbook();
    wb.sheets(FirstClassSheet).range("G3").setValue(QStringLiteral("88"));
    wb.sheets(FirstClassSheet).range("D3").setValue(QStringLiteral("=不是公式"));
    reload();
    Workbook &again = workbook();
    EXPECT_EQ(again.sheets(FirstClassSheet).range("G3").value(), QVariant(88.0));
    EXPECT_EQ(again.sheets(FirstClassSheet).range("D3").value(), QVariant(QStringLiteral("=不是公式")));
    EXPECT_EQ(again.sheets(DataSheet).range("G3").value(), QVariant(88.0));
    EXPECT_EQ(again.sheets(FirstClassSheet).range("A3").formulaR1C1(), QStringLiteral("=数据!RC"));
    EXPECT_TRUE(again.sheets(DataSheet).isProtected());
    EXPECT_THROW(again.sheets(CommentSheet).unprotect(QStringLiteral("x")), SpreadsheetError);
    again.sheets(CommentSheet).unprotect(quorvane::test::TestWorksheetPassword);
    EXPECT_EQ(again.sheetNames().size(), int(TemplateSheetOrder.size()));

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(4), QByteArray("\xD0\xCF\x11\xE0", 4));  // OLE2 compound file: .xls
}

TEST_F(Spreadsheet, DeleteSelectedSheet)
{
    Workbook &wb = workbook();
    wb.sheets(FirstClassSheet).copyBefore(wb.sheets(4));
    wb.sheets(QStringLiteral("1班 (2)")).setName(QStringLiteral("2班"));
    wb.sheets(QStringLiteral("2班")).select();
    wb.deleteSelectedSheets();
    EXPECT_FALSE(wb.hasSheet(QStringLiteral("2班")));
    EXPECT_TRUE(wb.hasSheet(FirstClassSheet));
}

TEST_F(Spreadsheet, ScreenUpdatingIsRestoredWhenAHandlerFails)
{
    try {
        ScreenUpdatingRestorer restore(&app());
        app().setScreenUpdating(false);
        EXPECT_FALSE(app().screenUpdating());
        workbook().sheets(FirstClassSheet).select();  // works while locked
        EXPECT_EQ(workbook().activeSheet().name(), FirstClassSheet);
        workbook().sheets(QStringLiteral("9班"));
    } catch (const SpreadsheetError &) {
    }
    EXPECT_TRUE(app().screenUpdating());
}

// A command holds Calc's repaint and calculation while it works. The hold
// changes nothing but the view: the same work saved with and without it
// reads back the same, calculation is back on afterwards (in the saved file
// too), an unchanged workbook stays unchanged, and a failure inside the hold
// lets go of the screen.
TEST_F(Spreadsheet, ScreenHoldChangesOnlyTheViewAndLetsGoOnEveryWayOut)
{
    const auto work = [](Workbook &book) {
        book.sheets(FirstClassSheet).range("G3:H4").setValues({{90, 80}, {70, 60}});
        book.sheets(DataSheet).unprotect();
        book.sheets(DataSheet).range("B5").setValue(QStringLiteral("=1班!G3+1"));
        book.sheets(DataSheet).protect();
        book.save();
    };
    Workbook &wb = workbook();
    {
        ScreenHold hold(wb);
        EXPECT_FALSE(app().screenUpdating());
    }
    EXPECT_TRUE(app().screenUpdating());
    EXPECT_TRUE(wb.saved());
    {
        ScreenHold hold(wb, ScreenHold::HoldCalculation);
        work(wb);
    }
    EXPECT_TRUE(wb.saved());

    EXPECT_THROW(
        {
            ScreenHold hold(wb, ScreenHold::HoldCalculation);
            wb.sheets(FirstClassSheet).range("G5").setValue(55);
            wb.sheets(QStringLiteral("9班"));
        },
        SpreadsheetError);
    EXPECT_TRUE(app().screenUpdating());
    EXPECT_EQ(wb.sheets(DataSheet).range("G5").value(), QVariant(55.0));  // calculating again

    QTemporaryDir other;
    const QString plainPath = other.filePath(QStringLiteral("plain.xls"));
    ASSERT_TRUE(QFile::copy(quorvane::test::SofficeEnvironment::templatePath(), plainPath));
    Workbook plain = app().open(plainPath);
    work(plain);
    plain.sheets(FirstClassSheet).range("G5").setValue(55);
    plain.save();
    plain.close();
    plain = app().open(plainPath);

    reload();
    for (const QString &sheet : {DataSheet, FirstClassSheet, RankingSheet})
        EXPECT_EQ(workbook().sheets(sheet).range("A1:S80").values(), plain.sheets(sheet).range("A1:S80").values())
            << sheet.toStdString();
    workbook().sheets(FirstClassSheet).range("G6").setValue(44);
    EXPECT_EQ(workbook().sheets(DataSheet).range("G6").value(), QVariant(44.0));
    plain.close();
}

// While Calc is held, the sheet switches and selections a command makes are
// kept and shown once, when the hold ends on any way out: the last sheet in
// front as the command left it, and the sheets it made on the way with
// theirs. Reads in between answer as if every one had reached Calc.
TEST_F(Spreadsheet, HeldViewShowsTheLastSheetAndSelectionWhenTheHoldEnds)
{
    Workbook &wb = workbook();
    wb.sheets(FirstClassSheet).range("H9").select();
    wb.sheets(MainSheet).range("C1").select();
    EXPECT_THROW(
        {
            ScreenHold hold(wb);
            wb.sheets(FirstClassSheet).range("B3:S74").select();
            EXPECT_EQ(wb.selection().address(), "B3:S74");
            EXPECT_EQ(wb.selection().worksheet().name(), FirstClassSheet);
            wb.sheets(DataSheet).select();
            EXPECT_EQ(wb.activeSheet().name(), DataSheet);
            wb.sheets(MainSheet).select();
            EXPECT_EQ(wb.activeCell().address(), "C1");  // that sheet's own, from Calc
            wb.sheets(DataSheet).range("D5").select();
            wb.setScrollRow(1);
            wb.sheets(DataSheet).select();  // the same sheet looked up again keeps its selection
            wb.sheets(QStringLiteral("9班"));
        },
        SpreadsheetError);
    EXPECT_TRUE(app().screenUpdating());
    EXPECT_EQ(wb.activeSheet().name(), DataSheet);
    EXPECT_EQ(wb.selection().address(), "D5");
    EXPECT_TRUE(wb.saved());  // showing a view is no change to the workbook
    wb.sheets(FirstClassSheet).select();  // a sheet that was there keeps the teacher's own view
    EXPECT_EQ(wb.activeCell().address(), "H9");
}

// A sheet the command made while Calc was held opens where the command left
// it (a new class sheet at its first student), even when a sheet before it
// went in the meantime.
TEST_F(Spreadsheet, HeldViewKeepsWhereTheCommandLeftASheetItMade)
{
    Workbook &wb = workbook();
    const auto firstVisibleRow = [&] {
        return uno::Reference<css::sheet::XViewPane>(wb.impl()->model->getCurrentController(), uno::UNO_QUERY_THROW)
            ->getFirstVisibleRow();
    };
    wb.sheets(FirstClassSheet).range("H9").select();
    {
        ScreenHold hold(wb);
        for (int k = 2; k <= 3; ++k) {
            wb.sheets(FirstClassSheet).copyBefore(wb.sheets(ClassSheetInsertPosition));
            Worksheet copy = wb.sheets(QStringLiteral("1班 (2)"));
            copy.setName(classSheetName(k));
            copy.range(QStringLiteral("A%1").arg(40 + k)).select();
            wb.setScrollRow(30 + k);
        }
        wb.sheets(QStringLiteral("3班")).select();
        wb.deleteSelectedSheets();
        wb.sheets(MainSheet).range("C1").select();
    }
    EXPECT_EQ(wb.activeSheet().name(), MainSheet);
    wb.sheets(QStringLiteral("2班")).select();
    EXPECT_EQ(wb.activeCell().address(), "A42");
    EXPECT_EQ(firstVisibleRow(), 31);
    wb.sheets(FirstClassSheet).select();
    EXPECT_EQ(wb.activeCell().address(), "H9");
}

// The restore of a held view edits Calc's own view data by field position.
// A LibreOffice that lays that data out differently fails here, instead of
// the restore quietly falling back to one view call per sheet.
TEST_F(Spreadsheet, CalcViewDataHasTheLayoutTheHeldViewRestoreReads)
{
    Workbook &wb = workbook();
    const auto controller = wb.impl()->model->getCurrentController();
    const auto pane = uno::Reference<css::sheet::XViewPane>(controller, uno::UNO_QUERY_THROW);
    const auto viewData = [&] {
        rtl::OUString data;
        EXPECT_TRUE(controller->getViewData() >>= data);
        return toQ(data);
    };
    const int dataIndex = wb.sheets(DataSheet).position() - 1;
    const int classIndex = wb.sheets(FirstClassSheet).position() - 1;

    // Read: a known cursor and scroll position on "数据", also once another
    // sheet is in front, and every sheet's part in the same form.
    wb.sheets(DataSheet).range("E12").select();
    wb.setScrollRow(30);
    wb.setScrollColumn(4);
    for (const QString &front : {DataSheet, MainSheet}) {
        SCOPED_TRACE(front.toStdString());
        wb.sheets(front).select();
        const QString data = viewData();
        const auto fields = sheetViewFieldsOf(data, dataIndex);
        ASSERT_TRUE(fields) << data.toStdString();
        EXPECT_EQ(fields->cursorColumn, 4) << data.toStdString();
        EXPECT_EQ(fields->cursorRow, 11) << data.toStdString();
        EXPECT_EQ(fields->firstColumn, 3) << data.toStdString();
        EXPECT_EQ(fields->firstRow, 29) << data.toStdString();
        // One part per sheet; those of sheets shown so far in the same form.
        const QStringList parts = data.split(u';');
        ASSERT_GE(parts.size(), wb.sheetNames().size() + 2);
        for (int i = 0; i < wb.sheetNames().size(); ++i)
            if (!parts[parts.size() - wb.sheetNames().size() + i].isEmpty())
                EXPECT_TRUE(sheetViewFieldsOf(data, i)) << i << ": " << data.toStdString();
        EXPECT_FALSE(sheetViewFieldsOf(data, wb.sheetNames().size())) << "a part beyond the last sheet";
    }

    // Write: the data changed as a held view's end changes it brings "1班"
    // (a sheet not shown in this window yet, as a new class sheet is) to the
    // front at the given cursor and scroll position.
    SheetView view;
    view.selection = parseA1(QStringLiteral("B41:C45"));
    view.firstRow = 33;
    view.firstColumn = 2;
    const auto changed = viewDataWith(viewData(), {{classIndex, view}}, classIndex);
    ASSERT_TRUE(changed);
    controller->restoreViewData(uno::Any(toOU(*changed)));
    EXPECT_EQ(wb.activeSheet().name(), FirstClassSheet);
    EXPECT_EQ(wb.activeCell().address(), "B41");
    EXPECT_EQ(pane->getFirstVisibleRow(), 33);
    EXPECT_EQ(pane->getFirstVisibleColumn(), 2);
    wb.sheets(DataSheet).select();
    EXPECT_EQ(wb.activeCell().address(), "E12");  // the other sheets keep their own

    // Data not in the expected form is refused, not half-written.
    for (const QString bad : {"", "100", "100;0", "100;0;1/2/3", "100;0;0/0/0/0/0/0/x/0/0/0/0"})
        EXPECT_FALSE(viewDataWith(bad, {{0, view}}, 0)) << bad.toStdString();
}

// A workbook window closed in Calc while a command held it: the end of the
// hold cannot let go of that window, says so on stderr instead of keeping
// quiet, and the program and its own workbook go on.
TEST_F(Spreadsheet, AHoldThatCannotLetGoSaysWhyOnStderr)
{
    QTemporaryDir other;
    const QString path = other.filePath(QStringLiteral("closed.xls"));
    ASSERT_TRUE(QFile::copy(quorvane::test::SofficeEnvironment::templatePath(), path));
    Workbook closing = app().open(path);
    testing::internal::CaptureStderr();
    {
        ScreenHold hold(closing);
        uno::Reference<css::util::XCloseable>(closing.impl()->model, uno::UNO_QUERY_THROW)->close(true);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("letting go of Calc"), std::string::npos) << said;
    EXPECT_TRUE(app().screenUpdating());
    workbook().sheets(FirstClassSheet).range("G3").setValue(77);
    EXPECT_EQ(workbook().sheets(DataSheet).range("G3").value(), QVariant(77.0));
}

TEST(SofficeProcess, StartAndQuitLeaveNoProcessBehind)
{
    Application::Options options;
    options.headless = true;
    options.endWithProgram = true;
    auto app = Application::create(options);
    const qint64 pid = app->processId();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid_t(pid), 0), 0);
    app->quit();
    EXPECT_FALSE(app->isRunning());
    EXPECT_NE(::kill(pid_t(pid), 0), 0);
    EXPECT_THROW(app->newWorkbook(), SpreadsheetError);  // Calc gone: an error, not a crash
}

// A profile an earlier version made (only Calc's own settings in it): the
// Calc we start on it replaces 宋体 and keeps no thumbnails of saved
// workbooks, and the settings it had stay.
TEST(CalcProfile, CalcStartedOnAnEarlierProfileReadsOurSettings)
{
    QTemporaryDir profile;
    QDir().mkpath(profile.filePath(QStringLiteral("user")));
    QFile earlier(profile.filePath(QStringLiteral("user/registrymodifications.xcu")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">\n"
                  "<item oor:path=\"/org.openoffice.Office.Common/History\"><prop oor:name=\"PickListSize\" oor:op=\"fuse\"><value>7</value></prop></item>\n"
                  "</oor:items>\n");
    earlier.close();

    Application::Options options;
    options.headless = true;
    options.endWithProgram = true;
    options.profileDir = profile.path();
    auto app = Application::create(options);
    const auto read = [&](const char *node, const char *name) {
        auto provider = css::configuration::theDefaultProvider::get(app->uno()->context);
        uno::Sequence<uno::Any> args(1);
        args.getArray()[0] <<= css::beans::NamedValue("nodepath", uno::Any(rtl::OUString::createFromAscii(node)));
        uno::Reference<css::container::XNameAccess> access(
            provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", args), uno::UNO_QUERY_THROW);
        return access->getByName(rtl::OUString::createFromAscii(name));
    };
    EXPECT_EQ(read("/org.openoffice.Office.Common/History", "RecentDocsThumbnail").get<bool>(), false);
    EXPECT_EQ(read("/org.openoffice.Office.Common/History", "PickListSize").get<sal_Int32>(), 7);
    EXPECT_EQ(read("/org.openoffice.Office.Common/Font/Substitution", "Replacement").get<bool>(), true);
    app->quit();
}
