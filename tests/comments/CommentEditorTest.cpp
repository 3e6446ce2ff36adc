// The comment editor on a real workbook: lookup, save, fetch and browsing.

#include "CommentCommands.h"
#include "Layout.h"
#include "MessageBox.h"
#include "Session.h"
#include "SofficeFixture.h"
#include "UserForm7.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>

namespace quorvane {
namespace {

using namespace layout;

class CommentEditor : public test::WorkbookTest {
protected:
    void SetUp() override
    {
        WorkbookTest::SetUp();
        workbook().sheets(FirstClassSheet).range(QStringLiteral("B3:D5")).setValues({
            {1001, 1, QStringLiteral("张三")}, {1002, 1, QStringLiteral("李四")}, {1003, 1, QStringLiteral("王五")}});
        open();
    }
    void TearDown() override
    {
        delete editor;
        wb.reset();
        WorkbookTest::TearDown();
    }
    // A fresh editor on the test's workbook, as the toolbar opens it.
    void open()
    {
        delete editor;
        wb.emplace(workbook());
        editor = new UserForm7;
        editor->UserForm_Initialize();
    }
    QVariant commentCell(const QString &address) { return workbook().sheets(CommentSheet).range(address).value(); }
    QStringList messages()
    {
        QStringList texts;
        for (const auto &m : script.messages()) {
            EXPECT_EQ(m.title, platform::PlainTitle);
            texts << m.text;
        }
        script.clear();
        return texts;
    }

    platform::MessageScript script;
    UserForm7 *editor = nullptr;
};

TEST_F(CommentEditor, NumberBoxShowsTheStudentOrNothing)
{
    editor->TextBox12->setText(QStringLiteral("2"));
    EXPECT_EQ(editor->TextBox14->text(), QStringLiteral("李四"));
    EXPECT_EQ(editor->TextBox20->text(), QStringLiteral("学号:1002"));
    for (const QString &unusable : {QStringLiteral("2x"), QStringLiteral("0"), QStringLiteral("1.5"), QString()}) {
        editor->TextBox12->setText(QStringLiteral("3"));
        editor->TextBox12->setText(unusable);
        EXPECT_TRUE(editor->TextBox14->text().isEmpty()) << unusable.toStdString();
        EXPECT_TRUE(editor->TextBox20->text().isEmpty()) << unusable.toStdString();
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CommentEditor, SaveWritesCommentAndGradeToDiskAndFetchReadsThemBack)
{
    const QString comment = QStringLiteral("你很聪明，也很可爱。\n希望你继续努力。");
    editor->TextBox12->setText(QStringLiteral("2"));
    editor->TextBox13->setPlainText(comment);
    editor->CommandButton4->click();  // the grade box untouched
    EXPECT_TRUE(messages().isEmpty());

    // The file on disk holds them: read a copy of it.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("saved.xls"));
    ASSERT_TRUE(QFile::copy(path(), copy));
    Workbook saved = app().open(copy);
    const CellTable row = saved.sheets(CommentSheet).range(QStringLiteral("A3:AM3")).values();
    saved.close();
    EXPECT_EQ(row[0][38], QVariant(comment));
    EXPECT_EQ(row[0][3], QVariant(QStringLiteral("操行等第")));
    EXPECT_EQ(row[0][1], QVariant(QStringLiteral("李四")));
}

TEST_F(CommentEditor, FetchAndTypingANewNumberKeepTheComment)
{
    Worksheet sheet = workbook().sheets(CommentSheet);
    sheet.range(QStringLiteral("AM3")).setValue(QStringLiteral("李四的评语。"));
    sheet.range(QStringLiteral("D3")).setValue(QStringLiteral("良"));
    editor->TextBox12->setText(QStringLiteral("2"));
    editor->CommandButton6->click();
    EXPECT_EQ(editor->TextBox13->toPlainText(), QStringLiteral("李四的评语。"));
    EXPECT_EQ(editor->ComboBox1->currentText(), QStringLiteral("良"));

    // The comment stays in the box for the next number, and a save puts it there.
    editor->TextBox12->setText(QStringLiteral("3"));
    EXPECT_EQ(editor->TextBox13->toPlainText(), QStringLiteral("李四的评语。"));
    editor->CommandButton4->click();
    EXPECT_EQ(commentCell(QStringLiteral("AM4")), QVariant(QStringLiteral("李四的评语。")));
    EXPECT_EQ(commentCell(QStringLiteral("D4")), QVariant(QStringLiteral("良")));

    // A student without a comment.
    editor->TextBox12->setText(QStringLiteral("1"));
    editor->CommandButton6->click();
    EXPECT_EQ(messages(), QStringList{NoCommentYetMessage});
    EXPECT_TRUE(editor->TextBox13->toPlainText().isEmpty());
}

TEST_F(CommentEditor, RefusalsFollowTheMessageTable)
{
    struct Case {
        const char *button;
        QString number;
        QString comment;
        QStringList messages;
        QString commentAfter;
    };
    const QString x = QStringLiteral("评语");
    const std::vector<Case> cases = {
        {"CommandButton4", "", x, {EmptyNumberMessage}, x},
        {"CommandButton4", "3", "", {NoCommentToSaveMessage}, ""},
        {"CommandButton4", "", "", {NoCommentToSaveMessage}, ""},
        {"CommandButton4", "三", x, {BadNumberMessage}, x},
        {"CommandButton6", "", x, {EmptyNumberMessage}, " "},
        {"CommandButton6", "2.5", x, {BadNumberMessage}, x},
        {"CommandButton5", "", x, {EmptyNumberMessage}, " "},
        {"CommandButton5", "1", x, {NothingBeforeMessage}, x},
        {"CommandButton5", "1", "", {NothingBeforeMessage, NoCommentYetMessage}, ""},
        {"CommandButton5", "-4", x, {BadNumberMessage}, x},
        {"CommandButton7", "", x, {EmptyNumberMessage}, " "},
        {"CommandButton7", "abc", x, {BadNumberMessage}, x},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " [" + c.number.toStdString() + "] [" + c.comment.toStdString() + "]");
        editor->TextBox12->setText(c.number);
        editor->TextBox13->setPlainText(c.comment);
        editor->findChild<QPushButton *>(QLatin1String(c.button))->click();
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(editor->TextBox13->toPlainText(), c.commentAfter);
        EXPECT_EQ(editor->TextBox12->text(), c.number);
    }
    // Nothing reached the sheet.
    EXPECT_FALSE(commentCell(QStringLiteral("AM4")).isValid());
    EXPECT_FALSE(commentCell(QStringLiteral("D4")).isValid());
}

TEST_F(CommentEditor, TheToolbarOpensOneEditorAtATime)
{
    Show_Comment_Editor();
    QPointer<UserForm7> first = commentEditor();
    ASSERT_TRUE(first);
    Show_Comment_Editor();
    EXPECT_EQ(commentEditor(), first.data());
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        open += qobject_cast<UserForm7 *>(w) != nullptr && w != editor;
    EXPECT_EQ(open, 1);
    delete first.data();
}

TEST_F(CommentEditor, PreviousAndNextShowTheWholeRow)
{
    workbook().sheets(CommentSheet).range(QStringLiteral("D2")).setValue(QStringLiteral("优"));
    workbook().sheets(CommentSheet).range(QStringLiteral("AM2")).setValue(QStringLiteral("张三的评语。"));
    editor->TextBox12->setText(QStringLiteral("2"));
    editor->CommandButton5->click();
    EXPECT_EQ(editor->TextBox12->text(), QStringLiteral("1"));
    EXPECT_EQ(editor->TextBox14->text(), QStringLiteral("张三"));
    EXPECT_EQ(editor->TextBox20->text(), QStringLiteral("学号:1001"));
    EXPECT_EQ(editor->ComboBox1->currentText(), QStringLiteral("优"));
    EXPECT_EQ(editor->TextBox13->toPlainText(), QStringLiteral("张三的评语。"));
    EXPECT_TRUE(messages().isEmpty());

    // Past the last student the row is empty and says so.
    editor->TextBox12->setText(QStringLiteral("3"));
    editor->CommandButton7->click();
    EXPECT_EQ(editor->TextBox12->text(), QStringLiteral("4"));
    EXPECT_TRUE(editor->TextBox14->text().isEmpty());
    EXPECT_EQ(editor->TextBox20->text(), QStringLiteral("学号:"));
    EXPECT_TRUE(editor->TextBox13->toPlainText().isEmpty());
    EXPECT_TRUE(editor->ComboBox1->currentText().isEmpty());
    EXPECT_EQ(messages(), QStringList{NoCommentYetMessage});
}

}  // namespace
}  // namespace quorvane
