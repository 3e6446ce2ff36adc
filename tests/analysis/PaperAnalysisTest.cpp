// The paper analysis: the dialog's lists and checks, and what lands on "各科率".

#include "Layout.h"
#include "MessageBox.h"
#include "PaperStatistics.h"
#include "Session.h"
#include "SofficeFixture.h"
#include "PaperAnalysisDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace quorvane;
using namespace quorvane::layout;

namespace {

const QString Subject3 = QStringLiteral("外语");  // slot 3, column I

// Each test starts with three class sheets and class 3 filled in for 外语. The message script
// records the message boxes raised, so the tests can count them.
class PaperAnalysis : public quorvane::test::WorkbookTest {
protected:
    void SetUp() override
    {
        WorkbookTest::SetUp();
        Workbook &book = workbook();
        // Three classes, made the way the class set-up makes them.
        for (int k = 2; k <= 3; ++k) {
            // A copy of 1班 comes out named 1班 (2). It is renamed and its class number rewritten,
            // so k = 2 and k = 3 give 2班 and 3班.
            book.sheets(FirstClassSheet).copyBefore(book.sheets(ClassSheetInsertPosition));
            Worksheet copy = book.sheets(QStringLiteral("1班 (2)"));
            copy.setName(classSheetName(k));
            copy.range(ClassNumberRange).replace(QStringLiteral("1"), QString::number(k));
        }
        Worksheet main = book.sheets(MainSheet);
        main.range(ClassCountCell).setValue(3);
        main.range(QStringLiteral("D31")).setValue(150);
        // Class 3: five students, marks 150 (full), 120, 90, blank, 30 in 外语.
        Worksheet cls = book.sheets(QStringLiteral("3班"));
        cls.range(QStringLiteral("B3:D7")).setValues({
            {1, 3, QStringLiteral("甲")}, {2, 3, QStringLiteral("乙")}, {3, 3, QStringLiteral("丙")},
            {4, 3, QStringLiteral("丁")}, {5, 3, QStringLiteral("戊")}});
        cls.range(QStringLiteral("G3:I7")).setValues({
            {80, 90, 150}, {70, 60, 120}, {60, 50, 90}, {50, 40, QVariant()}, {40, 30, 30}});
        wb.emplace(book);
    }
    void TearDown() override
    {
        // A dialog left open by a test is closed before the workbook it works on is released.
        if (paperAnalysisDialog())
            paperAnalysisDialog()->close();
        wb.reset();
        WorkbookTest::TearDown();
    }
    // A1:P12 covers every cell the analysis writes. Comparing it before and after shows whether
    // anything was written.
    CellTable ratesSheet() { return workbook().sheets(RatesSheet).range(QStringLiteral("A1:P12")).values(); }
    platform::MessageScript script;
};

TEST_F(PaperAnalysis, WritesThresholdsAndTheClassSummary)
{
    ASSERT_EQ(Check_Paper_Inputs(workbook(), "3", Subject3), std::nullopt);
    Write_Paper_Statistics(workbook(), "3", Subject3);

    Worksheet rates = workbook().sheets(RatesSheet);
    Worksheet cls = workbook().sheets(QStringLiteral("3班"));
    EXPECT_EQ(rates.range("A3").value(), QVariant(3.0));
    EXPECT_EQ(rates.range("G3").value(), QVariant(Subject3));
    const CellRow row6 = rates.range("F6:P6").values()[0];
    EXPECT_EQ(row6[0], QVariant(150.0));
    // Each threshold is the full mark times 90%, 80% … 10%, then 0: 150 × 0.9 = 135 down to 150 ×
    // 0.1 = 15.
    const double thresholds[] = {135, 120, 105, 90, 75, 60, 45, 30, 15, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(row6[i + 1], QVariant(thresholds[i])) << i;

    // Every copied value equals its source on the class sheet …
    const CellTable summary = cls.range("I77:I94").values();
    const CellRow row8 = rates.range("A8:P8").values()[0];
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row8[i], summary[i][0]) << "A8+" << i;
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(row8[5 + i], summary[7 + i][0]) << "F8+" << i;
    EXPECT_EQ(rates.range("E9").value(), cls.range("B77").value());
    EXPECT_EQ(rates.range("J9").value(), cls.range("B76").value());
    // … and what the marks say: 4 marks (the blank is absent), mean 97.5.
    EXPECT_EQ(row8[0], QVariant(4.0));
    EXPECT_DOUBLE_EQ(row8[1].toDouble(), 97.5);
    EXPECT_EQ(row8[2], QVariant(150.0));
    EXPECT_EQ(row8[3], QVariant(30.0));
    EXPECT_EQ(row8[5], QVariant(1.0));   // at the full mark
    EXPECT_EQ(row8[6], QVariant(0.0));   // [135, 150)
    EXPECT_EQ(row8[7], QVariant(1.0));   // [120, 135)
    // J9 is the expected count, five students including the one without a mark.
    EXPECT_EQ(rates.range("J9").value(), QVariant(5.0));
    EXPECT_EQ(rates.range("E9").value(), QVariant(DefaultExam));
    EXPECT_EQ(workbook().activeSheet().name(), RatesSheet);
}

TEST_F(PaperAnalysis, TheThirteenthEntryReadsTheTotalColumnAndLaterDuplicatesWin)
{
    // The thirteenth entry stands for the total: it reads column F and takes its full mark from
    // D41.
    auto total = Find_Subject(workbook(), TotalEntryName);
    ASSERT_TRUE(total);
    EXPECT_EQ(total->column, "F");
    EXPECT_EQ(total->fullMark, workbook().sheets(MainSheet).range("D41").value());

    Worksheet main = workbook().sheets(MainSheet);
    // Slot 7 has its name in A35 and its marks in column M. Given slot 3's name, it is what the
    // lookup returns. A name with a space inside matches nothing.
    main.range("A35").setValue(Subject3);  // slot 7 carries the same name
    main.range("D35").setValue(80);
    auto later = Find_Subject(workbook(), Subject3);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->column, "M");
    EXPECT_EQ(later->fullMark, QVariant(80.0));
    EXPECT_FALSE(Find_Subject(workbook(), QStringLiteral("外 语")));

    // A run on the thirteenth entry copies column F's summary and D41's full mark.
    Write_Paper_Statistics(workbook(), "3", TotalEntryName);
    Worksheet rates = workbook().sheets(RatesSheet);
    Worksheet cls = workbook().sheets(QStringLiteral("3班"));
    EXPECT_EQ(rates.range("G3").value(), QVariant(TotalEntryName));
    EXPECT_EQ(rates.range("F6").value(), main.range("D41").value());
    const CellTable summary = cls.range("F77:F94").values();
    const CellRow row8 = rates.range("A8:P8").values()[0];
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row8[i], summary[i][0]) << "A8+" << i;
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(row8[5 + i], summary[7 + i][0]) << "F8+" << i;
}

TEST_F(PaperAnalysis, ASecondRunLeavesOnlyTheSecondSubject)
{
    Write_Paper_Statistics(workbook(), "3", Subject3);
    // 语文 is slot 1, column G, with the full mark 100 it already has. Its highest mark is 80, so
    // row 8 now holds column G's summary and nothing of 外语.
    Write_Paper_Statistics(workbook(), "3", QStringLiteral("语文"));
    Worksheet rates = workbook().sheets(RatesSheet);
    Worksheet cls = workbook().sheets(QStringLiteral("3班"));
    EXPECT_EQ(rates.range("G3").value(), QVariant(QStringLiteral("语文")));
    EXPECT_EQ(rates.range("F6").value(), QVariant(100.0));
    EXPECT_EQ(rates.range("A8").value(), cls.range("G77").value());
    EXPECT_EQ(rates.range("C8").value(), QVariant(80.0));
}

TEST_F(PaperAnalysis, AnEmptyFullMarkGivesZeroThresholdsAndStillCopies)
{
    workbook().sheets(MainSheet).range("D31").setValue(QVariant());
    Worksheet rates = workbook().sheets(RatesSheet);
    // Every cell of row 8 is marked first, so a cell the write skipped would still show 旧.
    rates.range("A8:P8").setValues({CellRow(16, QStringLiteral("旧"))});  // an earlier analysis
    ASSERT_EQ(Check_Paper_Inputs(workbook(), "3", Subject3), std::nullopt);
    Write_Paper_Statistics(workbook(), "3", Subject3);
    const CellRow row6 = rates.range("F6:P6").values()[0];
    // With no full mark, F6 stays blank and each threshold, a share of nothing, comes out 0.
    EXPECT_FALSE(row6[0].isValid());
    for (int i = 1; i < 11; ++i)
        EXPECT_EQ(row6[i], QVariant(0.0));
    // The copy still ran: with no full mark the summary is blank, and so is A8 … P8.
    const CellRow row8 = rates.range("A8:P8").values()[0];
    EXPECT_EQ(row8[0], workbook().sheets(QStringLiteral("3班")).range("I77").value());
    EXPECT_FALSE(row8.contains(QVariant(QStringLiteral("旧"))));
}

TEST_F(PaperAnalysis, UnusableInputsAreRefusedBeforeAnythingIsWritten)
{
    // Slot 4's full mark becomes text that is no number, so 政治 is refused though its name still
    // matches.
    workbook().sheets(MainSheet).range("D32").setValue(QStringLiteral("满分"));  // 政治: not a number
    const CellTable before = ratesSheet();
    Show_Paper_Analysis_Dialog();
    QPointer<PaperAnalysisDialog> dialog = paperAnalysisDialog();
    ASSERT_TRUE(dialog);
    // Class inputs refused: blank, padded with a space, beyond the three classes, zero, negative,
    // with a leading zero, fractional, not a number, a formula. Subjects refused: blank, a name
    // with a space, one not listed, and 政治.
    const struct { const char *cls; const char16_t *subject; } cases[] = {
        {"", u"外语"}, {" 3", u"外语"}, {"3 ", u"外语"}, {"4", u"外语"}, {"0", u"外语"}, {"-1", u"外语"},
        {"03", u"外语"}, {"2.5", u"外语"}, {"abc", u"外语"}, {"=A1", u"外语"},
        {"3", u""}, {"3", u"化 学"}, {"3", u"不存在"}, {"3", u"政治"},
    };
    for (const auto &c : cases) {
        const std::string label = c.cls + std::string(" / ") + QString::fromUtf16(c.subject).toStdString();
        const auto refusal = Check_Paper_Inputs(workbook(), QString::fromUtf8(c.cls), QString::fromUtf16(c.subject));
        EXPECT_TRUE(refusal.has_value()) << label;
        // The confirm button, which writes when the inputs pass, refuses with a message.
        script.clear();
        dialog->TextBox3->setText(QString::fromUtf8(c.cls));
        dialog->ComboBox1->setEditText(QString::fromUtf16(c.subject));
        QTest::mouseClick(dialog->CommandButton1, Qt::LeftButton);
        EXPECT_EQ(script.messages().size(), 1) << label;
        ASSERT_FALSE(dialog.isNull()) << label;
    }
    // None of the fourteen refused cases, checked or clicked, changed the sheet.
    EXPECT_EQ(ratesSheet(), before);
}

TEST_F(PaperAnalysis, DialogListsTheThirteenEntriesAndTheClassHint)
{
    // Slot 10's name is cleared. The list keeps an empty item in its place, so the total stays at
    // index 12.
    workbook().sheets(MainSheet).range("A38").setValue(QVariant());  // a blank slot keeps its place
    Show_Paper_Analysis_Dialog();
    PaperAnalysisDialog *dialog = paperAnalysisDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("查试卷分析"));
    ASSERT_EQ(dialog->ComboBox1->count(), 13);
    EXPECT_EQ(dialog->ComboBox1->itemText(0), QStringLiteral("语文"));
    EXPECT_EQ(dialog->ComboBox1->itemText(9), QString());
    EXPECT_EQ(dialog->ComboBox1->itemText(12), TotalEntryName);
    EXPECT_EQ(dialog->Label3->text(), QStringLiteral("<=3"));
    EXPECT_EQ(dialog->CommandButton1->text(), QStringLiteral("确    定"));
    EXPECT_EQ(dialog->CommandButton2->text(), QStringLiteral("关   闭"));
    // Tab order: subject, confirm, close, class.
    const auto nextTabStop = [](QWidget *w) {
        QWidget *next = w->nextInFocusChain();
        while (next != w && (w->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_EQ(nextTabStop(dialog->ComboBox1), dialog->CommandButton1);
    EXPECT_EQ(nextTabStop(dialog->CommandButton1), dialog->CommandButton2);
    EXPECT_EQ(nextTabStop(dialog->CommandButton2), dialog->TextBox3);
    Show_Paper_Analysis_Dialog();
    EXPECT_EQ(paperAnalysisDialog(), dialog);  // one dialog only

    dialog->close();
    // With the class count blank, the hint shows no number after <=.
    workbook().sheets(MainSheet).range(ClassCountCell).setValue(QVariant());
    Show_Paper_Analysis_Dialog();
    EXPECT_EQ(paperAnalysisDialog()->Label3->text(), QStringLiteral("<="));
}

TEST_F(PaperAnalysis, ConfirmRefusesWithAMessageOrWritesAndCloses)
{
    Show_Paper_Analysis_Dialog();
    QPointer<PaperAnalysisDialog> dialog = paperAnalysisDialog();
    // Class 9 is beyond the three classes. One message comes up, under the program's title and
    // naming 9, and the dialog stays open.
    dialog->TextBox3->setText(QStringLiteral("9"));
    dialog->ComboBox1->setEditText(Subject3);
    QTest::mouseClick(dialog->CommandButton1, Qt::LeftButton);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].title, platform::ProgramTitle);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("9")));
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());

    dialog->TextBox3->setText(QStringLiteral("3"));
    QTest::mouseClick(dialog->CommandButton1, Qt::LeftButton);
    EXPECT_EQ(script.messages().size(), 1);
    // The dialog goes by deferred delete. Running the posted deletions is what lets the QPointer
    // become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(workbook().sheets(RatesSheet).range("G3").value(), QVariant(Subject3));
    EXPECT_EQ(workbook().activeSheet().name(), RatesSheet);
    // The dialog writes what it read for its check; the direct write reads
    // the class sheet on its own: the sheet comes out the same.
    const CellTable fromDialog = ratesSheet();
    Write_Paper_Statistics(workbook(), "3", Subject3);
    EXPECT_EQ(ratesSheet(), fromDialog);
}

}  // namespace

namespace {

// A class is there when its sheet is; a full mark kept as numeric text is its
// number; an error value in the class summary is named, not copied as a blank.
TEST_F(PaperAnalysis, ExistingSheetsNumericTextAndErrorValues)
{
    Workbook &book = workbook();
    book.sheets(MainSheet).range(ClassCountCell).setValue(2);  // 3班 is there all the same
    // D31 holds the text 150 from a formula. The thresholds are worked from its number, so G6 is
    // 135.
    book.sheets(MainSheet).range(QStringLiteral("D31")).setFormulas({{QStringLiteral("=\"150\"")}});
    EXPECT_EQ(Check_Paper_Inputs(book, QStringLiteral("3"), Subject3), std::nullopt);
    Write_Paper_Statistics(book, QStringLiteral("3"), Subject3);
    EXPECT_EQ(book.sheets(RatesSheet).range(QStringLiteral("F6:G6")).values(), (CellTable{{150.0, 135.0}}));

    const CellTable before = ratesSheet();
    // A division by zero puts an error in I80, the fourth summary row, which would land in D8. The
    // refusal names the cell, and the sheet keeps its earlier content.
    book.sheets(QStringLiteral("3班")).range(QStringLiteral("I80")).setFormulas({{QStringLiteral("=1/0")}});
    const auto refusal = Check_Paper_Inputs(book, QStringLiteral("3"), Subject3);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->contains(QStringLiteral("I80"))) << refusal->toStdString();
    EXPECT_EQ(ratesSheet(), before);
}

}  // namespace
