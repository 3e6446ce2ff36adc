// Pointing the comment and report-card sheets at a class.

#include "FileHash.h"
#include "ClassSheets.h"
#include "MessageBox.h"
#include "ReportCardSetup.h"
#include "ShownClass.h"
#include "Session.h"
#include "Settings.h"
#include "CommentEditor.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPushButton>

namespace quorvane {
namespace {

using namespace layout;

using quorvane::test::fileHash;

class ReportCards : public test::WorkbookTest {
protected:
    void SetUp() override
    {
        WorkbookTest::SetUp();
        Workbook &book = workbook();
        test::addClassSheet(book, 2);
        test::addClassSheet(book, 3);
        book.sheets(QStringLiteral("3班")).range(QStringLiteral("B3:D3")).setValues({{3001, 3, QStringLiteral("赵六")}});
        comments().range(QStringLiteral("D2")).setValue(QStringLiteral("优"));
        comments().range(QStringLiteral("AM2")).setValue(QStringLiteral("一直很努力。"));
        book.save();
        wb.emplace(book);
        editor = new CommentEditor;
        editor->UserForm_Initialize();
    }
    void TearDown() override
    {
        delete editor;
        wb.reset();
        WorkbookTest::TearDown();
    }
    Worksheet comments() { return workbook().sheets(CommentSheet); }
    QVariant at(const QString &sheet, const QString &address) { return workbook().sheets(sheet).range(address).value(); }
    void choose(const QString &choice, const QString &teacher)
    {
        editor->ComboBox2->setEditText(choice);
        editor->TextBox22->setText(teacher);
        editor->CommandButton8->click();
    }

    platform::MessageScript script;
    CommentEditor *editor = nullptr;
};

TEST_F(ReportCards, SwitchRewritesBothSheetsAndKeepsTheComments)
{
    workbook().sheets(MainSheet).select();
    choose(QStringLiteral("3"), QStringLiteral("王老师"));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, ReportSetupSuccessMessage);
    EXPECT_EQ(script.messages()[0].title, platform::ProgramTitle);

    EXPECT_EQ(at(CommentSheet, CommentClassCell), QVariant(3.0));
    EXPECT_EQ(at(CommentSheet, QStringLiteral("B2")), QVariant(QStringLiteral("赵六")));
    EXPECT_TRUE(comments().range(QStringLiteral("A2")).formula().contains(QStringLiteral("3班")));
    const QString cardTitle = workbook().sheets(ReportSheet).range(QStringLiteral("B1")).formula();
    EXPECT_TRUE(cardTitle.contains(QStringLiteral("3班")) && !cardTitle.contains(QStringLiteral("1班"))) << cardTitle.toStdString();
    EXPECT_TRUE(at(ReportSheet, QStringLiteral("B1")).toString().contains(QStringLiteral("（3）班")));
    EXPECT_EQ(at(CommentSheet, CommentTeacherCell), QVariant(QStringLiteral("王老师")));
    EXPECT_EQ(at(CommentSheet, QStringLiteral("D2")), QVariant(QStringLiteral("优")));
    EXPECT_EQ(at(CommentSheet, QStringLiteral("AM2")), QVariant(QStringLiteral("一直很努力。")));
    EXPECT_TRUE(comments().isProtected());
    EXPECT_THROW(comments().unprotect(), SpreadsheetError) << "protected again without the password";
    EXPECT_NO_THROW(comments().unprotect(platform::worksheetPassword()));
    comments().protect(platform::worksheetPassword());
    EXPECT_EQ(workbook().activeSheet().name(), FirstClassSheet);
    EXPECT_EQ(test::savedValues(path(), CommentSheet, CommentClassCell), CellTable{{3.0}});

    // The same class again keeps the references; then back to class 1 with no teacher.
    choose(QStringLiteral("3"), QStringLiteral("王老师"));
    EXPECT_EQ(at(CommentSheet, CommentClassCell), QVariant(3.0));
    choose(QStringLiteral("1"), QString());
    EXPECT_EQ(at(CommentSheet, CommentClassCell), QVariant(1.0));
    EXPECT_TRUE(at(CommentSheet, QStringLiteral("B2")).toString().isEmpty());
    EXPECT_FALSE(at(CommentSheet, CommentTeacherCell).isValid());
    EXPECT_EQ(script.messages().size(), 3);
}

// Protecting "写评语" again fails: the switch counts as failed, both sheets'
// formulas are exactly as before, the teacher's name too, nothing is saved,
// and the message says the sheet is left unprotected.
TEST_F(ReportCards, AFailedReprotectPutsBothSheetsBackAndSaysSo)
{
    auto contents = [&] {
        return std::pair{comments().range(QStringLiteral("A1:B%1").arg(comments().lastUsedRow())).formulas(),
                         workbook().sheets(ReportSheet).range(QStringLiteral("B1:M60")).formulas()};
    };
    const auto before = contents();
    const QByteArray file = fileHash(path());
    detail::beforeCommentSheetProtected = [] { throw SpreadsheetError(QStringLiteral("拒绝")); };
    choose(QStringLiteral("3"), QStringLiteral("王老师"));
    detail::beforeCommentSheetProtected = nullptr;

    ASSERT_EQ(script.messages().size(), 1);
    const QString said = script.messages()[0].text;
    for (const QString &part : {QStringLiteral("没能重新加上保护"), QStringLiteral("已恢复原样"), QStringLiteral("现在没有保护")})
        EXPECT_TRUE(said.contains(part)) << said.toStdString();
    EXPECT_TRUE(contents() == before);
    EXPECT_FALSE(at(CommentSheet, CommentTeacherCell).isValid());
    EXPECT_EQ(fileHash(path()), file);
    EXPECT_FALSE(comments().isProtected());

    // The next switch protects it again.
    script.clear();
    choose(QStringLiteral("3"), QStringLiteral("王老师"));
    EXPECT_EQ(script.messages().value(0).text, ReportSetupSuccessMessage);
    EXPECT_TRUE(comments().isProtected());
}

// Sheets that name several classes (a switch done by hand, half-way), sent
// back to class 1 as the delete does: a failure puts every formula back as
// it was, each with its own class, not all with the first one.
TEST_F(ReportCards, AFailedSwitchOfSeveralClassesRestoresEachFormula)
{
    comments().unprotect(platform::worksheetPassword());
    comments().range(QStringLiteral("A3:B5")).replace(QStringLiteral("1班"), QStringLiteral("3班"));
    comments().range(QStringLiteral("A6:B8")).replace(QStringLiteral("1班"), QStringLiteral("2班"));
    comments().protect(platform::worksheetPassword());
    Worksheet cards = workbook().sheets(ReportSheet);
    cards.range(QStringLiteral("B1:M4")).replace(QStringLiteral("1班"), QStringLiteral("2班"));
    const auto a1b = [&] { return comments().range(QStringLiteral("A1:B90")).formulas(); };
    const auto b1m = [&] { return cards.range(QStringLiteral("B1:M60")).formulas(); };
    const auto commentsBefore = a1b();
    const auto cardsBefore = b1m();

    detail::beforeCommentSheetProtected = [] { throw SpreadsheetError(QStringLiteral("拒绝")); };
    EXPECT_THROW(Switch_Report_Classes(workbook(), {3, 2}, 1, false), SpreadsheetError);
    detail::beforeCommentSheetProtected = nullptr;
    EXPECT_TRUE(a1b() == commentsBefore);
    EXPECT_TRUE(b1m() == cardsBefore);

    // Without the fault every reference goes to class 1, and 写评语 is protected.
    Switch_Report_Classes(workbook(), {3, 2}, 1, false);
    for (const auto &table : {a1b(), b1m()})
        for (const QStringList &row : table)
            for (const QString &cell : row)
                EXPECT_FALSE(cell.contains(QStringLiteral("2班")) || cell.contains(QStringLiteral("3班"))) << cell.toStdString();
    EXPECT_TRUE(comments().isProtected());
}

TEST_F(ReportCards, RefusedChoicesChangeNothing)
{
    const QByteArray before = fileHash(path());
    for (const QString &choice : {QString(), QStringLiteral("0"), QStringLiteral("16"), QStringLiteral("三"),
                                  QStringLiteral("3班"), QStringLiteral("2.5"), QStringLiteral("4")}) {
        SCOPED_TRACE(choice.toStdString());
        script.clear();
        choose(choice, QStringLiteral("王老师"));
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_NE(script.messages()[0].text, ReportSetupSuccessMessage);
        EXPECT_EQ(at(CommentSheet, CommentClassCell), QVariant(1.0));
        EXPECT_FALSE(at(CommentSheet, CommentTeacherCell).isValid());
    }
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("4班")));
    EXPECT_TRUE(comments().isProtected());
    EXPECT_EQ(fileHash(path()), before);
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// The class shown is read from the formulas themselves: typing over the class
// sheet's C3 changes nothing, and a switch that would change nothing is
// refused with both sheets as they were.
TEST_F(ReportCards, TypedOverClassNumberStillSwitchesAndNothingIsHalfDone)
{
    choose(QStringLiteral("3"), QStringLiteral("王老师"));
    workbook().sheets(QStringLiteral("3班")).range(QStringLiteral("C3")).setValue(QStringLiteral("三"));
    EXPECT_EQ(shownReportClass(workbook()), std::optional<int>(3));
    script.clear();
    choose(QStringLiteral("2"), QStringLiteral("王老师"));
    EXPECT_EQ(script.messages().value(0).text, ReportSetupSuccessMessage);
    EXPECT_EQ(at(CommentSheet, CommentClassCell), QVariant(2.0));
    EXPECT_TRUE(comments().range(QStringLiteral("A2")).formula().contains(QStringLiteral("2班")));
    EXPECT_TRUE(workbook().sheets(ReportSheet).range(QStringLiteral("C3")).formula().contains(QStringLiteral("2班")));

    // 学生成绩单 no longer names the class: the switch is refused, 写评语 untouched.
    workbook().sheets(ReportSheet).range(QStringLiteral("B:M")).replace(QStringLiteral("2班"), QStringLiteral("1班"));
    const QString a2 = comments().range(QStringLiteral("A2")).formula();
    script.clear();
    choose(QStringLiteral("3"), QStringLiteral("李老师"));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_NE(script.messages()[0].text, ReportSetupSuccessMessage);
    EXPECT_EQ(comments().range(QStringLiteral("A2")).formula(), a2);
    EXPECT_EQ(at(CommentSheet, CommentTeacherCell), QVariant(QStringLiteral("王老师")));
    EXPECT_TRUE(comments().isProtected());
}

// An earlier version's A87 took the class from the class sheet's C3; it is
// rewritten once, for the class the references name.
TEST_F(ReportCards, OlderShownClassCellIsUpgraded)
{
    comments().unprotect(test::TestWorksheetPassword);
    comments().range(CommentClassCell).setFormulas({{QStringLiteral("=$'1班'.$C$3")}});
    comments().protect(test::TestWorksheetPassword);
    workbook().sheets(FirstClassSheet).range(QStringLiteral("C3")).setValue(QVariant());
    workbook().save();
    EXPECT_TRUE(upgradeShownClassCell(workbook(), test::TestWorksheetPassword));
    EXPECT_EQ(comments().range(CommentClassCell).formula(), shownClassFormula(1));
    EXPECT_EQ(at(CommentSheet, CommentClassCell), QVariant(1.0));
    EXPECT_TRUE(comments().isProtected());
    EXPECT_TRUE(workbook().saved());
    EXPECT_FALSE(upgradeShownClassCell(workbook(), test::TestWorksheetPassword));  // once only
}

}  // namespace
}  // namespace quorvane
