// Settings, class sheet generation and the data sheet relink, on real workbooks.

#include "OwnSession.h"
#include "EndRecorder.h"
#include "ClassCount.h"
#include "CommentCommands.h"
#include "DeleteClassSettings.h"
#include "SettingsDialog.h"
#include "WelcomeWindow.h"
#include "GenerateClassSheets.h"
#include "Layout.h"
#include "MessageBox.h"
#include "RelinkDataSheet.h"
#include "Session.h"
#include "SettingsCommands.h"
#include "SofficeFixture.h"
#include "WriteSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

namespace quorvane {
namespace {

using namespace layout;
using test::SofficeEnvironment;


// Column A of "数据" numbered by row, so a class sheet's column A shows which
// rows of "数据" it refers to.
void numberDataColumnA(Workbook &wb)
{
    // Fills column A of the data sheet with each row's own number, rows 3 to 1082. A class sheet
    // cell that links to a row of the data sheet then shows that row's number, which makes the
    // link visible. The sheet is unprotected only for the write and protected again afterwards, so
    // later steps find it protected as the program leaves it.
    Worksheet data = wb.sheets(DataSheet);
    data.unprotect();
    CellTable rows;
    // 1080 one-cell rows, 3 to 1082, which is 15 blocks of 72 rows, one block per possible class.
    for (int r = 3; r <= 1082; ++r)
        rows << CellRow{r};
    data.range(DataRankRange).setValues(rows);
    data.protect();
}

// Flattens a table read from a range into one row that holds the first cell of each row. A
// single-column range such as "A29:A40" can then be indexed by slot.
CellRow column(const CellTable &table)
{
    CellRow out;
    for (const CellRow &row : table)
        out << row.value(0);
    return out;
}

using quorvane::test::EndRecorder;
using quorvane::test::fileHash;
using quorvane::test::OwnSession;

// A workbook as the file on disk holds it, opened from a copy in the shared soffice.
class OnDisk {
public:
    // Copies the file into a fresh temporary directory and opens the copy, so the checks read what
    // was saved without touching the workbook the test still has open. If the copy fails, it
    // throws SpreadsheetError naming the source path, and nothing is opened.
    explicit OnDisk(const QString &path)
    {
        copy_ = dir_.filePath(QStringLiteral("on-disk.xls"));
        if (!QFile::copy(path, copy_))
            throw SpreadsheetError(QStringLiteral("cannot copy ") + path);
        // The Workbook sits in an optional so it is built only after the copy succeeded; it is
        // never left empty once the constructor returns.
        wb_.emplace(SofficeEnvironment::app().open(copy_));
    }
    // Closes the copy in the destructor body, before the members are destroyed, so the temporary
    // directory is removed only after its file is closed.
    ~OnDisk() { wb_->close(); }
    Workbook &operator*() { return *wb_; }
    Workbook *operator->() { return &*wb_; }

private:
    // Declared first so it is destroyed last, after wb_ and copy_.
    QTemporaryDir dir_;
    QString copy_;
    std::optional<Workbook> wb_;
};


// Fixture on a test workbook that also records every message box shown and every end call during
// the test, so each test can assert both the text and the count of what the user was told.
class ClassSetup : public test::WorkbookTest {
protected:
    void TearDown() override
    {
        // Write_Settings leaves screen updating off for the handler boundary to restore.
        app().setScreenUpdating(true);
        WorkbookTest::TearDown();
    }
    // Copies the first class sheet before the insert position and renames the copy, which gets the
    // " (2)" suffix, to classSheetName(k). This needs no "1班 (2)" to exist already; otherwise the
    // new copy would get another suffix and the rename would pick the old one.
    void makeClassSheet(int k)
    {
        Workbook &wb = workbook();
        wb.sheets(FirstClassSheet).copyBefore(wb.sheets(ClassSheetInsertPosition));
        wb.sheets(FirstClassSheet + QStringLiteral(" (2)")).setName(classSheetName(k));
    }
    // Takes a QVariant so tests can write a number, text or an empty value into the count cell.
    void setClassCount(const QVariant &n) { workbook().sheets(MainSheet).range(ClassCountCell).setValue(n); }

    // Captures the message boxes shown during the test; tests clear it between steps to count only
    // new messages.
    platform::MessageScript messages;
    // Counts the calls that would end the program; a command that must keep running is checked
    // against zero.
    EndRecorder ended;
};

TEST(ClassCount, OnlyWholeNumbersFromOneToFifteen)
{
    // Typed counts and the whole number each one must give. Surrounding ASCII or ideographic
    // spaces are trimmed, full-width digits count ("１２" gives 12), "2.0" and "05" are whole. Above
    // 15, fractions, zero, negatives, trailing text, a Chinese numeral and empty input give no
    // count.
    const std::vector<std::pair<QString, std::optional<int>>> cases = {
        {"5", 5}, {"15", 15}, {" 3 ", 3}, {"2.0", 2}, {"05", 5}, {"\u3000７\u3000", 7}, {"１２", 12},
        {"16", std::nullopt}, {"1e300", std::nullopt}, {"", std::nullopt}, {"五", std::nullopt},
        {"2.5", std::nullopt}, {"0", std::nullopt}, {"-3", std::nullopt}, {"5班", std::nullopt},
    };
    for (const auto &[typed, expected] : cases)
        EXPECT_EQ(wholeClassCount(typed), expected) << typed.toStdString();
    // A cell value with nothing in it gives no count; a double is accepted only when whole and
    // within range, so 4.0 is 4 and 16.0 is refused.
    EXPECT_EQ(wholeClassCount(QVariant()), std::nullopt);
    EXPECT_EQ(wholeClassCount(QVariant(4.0)), 4);
    EXPECT_EQ(wholeClassCount(QVariant(16.0)), std::nullopt);
    // Above 15 the over-15 message with the maker's address; the rest the plain one.
    for (const QString typed : {"16", "40", "1000", "100000", "1e300"})
        EXPECT_EQ(classCountRefusal(typed), tooManyClassesMessage()) << typed.toStdString();
    // Below the range or not a number at all, the refusal is the other message, recognised here by
    // its "不是正整数" part.
    for (const QString typed : {"0", "abc", "2.5", ""})
        EXPECT_TRUE(classCountRefusal(typed).value_or(QString()).contains(QStringLiteral("不是正整数")));
    EXPECT_TRUE(tooManyClassesMessage().startsWith(QStringLiteral("对不起!目前本软件还不支持15个以上班级，请与作者联系：")));
}

TEST_F(ClassSetup, WriteSettingsStoresTheTextsAsTyped)
{
    // Sets every kind of field to a value that differs from the defaults: a blank exam item, an
    // emptied slot, a new twelfth subject, a numeric and a non-numeric full mark.
    ClassSettings s = ClassSettings::defaults();
    s.school = QStringLiteral("实验中学");
    s.classCount = QStringLiteral("7");
    s.grade = QStringLiteral("初二");
    s.exam = QString(10, u' ');  // the blank list item
    s.subjectNames[1] = QString();
    s.subjectNames[11] = QStringLiteral("信息");
    s.fullMarks[0] = QStringLiteral("120");
    s.fullMarks[11] = QStringLiteral("满分");
    Write_Settings(app(), workbook(), s);
    // Screen updating stays off after the call, which TearDown restores.
    EXPECT_FALSE(app().screenUpdating());

    Worksheet main = workbook().sheets(MainSheet);
    EXPECT_EQ(main.range("D22").value(), QVariant(QStringLiteral("实验中学")));
    // The typed count "7" is stored as the number 7, not as text.
    EXPECT_EQ(main.range("H24").value(), QVariant(7.0));
    EXPECT_EQ(main.range("D24").value(), QVariant(QStringLiteral("初二")));
    EXPECT_EQ(main.range("D26").value(), QVariant(QString(10, u' ')));

    // Slots 1 to 12 live in rows 29 to 40 of the main sheet, with the name in column A and the
    // full mark in column D.
    const CellRow names = column(main.range("A29:A40").values());
    const CellRow marks = column(main.range("D29:D40").values());
    const CellRow headers = workbook().sheets(FirstClassSheet).range(SubjectHeaderRange).values().value(0);
    ASSERT_EQ(headers.size(), SubjectCount);
    for (int i = 0; i < SubjectCount; ++i) {
        // An emptied name must leave an empty cell, not an empty string, both on the main sheet
        // and in the class sheet's subject header.
        const QVariant name = s.subjectNames[i].isEmpty() ? QVariant() : QVariant(s.subjectNames[i]);
        EXPECT_EQ(names[i], name) << "slot " << i + 1;
        EXPECT_EQ(headers[i], name) << "slot " << i + 1;
    }
    // "120" becomes the number 120 and the non-numeric "满分" stays text; slots 2 and 7 keep their
    // default full marks of 100 and 0.
    EXPECT_EQ(marks[0], QVariant(120.0));
    EXPECT_EQ(marks[1], QVariant(100.0));
    EXPECT_EQ(marks[6], QVariant(0.0));
    EXPECT_EQ(marks[11], QVariant(QStringLiteral("满分")));
    // The thirteenth entry belongs to the template.
    EXPECT_EQ(main.range("A41").value(), QVariant(TotalEntryName));
}

// A subject renamed after generation is renamed over the mark columns of
// every class, not only of 1班; a protected class sheet refuses it all.
TEST_F(ClassSetup, SetOnlyWritesTheHeadersOfEveryClassSheetAndSaves)
{
    // Two more class sheets, saved, so the later on-disk check can only pass if Set_Only itself
    // saved.
    makeClassSheet(2);
    makeClassSheet(3);
    workbook().save();

    ClassSettings s = ClassSettings::defaults();
    s.subjectNames[0] = QStringLiteral("国文");
    s.subjectNames[6] = QStringLiteral("生物");
    s.classCount = QStringLiteral("3");
    // With 3班 protected, Set_Only must refuse with one message that names it. Nothing may be
    // written, neither the main sheet's first slot nor 2班's header, even though 2班 is not
    // protected.
    workbook().sheets(QStringLiteral("3班")).protect();
    EXPECT_FALSE(Set_Only(app(), workbook(), s, nullptr));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("3班"))) << messages.messages()[0].text.toStdString();
    EXPECT_EQ(workbook().sheets(MainSheet).range("A29").value(), QVariant(QStringLiteral("语文")));
    EXPECT_EQ(workbook().sheets(QStringLiteral("2班")).range("G2").value(), QVariant(QStringLiteral("语文")));
    workbook().sheets(QStringLiteral("3班")).unprotect();
    messages.clear();

    // Once 3班 is unprotected the same settings go through without a message, and Set_Only never
    // ends the program.
    ASSERT_TRUE(Set_Only(app(), workbook(), s, nullptr));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(ended.calls, 0);

    // Reads a copy of the file on disk, so the renamed headers prove the settings were saved.
    OnDisk saved(path());
    EXPECT_EQ(saved->sheets(MainSheet).range("A29").value(), QVariant(QStringLiteral("国文")));
    for (const QString &sheet : {FirstClassSheet, QStringLiteral("2班"), QStringLiteral("3班")}) {
        const CellRow headers = saved->sheets(sheet).range(SubjectHeaderRange).values().value(0);
        EXPECT_EQ(headers.value(0), QVariant(QStringLiteral("国文"))) << sheet.toStdString();
        EXPECT_EQ(headers.value(6), QVariant(QStringLiteral("生物"))) << sheet.toStdString();
        // Slot 2 was not changed, so its default name must still be in every header.
        EXPECT_EQ(headers.value(1), QVariant(QStringLiteral("数学"))) << sheet.toStdString();
    }
}

// Whatever is refused is refused before the first write: workbook and file stay as they were.
TEST_F(ClassSetup, RefusalsChangeNothing)
{
    // Leaves a stray copy named "1班 (2)" on purpose; it is one of the sheets that block generation
    // further down.
    workbook().sheets(FirstClassSheet).copyBefore(workbook().sheets(ClassSheetInsertPosition));  // "1班 (2)"
    workbook().save();
    // The hash of the saved file; any write followed by a save would change it.
    const QByteArray fileBefore = fileHash(path());
    const QStringList sheetsBefore = workbook().sheetNames();
    ClassSettings typed = ClassSettings::defaults();
    typed.school = QStringLiteral("不该写入");

    // Checks that a refused command changed nothing: the file, the sheet list, the school and the
    // count (still 1) on the main sheet, no end call. It also checks that exactly one message was
    // shown, under the plain title for the over-fifteen text and under the program title for every
    // other text.
    const auto unchanged = [&](const QString &context) {
        SCOPED_TRACE(context.toStdString());
        EXPECT_EQ(fileHash(path()), fileBefore);
        EXPECT_EQ(workbook().sheetNames(), sheetsBefore);
        EXPECT_EQ(workbook().sheets(MainSheet).range(SchoolCell).value(), QVariant(DefaultSchool));
        EXPECT_EQ(workbook().sheets(MainSheet).range(ClassCountCell).value(), QVariant(1.0));
        EXPECT_EQ(ended.calls, 0);
        ASSERT_EQ(messages.messages().size(), 1);
        const bool overFifteen = messages.messages()[0].text == tooManyClassesMessage();
        EXPECT_EQ(messages.messages()[0].title, overFifteen ? platform::PlainTitle : platform::ProgramTitle);
    };

    // Every bad count is tried with both commands. Each must refuse before the first write, with a
    // message that mentions classes.
    for (const QString count : {"", "abc", "2.5", "0", "-3", "16", "40", "1e300"}) {
        typed.classCount = count;
        for (auto command : {&Set_And_Generate, &Set_Only}) {
            messages.clear();
            EXPECT_FALSE(command(app(), workbook(), typed, nullptr));
            unchanged(QStringLiteral("count “%1”").arg(count));
            EXPECT_TRUE(messages.messages().value(0).text.contains(QStringLiteral("班级"))) << count.toStdString();
        }
    }
    // No refused command may leave a backup beside the workbook.
    EXPECT_TRUE(QDir(QFileInfo(path()).dir().filePath(QStringLiteral("backups"))).isEmpty());


    // A set of class sheets is there already ("1班 (2)" here; any of 2班 … 15班 likewise).
    typed.classCount = QStringLiteral("3");
    messages.clear();
    // With a valid count, generation still refuses while "1班 (2)" exists. The message names that
    // sheet and points to the "设置但不生成班级" button, which writes settings without generating.
    EXPECT_FALSE(Set_And_Generate(app(), workbook(), typed, nullptr));
    unchanged(QStringLiteral("1班 (2) exists"));
    const QString text = messages.messages().value(0).text;
    EXPECT_TRUE(text.contains(QStringLiteral("1班 (2)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("设置但不生成班级"))) << text.toStdString();

    // Renamed to 12班, the sheet is still reported as in the way, although the typed count is 3:
    // the check takes only the workbook, so it does not depend on the typed count.
    workbook().sheets(QStringLiteral("1班 (2)")).setName(QStringLiteral("12班"));
    const QStringList inTheWay = classSheetsInTheWay(workbook());
    EXPECT_EQ(inTheWay, QStringList{QStringLiteral("12班")});

    // A protected "1班" (its copies would be protected too) or "主界面".
        for (const QString &sheet : {FirstClassSheet, MainSheet}) {
        // Each sheet is protected and saved in turn, and both commands must refuse without writing
        // or saving. The single message must name the protected sheet, while 12班 is still in the
        // way.
        workbook().sheets(sheet).protect();
        workbook().save();
        const QByteArray file = fileHash(path());
        const QStringList sheetsNow = workbook().sheetNames();
        for (auto command : {&Set_And_Generate, &Set_Only}) {
            messages.clear();
            EXPECT_FALSE(command(app(), workbook(), typed, nullptr));
            EXPECT_EQ(fileHash(path()), file);
            EXPECT_EQ(workbook().sheetNames(), sheetsNow);
            EXPECT_EQ(workbook().sheets(MainSheet).range(SchoolCell).value(), QVariant(DefaultSchool));
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.messages()[0].text.contains(sheet)) << messages.messages()[0].text.toStdString();
        }
        // Unprotected again so the next pass tests only one protected sheet.
        workbook().sheets(sheet).unprotect();
    }
}

TEST_F(ClassSetup, RelinkPointsEachBlockAtItsClassSheetAndEndsOnTheRanking)
{
    Workbook &wb = workbook();
    makeClassSheet(2);
    makeClassSheet(3);
    // The count matches the three class sheets, so blocks 1 to 3 are relinked.
    setClassCount(3);
    Worksheet data = wb.sheets(DataSheet);
    data.unprotect();
    // Row 219 is the first row of block 4 (3 + 3×72). Its text checks that blocks past the count
    // are left alone.
    data.range("B219").setValue(QStringLiteral("block 4 stays"));

    // The relink must protect the data sheet again and finish on the ranking sheet with A4
    // selected.
    Relink_Data_Sheet(app(), wb);
    EXPECT_TRUE(data.isProtected());
    EXPECT_EQ(wb.activeSheet().name(), RankingSheet);
    EXPECT_EQ(wb.selection().address(), QStringLiteral("A4"));

    // Traced through the links: 3班 D10 shows in data row 10 + 2×72 = 154, and 2班 S74 in row 74 +
    // 72 = 146. The typed "87" arrives as the number 87.
    wb.sheets(QStringLiteral("3班")).range("D10").setValue(QStringLiteral("87"));
    wb.sheets(QStringLiteral("2班")).range("S74").setValue(QStringLiteral("张三"));
    EXPECT_EQ(data.range("D154").value(), QVariant(87.0));
    EXPECT_EQ(data.range("S146").value(), QVariant(QStringLiteral("张三")));
    // Row 147 (3 + 2×72) starts block 3, so its formula refers to 3班.
    EXPECT_TRUE(data.range("B147").formula().contains(QStringLiteral("3班")));
    EXPECT_EQ(data.range("B219").value(), QVariant(QStringLiteral("block 4 stays")));

    // Twice is the same as once.
    const CellTable once = data.range("B3:S218").values();
    const QStringList formulasOnce = {data.range("B3").formula(), data.range("S146").formula(),
                                      data.range("D154").formula()};
    Relink_Data_Sheet(app(), wb);
    EXPECT_EQ(data.range("B3:S218").values(), once);
    EXPECT_EQ((QStringList{data.range("B3").formula(), data.range("S146").formula(), data.range("D154").formula()}),
              formulasOnce);
    EXPECT_TRUE(data.isProtected());
}

TEST_F(ClassSetup, RelinkRefusesAMissingClassSheetOrCountAndLeavesTheDataSheetProtected)
{
    Workbook &wb = workbook();
    makeClassSheet(2);
    Worksheet data = wb.sheets(DataSheet);
    // Block 1's formula before any attempt; a refused relink must not change it.
    const QString block1 = data.range("B3").formula();

    // Count 4 with only 1班 and 2班 must name the missing 3班 and 4班 and not 2班. The text "三" and an
    // empty cell must get the count message instead.
    for (const QVariant &count : {QVariant(4), QVariant(QStringLiteral("三")), QVariant()}) {
        setClassCount(count);
        // Unprotected before each attempt, so the check below shows the relink protects the sheet
        // again even when it throws.
        data.unprotect();
        try {
            Relink_Data_Sheet(app(), wb);
            // Reached only if no exception was thrown.
            ADD_FAILURE() << "relinked with count " << count.toString().toStdString();
        } catch (const SpreadsheetError &e) {
            if (count == QVariant(4)) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("3班")) && e.message().contains(QStringLiteral("4班")))
                    << e.what();
                EXPECT_FALSE(e.message().contains(QStringLiteral("2班"))) << e.what();
            } else {
                EXPECT_TRUE(e.message().contains(QStringLiteral("班级数目"))) << e.what();
            }
        }
        EXPECT_TRUE(data.isProtected());
        // Row 75 (3 + 72) starts block 2. An empty formula there shows that the refusal came
        // before any block was linked.
        EXPECT_TRUE(data.range("B75").formula().isEmpty());  // block 2 not linked half-way
        EXPECT_EQ(data.range("B3").formula(), block1);
    }
}

// Generation through the dialog's first button, each on its own soffice since it quits it.
struct Generated {
    int classCount;
    // Each entry joins a message's title and text with '|' so one list comparison checks both and
    // their order.
    QStringList messages;  // "title|text"
    int endCalls = 0;
    // Starts true, so a result that never checked Calc would fail the "Calc has quit" assertion.
    bool calcRunning = true;
    bool dialogClosed = false;
    // Held in the result so the caller can still read the session's path and open the saved
    // workbook.
    std::unique_ptr<OwnSession> session;
};

Generated generateThroughTheDialog(int classCount)
{
    // Aggregate initialisation sets only classCount; the other fields keep their defaults until
    // the run fills them.
    Generated result{classCount};
    result.session = std::make_unique<OwnSession>();
    // Numbered and saved before generation so the generated class sheets' column A can be traced
    // back to rows of the data sheet.
    numberDataColumnA(*wb);
    wb->save();

    platform::MessageScript script;
    EndRecorder ended;
    QPointer<SettingsDialog> dialog = Show_Settings_Dialog();
    // The count is typed into the combo's edit text, and slot 1 is renamed, so generation must
    // carry that subject into every copy.
    dialog->Combo2->setEditText(QString::number(classCount));
    dialog->Text5->setText(QStringLiteral("国文"));
    dialog->Command1->click();
    // Flushes deferred deletions so a dialog that closed itself is really destroyed and the
    // QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    for (const auto &m : script.messages())
        result.messages << m.title + u'|' + m.text;
    result.endCalls = ended.calls;
    // Read after the click, since generation is expected to quit Calc.
    result.calcRunning = xlApp->isRunning();
    result.dialogClosed = dialog.isNull();
    return result;
}

class Generation : public ::testing::TestWithParam<int> {};

TEST_P(Generation, MakesNumbersAndLinksTheClassSheetsSavesAndEnds)
{
    const int n = GetParam();
    const Generated g = generateThroughTheDialog(n);

    QStringList expectedMessages;
    // One over-fifteen message per class above 15; with the counts 1, 2, 5 and 15 used below, this
    // loop adds nothing.
    for (int k = 16; k <= n; ++k)
        expectedMessages << platform::PlainTitle + u'|' + tooManyClassesMessage();
    expectedMessages << platform::ProgramTitle + u'|' + GenerationSuccessMessage;
    EXPECT_EQ(g.messages, expectedMessages);
    EXPECT_EQ(g.endCalls, 1);
    EXPECT_FALSE(g.calcRunning);
    EXPECT_TRUE(g.dialogClosed);
    const QFileInfo file(g.session->path);
    EXPECT_FALSE(QFile::exists(file.dir().filePath(QStringLiteral(".~lock.%1#").arg(file.fileName()))))
        << "the restarted program would find the workbook in use";

    OnDisk saved(g.session->path);
    // Expected order for n = 5: main, data and ranking sheets, then 5班, 4班, 3班, 2班, the first
    // class sheet and the remaining sheets.
    QStringList order = {MainSheet, DataSheet, RankingSheet};
    for (int k = n; k >= 2; --k)
        order << classSheetName(k);
    order << FirstClassSheet << RatesSheet << ComparisonSheet << CommentSheet << ReportSheet;
    EXPECT_EQ(saved->sheetNames(), order);
    // The generation mark cell must be empty after generation, and the count stored as a number.
    EXPECT_FALSE(saved->sheets(MainSheet).range(GenerationMarkCell).value().isValid());
    EXPECT_EQ(saved->sheets(MainSheet).range(ClassCountCell).value(), QVariant(double(n)));
    EXPECT_TRUE(saved->sheets(DataSheet).isProtected());

    for (int k = 2; k <= n; ++k) {
        SCOPED_TRACE(classSheetName(k).toStdString());
        Worksheet cls = saved->sheets(classSheetName(k));
        // Every one of the MaxStudents class-number cells of copy k holds k.
        EXPECT_EQ(column(cls.range(ClassNumberRange).values()), CellRow(MaxStudents, double(k)));
        EXPECT_EQ(cls.range("G2").value(), QVariant(QStringLiteral("国文")));
        // Column A shows column A of the class's block; above 15 it keeps the model's formula.
        const int shift = k <= MaxClasses ? blockFirstRow(k) - 3 : 0;
        EXPECT_EQ(cls.range("A3").formulaR1C1(), k <= MaxClasses ? classLinkFormula(k) : QStringLiteral("=数据!RC"));
        EXPECT_EQ(cls.range("A3").value(), QVariant(double(3 + shift)));
        EXPECT_EQ(cls.range("A74").value(), QVariant(double(74 + shift)));
    }

    // Every block up to N links to its sheet: a mark typed there shows in "数据".
    for (int k : {1, n / 2 + 1, n}) {
        saved->sheets(classSheetName(k)).range("D10").setValue(90 + k);
        EXPECT_EQ(saved->sheets(DataSheet).range(QStringLiteral("D%1").arg(10 + MaxStudents * (k - 1))).value(),
                  QVariant(double(90 + k)))
            << "class " << k;
    }
    // The first block after the generated classes must stay unlinked.
    if (n < MaxClasses)
        EXPECT_TRUE(saved->sheets(DataSheet).range(blockLinkCell(n + 1)).formula().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ClassCounts, Generation, ::testing::Values(1, 2, 5, 15));

// A new term: the set-up deleted with 1班 still full, then classes generated
// again. The teacher is told that 1班's students stay where they are; the
// copies start without them, so "排名" lists each student once.
TEST(GenerationAfterDeletion, CopiesStartEmptyAndEveryStudentIsRankedOnce)
{
    OwnSession own;
    CellTable people, marks;
    for (int s = 1; s <= MaxStudents; ++s) {
        // Fills 1班 completely: MaxStudents students with a number, class 1 and a name. Marks are
        // (s×7 + c) mod 60 + 40, which always lies from 40 to 99, and each row ends with a remark,
        // filling the 13 columns G to S.
        people << CellRow{20260100 + s, 1, QStringLiteral("学生%1").arg(s)};
        CellRow row;
        for (int c = 0; c < SubjectCount; ++c)
            row << double((s * 7 + c) % 60 + 40);
        row << QStringLiteral("备注%1").arg(s);
        marks << row;
    }
    Worksheet first = wb->sheets(FirstClassSheet);
    first.range(QStringLiteral("B3:D74")).setValues(people);
    first.range(QStringLiteral("G3:S74")).setValues(marks);
    // Builds a two-class set-up, relinks and saves, then deletes the set-up, which must save. 1班
    // keeps its students.
    wb->sheets(FirstClassSheet).copyBefore(wb->sheets(ClassSheetInsertPosition));
    wb->sheets(FirstClassSheet + QStringLiteral(" (2)")).setName(classSheetName(2));
    wb->sheets(MainSheet).range(ClassCountCell).setValue(2);
    Relink_And_Save(*xlApp, *wb);
    ASSERT_TRUE(Delete_Class_Settings(*xlApp, *wb).saved);

    platform::MessageScript script;
    EndRecorder ended;
    ClassSettings settings = ClassSettings::defaults();
    settings.classCount = QStringLiteral("3");
    // Generating three classes must show two messages: first the notice that 1班's students stay
    // there, then the success message.
    ASSERT_TRUE(Set_And_Generate(*xlApp, *wb, settings, nullptr));
    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_EQ(script.messages()[0].text, studentsStayInFirstClassMessage(MaxStudents));
    EXPECT_TRUE(script.messages()[0].text.startsWith(QStringLiteral("1班 里还有 72 名学生，生成的班级表是空的")));
    EXPECT_EQ(script.messages()[1].text, GenerationSuccessMessage);

    OnDisk saved(own.path);
    for (int k : {2, 3}) {
        SCOPED_TRACE(k);
        Worksheet cls = saved->sheets(classSheetName(k));
        // Names, student column D and marks G to S must have no formulas and no values in the
        // copies. Each of the MaxStudents rows is expected as a list of empty strings as wide as
        // the range.
        for (const QString &emptied : {QStringLiteral("B3:B74"), QStringLiteral("D3:D74"), QStringLiteral("G3:S74")})
            EXPECT_EQ(cls.range(emptied).formulas(),
                      QList<QStringList>(MaxStudents, QStringList(cls.range(emptied).columnCount())))
                << emptied.toStdString();
        EXPECT_EQ(column(cls.range(ClassNumberRange).values()), CellRow(MaxStudents, double(k)));
        EXPECT_EQ(cls.range("A3").formulaR1C1(), classLinkFormula(k));
        // The copies keep the template's column F formula and 1班's twelve subject headers G2:R2,
        // and each reports 0 students.
        EXPECT_EQ(cls.range("F3").formula(), saved->sheets(FirstClassSheet).range("F3").formula());
        EXPECT_EQ(cls.range("G2:R2").values(), saved->sheets(FirstClassSheet).range("G2:R2").values());
        EXPECT_EQ(cls.range(ClassStudentCountCell).value(), QVariant(0.0));
    }
    // 1班 keeps what it holds.
    EXPECT_EQ(saved->sheets(FirstClassSheet).range("G3:S74").values(), marks);
    EXPECT_EQ(saved->sheets(FirstClassSheet).range("D3:D74").values(), [&] {
        CellTable names;
        for (const CellRow &p : people)
            names << CellRow{p[2]};
        return names;
    }());

    // Every student once in "排名", and nobody else.
    QStringList ranked;
    // Reads 77 rows, more than MaxStudents, so any extra or repeated name would be counted. The
    // set size then proves that no name appears twice.
    for (const CellRow &row : saved->sheets(RankingSheet).range(QStringLiteral("D4:D80")).values())
        if (row[0].isValid())
            ranked << row[0].toString();
    EXPECT_EQ(ranked.size(), MaxStudents);
    EXPECT_EQ(QSet<QString>(ranked.begin(), ranked.end()).size(), MaxStudents);
}

// After every command that saves, the workbook is unchanged once Calc has
// done what it does by itself afterwards (chart updates, repaints): closing
// it asks nothing. The same on the workbook opened at start and on the one
// opened again after its window was closed.
TEST(SavingCommands, LeaveTheWorkbookUnchangedOnTheStartWorkbookAndAfterReopening)
{
    OwnSession own;
    platform::MessageScript script;
    // Two students with marks in 1班, saved, so the commands work on a workbook with content.
    wb->sheets(FirstClassSheet).range(QStringLiteral("B3:H4")).setValues(
        {{1, 1, QStringLiteral("甲"), QVariant(), QVariant(), 80, 90}, {2, 1, QStringLiteral("乙"), QVariant(), QVariant(), 70, 60}});
    wb->save();
    ClassSettings settings = ClassSettings::defaults();
    settings.classCount = QStringLiteral("1");
    CommentEditorState comment;
    comment.number = QStringLiteral("1");
    comment.comment = QStringLiteral("学习认真。");
    comment.grade = QStringLiteral("优");
    // Each command that saves, in an order where each one works on what the previous one left.
    // After each command and Calc's idle work, the workbook must report itself saved.
    const std::vector<std::pair<const char *, std::function<void()>>> commands = {
        {"设置但不生成班级", [&] { ASSERT_TRUE(Set_Only(*xlApp, *wb, settings, nullptr)); }},
        {"重设数据表", [&] { Relink_And_Save(*xlApp, *wb); }},
        {"保存评语", [&] { ASSERT_TRUE(Save_Comment(*wb, comment, nullptr)); }},
        {"删除班级设置", [&] { ASSERT_TRUE(Delete_Class_Settings(*xlApp, *wb).saved); }},
        {"重设数据表 again", [&] { Relink_And_Save(*xlApp, *wb); }},
    };
    for (const char *opened : {"opened at start", "reopened"}) {
        SCOPED_TRACE(opened);
        // The second pass closes the window and opens the same file again, to repeat every command
        // on the reopened workbook.
        if (QByteArray(opened) == "reopened") {
            wb->close();  // the teacher closes the workbook's window
            wb.emplace(xlApp->openAgain(own.path));
        }
        for (const auto &[name, run] : commands) {
            SCOPED_TRACE(name);
            // A mark typed before each command makes the workbook modified, so saved() afterwards
            // shows the command itself saved.
            wb->sheets(FirstClassSheet).range(QStringLiteral("H3")).setValue(75);  // a mark typed before
            run();
            // Waits until Calc has finished its own updates, which would otherwise mark the
            // workbook modified after the check.
            xlApp->waitForIdle();
            EXPECT_TRUE(wb->saved());
        }
    }
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST(GenerationSave, AFailedSaveKeepsCalcAndTheProgramRunning)
{
    OwnSession own;
    platform::MessageScript script;
    EndRecorder ended;
    ClassSettings s = ClassSettings::defaults();
    s.classCount = QStringLiteral("2");
    Write_Settings(*xlApp, *wb, s);
    // Removing the workbook's directory makes the save that generation needs fail.
    ASSERT_TRUE(QDir(QFileInfo(own.path).absolutePath()).removeRecursively());

    try {
        // Generation must throw with the message containing "没有保存". Calc must keep running,
        // nothing may end, no message box may appear, and the generated 2班 stays open.
        Generate_Class_Sheets(*xlApp, *wb, nullptr);
        ADD_FAILURE() << "generation went on without a saved workbook";
    } catch (const SpreadsheetError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("没有保存"))) << e.what();
    }
    EXPECT_TRUE(xlApp->isRunning());
    EXPECT_EQ(ended.calls, 0);
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_TRUE(wb->hasSheet(QStringLiteral("2班")));  // the work is still open in Calc
}

// The menu item "重设数据表" and the dialog's second and third buttons, on the session's workbook.
TEST(SessionCommands, RelinkMenuAndDialogButtonsSaveOrKeepWhatWasTyped)
{
    OwnSession own;
    platform::MessageScript script;
    // A count of 3 with only 1班 present, so the menu's relink must refuse and name 2班. It shows
    // one message, leaves the data sheet protected and keeps Calc running.
    wb->sheets(MainSheet).range(ClassCountCell).setValue(3);

    Reset_Data_Sheet_Menu(nullptr);  // 2班 and 3班 are missing
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].title, platform::ProgramTitle);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("2班"))) << script.messages()[0].text.toStdString();
    EXPECT_TRUE(wb->sheets(DataSheet).isProtected());
    EXPECT_TRUE(xlApp->isRunning());

    QPointer<SettingsDialog> dialog = Show_Settings_Dialog();
    // A refused count through the second button must keep the dialog open with what was typed,
    // after one more message.
    dialog->Combo2->setEditText(QStringLiteral("三"));
    dialog->Text1->setText(QStringLiteral("新学校"));
    dialog->Command2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(dialog.isNull()) << "a refused count closed the dialog and lost what was typed";
    EXPECT_EQ(script.messages().size(), 2);

    dialog->Combo2->setEditText(QStringLiteral("1"));
    // Each slot's boxes, slot 1 to 12: name and full mark.
    const std::pair<QLineEdit *, QLineEdit *> slotBoxes[] = {
        {dialog->Text5, dialog->Text6},   {dialog->Text9, dialog->Text10},  {dialog->Text13, dialog->Text14},
        {dialog->Text7, dialog->Text8},   {dialog->Text11, dialog->Text17}, {dialog->Text15, dialog->Text16},
        {dialog->Text19, dialog->Text20}, {dialog->Text18, dialog->Text23}, {dialog->Text25, dialog->Text26},
        {dialog->Text21, dialog->Text22}, {dialog->Text24, dialog->Text29}, {dialog->Text27, dialog->Text28},
    };
    // Slot i + 1 gets the name "科i+1" and the full mark 101 + i, so slot 12 gets 112.
    for (int i = 0; i < 12; ++i) {
        slotBoxes[i].first->setText(QStringLiteral("科%1").arg(i + 1));
        slotBoxes[i].second->setText(QString::number(101 + i));
    }
    dialog->Command2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    {
        OnDisk saved(own.path);
        EXPECT_EQ(saved->sheets(MainSheet).range(SchoolCell).value(), QVariant(QStringLiteral("新学校")));
        EXPECT_EQ(saved->sheets(MainSheet).range(ClassCountCell).value(), QVariant(1.0));
        // On disk, rows 29 to 40 hold each slot's name in column A and its full mark, as a number,
        // in column D. 1班's headers carry the same names.
        const CellTable grid = saved->sheets(MainSheet).range(QStringLiteral("A29:D40")).values();
        const CellRow headers = saved->sheets(FirstClassSheet).range(QStringLiteral("G2:R2")).values()[0];
        for (int i = 0; i < 12; ++i) {
            const QVariant name(QStringLiteral("科%1").arg(i + 1));
            EXPECT_EQ(grid[i][0], name) << "slot " << i + 1;
            EXPECT_EQ(grid[i][3], QVariant(double(101 + i))) << "slot " << i + 1;
            EXPECT_EQ(headers[i], name) << "slot " << i + 1;
        }
    }

    // A name typed in 1班 is unsaved until the third button relinks. That button must close the
    // dialog, report one class, end on the ranking sheet and save, so the name shows in the data
    // sheet on disk.
    wb->sheets(FirstClassSheet).range("D3").setValue(QStringLiteral("李四"));
    dialog = Show_Settings_Dialog();
    dialog->Command3->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(script.messages().size(), 3);
    EXPECT_EQ(script.messages().last().text, dataSheetResetMessage(1));  // what was done
    EXPECT_EQ(wb->activeSheet().name(), RankingSheet);
    {
        OnDisk saved(own.path);
        EXPECT_EQ(saved->sheets(DataSheet).range("D3").value(), QVariant(QStringLiteral("李四")));
    }

    // "重设数据表" relinks and saves: a name typed since is on disk afterwards.
    wb->sheets(FirstClassSheet).range("D4").setValue(QStringLiteral("王五"));
    Reset_Data_Sheet_Menu(nullptr);
    EXPECT_EQ(script.messages().size(), 4);
    EXPECT_EQ(script.messages().last().text, dataSheetResetMessage(1));
    {
        OnDisk saved(own.path);
        EXPECT_EQ(saved->sheets(FirstClassSheet).range("D4").value(), QVariant(QStringLiteral("王五")));
        EXPECT_EQ(saved->sheets(DataSheet).range("D4").value(), QVariant(QStringLiteral("王五")));
    }

    // "以后再设置" with the workbook open: what was typed goes nowhere, and a
    // change made by hand in Calc stays unsaved.
    wb->sheets(FirstClassSheet).range("D5").setValue(QStringLiteral("赵六"));
    const QByteArray before = fileHash(own.path);
    dialog = Show_Settings_Dialog();
    dialog->Text1->setText(QStringLiteral("不要的学校"));
    dialog->Combo2->setEditText(QStringLiteral("2"));
    dialog->Text9->setText(QStringLiteral("不要"));
    dialog->Command4->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(script.messages().size(), 4);
    Worksheet main = wb->sheets(MainSheet);
    EXPECT_EQ(main.range(SchoolCell).value(), QVariant(QStringLiteral("新学校")));
    EXPECT_EQ(main.range(ClassCountCell).value(), QVariant(1.0));
    // Slot 2 keeps "科2" from the earlier save on the main sheet and in 1班's header; the "不要" typed
    // into its box went nowhere.
    EXPECT_EQ(main.range(QStringLiteral("A30")).value(), QVariant(QStringLiteral("科2")));
    EXPECT_EQ(wb->sheets(FirstClassSheet).range(QStringLiteral("H2")).value(), QVariant(QStringLiteral("科2")));
    EXPECT_EQ(fileHash(own.path), before);
    // The hand-typed name stays unsaved, since the fourth button saves nothing.
    EXPECT_FALSE(wb->saved());
}

TEST(SettingsDialog, OpensWithTheDefaultsListsTipsAndTabOrder)
{
    QPointer<SettingsDialog> dialog = Show_Settings_Dialog();
    // A second call while the dialog is open returns the same dialog.
    EXPECT_EQ(Show_Settings_Dialog(), dialog.data());  // one instance while it is open
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("设置"));
    EXPECT_EQ(dialog->Text1->text(), QStringLiteral("溪桥中学"));
    EXPECT_EQ(dialog->Combo2->currentText(), QStringLiteral("5"));
    EXPECT_EQ(dialog->Text3->text(), QStringLiteral("初三"));
    EXPECT_EQ(dialog->Combo1->currentText(), QStringLiteral("期中考试"));
    QStringList counts, exams;
    for (int i = 0; i < dialog->Combo2->count(); ++i)
        counts << dialog->Combo2->itemText(i);
    for (int i = 0; i < dialog->Combo1->count(); ++i)
        exams << dialog->Combo1->itemText(i);
    // The count list offers 1 to 15, and the exam list ends with the ten-space blank item.
    EXPECT_EQ(counts.size(), 15);
    EXPECT_EQ(counts.first(), QStringLiteral("1"));
    EXPECT_EQ(counts.last(), QStringLiteral("15"));
    EXPECT_EQ(exams, (QStringList{QStringLiteral("期末考试"), QStringLiteral("期中考试"), QStringLiteral("第一次月考"),
                                  QStringLiteral("第二次月考"), QString(10, u' ')}));
    EXPECT_EQ(dialog->Text11->text(), QStringLiteral("物理"));
    EXPECT_EQ(dialog->Text17->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog->Text27->text(), QStringLiteral("美术"));
    EXPECT_EQ(dialog->Text28->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog->Command3->toolTip(), QStringLiteral("当班级前年级排名表出错时，可点此按钮重新设置"));
    EXPECT_TRUE(dialog->Command4->toolTip().isEmpty());

    // Walks the focus chain from Text1 and keeps the next 32 stops. It skips widgets that take no
    // focus and Qt's own unnamed or "qt_" helpers. 32 is the 28 inputs (four settings plus 24 slot
    // boxes) and the 4 buttons.
    QStringList tabOrder;
    QWidget *w = dialog->Text1;
    for (int i = 0; i < 32; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus || w->objectName().startsWith(QStringLiteral("qt_")) ||
               w->objectName().isEmpty())
            w = w->nextInFocusChain();
        tabOrder << w->objectName();
    }
    const QStringList expected = {
        "Text1",  "Combo2", "Text3",  "Combo1", "Text5",  "Text6",  "Text7",  "Text8",
        "Text9",  "Text10", "Text11", "Text17", "Text13", "Text14", "Text15", "Text16",
        "Text19", "Text20", "Text21", "Text22", "Text18", "Text23", "Text24", "Text29",
        "Text25", "Text26", "Text27", "Text28", "Command1", "Command2", "Command3", "Command4"};
    EXPECT_EQ(tabOrder, expected);

    // "以后再设置" only closes, without touching the workbook (there is none
    // here, so any attempt would show a message); the next opening shows the
    // defaults again.
    platform::MessageScript script;
    // A change followed by the fourth button must close the dialog without any message. Reopening
    // shows the default school again, so the typed text was dropped.
    dialog->Text1->setText(QStringLiteral("改过的学校"));
    dialog->Command4->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(script.messages().isEmpty());
    QPointer<SettingsDialog> again = Show_Settings_Dialog();
    EXPECT_EQ(again->Text1->text(), QStringLiteral("溪桥中学"));
    // Closed and flushed so later tests start without this dialog.
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// The dialog shows what the workbook holds, so changing one box and pressing
// "设置但不生成班级" writes back only that change; a fresh workbook shows the defaults.
TEST(SettingsDialog, ShowsTheWorkbooksSettingsAndWritesBackOnlyWhatChanged)
{
    OwnSession own;
    platform::MessageScript script;
    {
        // With a fresh session workbook the dialog shows the defaults: count 5 and the default
        // school.
        QPointer<SettingsDialog> fresh = Show_Settings_Dialog();
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->settings().classCount, QStringLiteral("5"));
        EXPECT_EQ(fresh->settings().school, DefaultSchool);
        fresh->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Worksheet main = wb->sheets(MainSheet);
    main.range(SchoolCell).setValue(QStringLiteral("城南实验中学"));
    main.range(GradeCell).setValue(QStringLiteral("初二"));
    main.range(ClassCountCell).setValue(1);
    main.range(GenerationMarkCell).setValue(QVariant());  // classes were generated once
    // Row 31 is slot 3, which the dialog shows in Text13 and Text14.
    main.range(QStringLiteral("A31")).setValue(QStringLiteral("英语"));
    main.range(QStringLiteral("D31")).setValue(120);

    QPointer<SettingsDialog> dialog = Show_Settings_Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Text1->text(), QStringLiteral("城南实验中学"));
    EXPECT_EQ(dialog->Text3->text(), QStringLiteral("初二"));
    EXPECT_EQ(dialog->Combo2->currentText(), QStringLiteral("1"));
    EXPECT_EQ(dialog->Text13->text(), QStringLiteral("英语"));
    EXPECT_EQ(dialog->Text14->text(), QStringLiteral("120"));
    // Only the exam is changed. After the second button, the school, grade, slot 3 name and its
    // full mark 120 must be on disk as they were, next to the new exam.
    dialog->Combo1->setEditText(QStringLiteral("期末考试"));
    dialog->Command2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(script.messages().isEmpty());
    OnDisk saved(own.path);
    EXPECT_EQ(saved->sheets(MainSheet).range(SchoolCell).value(), QVariant(QStringLiteral("城南实验中学")));
    EXPECT_EQ(saved->sheets(MainSheet).range(GradeCell).value(), QVariant(QStringLiteral("初二")));
    EXPECT_EQ(saved->sheets(MainSheet).range(ExamCell).value(), QVariant(QStringLiteral("期末考试")));
    EXPECT_EQ(saved->sheets(MainSheet).range(QStringLiteral("A31")).value(), QVariant(QStringLiteral("英语")));
    EXPECT_EQ(saved->sheets(MainSheet).range(QStringLiteral("D31")).value(), QVariant(120.0));
}

}  // namespace
}  // namespace quorvane
