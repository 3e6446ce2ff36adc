// Pointing the comment and report-card sheets at a class.

#include "FileHash.h"
#include "ClassSheets.h"
#include "MessageBox.h"
#include "ReportCardSetup.h"
#include "Session.h"
#include "Settings.h"
#include "UserForm7.h"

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
        editor = new UserForm7;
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
    UserForm7 *editor = nullptr;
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
