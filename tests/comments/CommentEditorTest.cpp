// The comment editor on a real workbook: lookup, save, fetch and browsing.

#include "CommentCommands.h"
#include "FileHash.h"
#include "Layout.h"
#include "MessageBox.h"
#include "Session.h"
#include "SofficeFixture.h"
#include "CommentEditor.h"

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

// Three students, 1001 … 1003, in rows 3–5 of 1班. The tests read student n's comment row as row
// n+1 of the comment sheet.
class TheCommentEditor : public test::WorkbookTest {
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
        // The editor is deleted before wb is reset and the fixture tears down.
        delete editor;
        wb.reset();
        WorkbookTest::TearDown();
    }
    // A fresh editor on the test's workbook, as the toolbar opens it.
    void open()
    {
        // Any earlier editor goes first, so only one editor of the fixture's is alive at a time.
        delete editor;
        wb.emplace(workbook());
        editor = new CommentEditor;
        editor->UserForm_Initialize();
    }
    QVariant commentCell(const QString &address) { return workbook().sheets(CommentSheet).range(address).value(); }
    // Every message must carry the plain title. The list is cleared, so each call returns only
    // what came since the last call.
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
    CommentEditor *editor = nullptr;
};

TEST_F(TheCommentEditor, NumberBoxShowsTheStudentOrNothing)
{
    editor->TextBox12->setText(QStringLiteral("2"));
    EXPECT_EQ(editor->TextBox14->text(), QStringLiteral("李四"));
    EXPECT_EQ(editor->TextBox20->text(), QStringLiteral("学号:1002"));
    for (const QString &unusable : {QStringLiteral("2x"), QStringLiteral("0"), QStringLiteral("1.5"), QString()}) {
        // Showing student 3 first fills the boxes, so that the unusable number must visibly empty
        // them.
        editor->TextBox12->setText(QStringLiteral("3"));
        editor->TextBox12->setText(unusable);
        EXPECT_TRUE(editor->TextBox14->text().isEmpty()) << unusable.toStdString();
        EXPECT_TRUE(editor->TextBox20->text().isEmpty()) << unusable.toStdString();
    }
    // No unusable number raises a message; the boxes just stay empty.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TheCommentEditor, SaveWritesCommentAndGradeToDiskAndFetchReadsThemBack)
{
    const QString comment = QStringLiteral("你很聪明，也很可爱。\n希望你继续努力。");
    editor->TextBox12->setText(QStringLiteral("2"));
    editor->TextBox13->setPlainText(comment);
    editor->CommandButton4->click();  // the grade box untouched
    EXPECT_TRUE(messages().isEmpty());

    // The file on disk holds them: read a copy of it.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("saved.xls"));
    // The file is copied and the copy opened, so the check reads what the save put on disk.
    ASSERT_TRUE(QFile::copy(path(), copy));
    Workbook saved = app().open(copy);
    const CellTable row = saved.sheets(CommentSheet).range(QStringLiteral("A3:AM3")).values();
    saved.close();
    // Index 38 is column AM, 3 is D and 1 is B of row 3, student 2's row.
    EXPECT_EQ(row[0][38], QVariant(comment));
    // The grade box was never touched, so its initial text "操行等第" is what is saved.
    EXPECT_EQ(row[0][3], QVariant(QStringLiteral("操行等第")));
    EXPECT_EQ(row[0][1], QVariant(QStringLiteral("李四")));
}

TEST_F(TheCommentEditor, FetchAndTypingANewNumberKeepTheComment)
{
    Worksheet sheet = workbook().sheets(CommentSheet);
    sheet.range(QStringLiteral("AM3")).setValue(QStringLiteral("李四的评语。"));
    sheet.range(QStringLiteral("D3")).setValue(QStringLiteral("良"));
    editor->TextBox12->setText(QStringLiteral("2"));
    // CommandButton6 fetches the comment and grade of the student in the number box.
    editor->CommandButton6->click();
    EXPECT_EQ(editor->TextBox13->toPlainText(), QStringLiteral("李四的评语。"));
    EXPECT_EQ(editor->ComboBox1->currentText(), QStringLiteral("良"));

    // The comment stays in the box for the next number, and a save puts it there.
    editor->TextBox12->setText(QStringLiteral("3"));
    EXPECT_EQ(editor->TextBox13->toPlainText(), QStringLiteral("李四的评语。"));
    editor->CommandButton4->click();
    // Student 3's row is 4, so the save writes to AM4 and D4.
    EXPECT_EQ(commentCell(QStringLiteral("AM4")), QVariant(QStringLiteral("李四的评语。")));
    EXPECT_EQ(commentCell(QStringLiteral("D4")), QVariant(QStringLiteral("良")));

    // A student without a comment.
    editor->TextBox12->setText(QStringLiteral("1"));
    editor->CommandButton6->click();
    // Fetching for a student with no comment reports it and empties the box.
    EXPECT_EQ(messages(), QStringList{NoCommentYetMessage});
    EXPECT_TRUE(editor->TextBox13->toPlainText().isEmpty());
}

TEST_F(TheCommentEditor, RefusalsFollowTheMessageTable)
{
    // commentAfter is the comment box after the click, and messages are in the order they are
    // raised.
    struct Case {
        const char *button;
        QString number;
        QString comment;
        QStringList messages;
        QString commentAfter;
    };
    const QString x = QStringLiteral("评语");
    // Save with no number and no comment reports the missing comment, not the number. Fetch,
    // previous and next with no number leave one space in the comment box. Previous from 1 or
    // below adds NoCommentYet only when the box was empty.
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
        {"CommandButton5", "-4", x, {NothingBeforeMessage}, x},  // nothing before 1, nor before 0 or less
        {"CommandButton5", "0", "", {NothingBeforeMessage, NoCommentYetMessage}, ""},
        {"CommandButton5", "2.5", x, {BadNumberMessage}, x},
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
        // No refusal changes the number box.
        EXPECT_EQ(editor->TextBox12->text(), c.number);
    }
    // Nothing reached the sheet.
    EXPECT_FALSE(commentCell(QStringLiteral("AM4")).isValid());
    EXPECT_FALSE(commentCell(QStringLiteral("D4")).isValid());
}

TEST_F(TheCommentEditor, TheToolbarOpensOneEditorAtATime)
{
    // Shows the editor kept by the session; commentEditor() returns it.
    Show_Comment_Editor();
    QPointer<CommentEditor> first = commentEditor();
    ASSERT_TRUE(first);
    Show_Comment_Editor();
    EXPECT_EQ(commentEditor(), first.data());
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        open += qobject_cast<CommentEditor *>(w) != nullptr && w != editor;
    EXPECT_EQ(open, 1);
    delete first.data();
}

TEST_F(TheCommentEditor, PreviousAndNextShowTheWholeRow)
{
    workbook().sheets(CommentSheet).range(QStringLiteral("D2")).setValue(QStringLiteral("优"));
    workbook().sheets(CommentSheet).range(QStringLiteral("AM2")).setValue(QStringLiteral("张三的评语。"));
    editor->TextBox12->setText(QStringLiteral("2"));
    // CommandButton5 goes to the previous student and fills every box from that row.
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
    // Next goes past the last student without refusing.
    EXPECT_EQ(editor->TextBox12->text(), QStringLiteral("4"));
    EXPECT_TRUE(editor->TextBox14->text().isEmpty());
    EXPECT_EQ(editor->TextBox20->text(), QStringLiteral("学号:"));
    EXPECT_TRUE(editor->TextBox13->toPlainText().isEmpty());
    EXPECT_TRUE(editor->ComboBox1->currentText().isEmpty());
    EXPECT_EQ(messages(), QStringList{NoCommentYetMessage});
}

}  // namespace
}  // namespace quorvane

#include <QTest>

namespace quorvane {
namespace {

// Enter never reaches a button: in the number box it looks the student up.
TEST_F(TheCommentEditor, EnterLooksUpAndNoButtonIsDefault)
{
    // No button may be default or auto-default, so Return never clicks one.
    for (QPushButton *b : editor->findChildren<QPushButton *>()) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
    editor->show();
    const QByteArray before = test::fileHash(path());
    editor->TextBox12->setFocus();
    editor->TextBox12->setText(QStringLiteral("2"));
    // Return in the number box looks the student up.
    QTest::keyClick(editor->TextBox12, Qt::Key_Return);
    QTest::keyClick(editor->ComboBox2, Qt::Key_Return);
    QTest::keyClick(editor->TextBox22, Qt::Key_Enter);
    EXPECT_EQ(editor->TextBox14->text(), QStringLiteral("李四"));
    // A value in CommentTeacherCell would mean Enter in ComboBox2 or TextBox22 ran the report-card
    // setup.
    EXPECT_FALSE(commentCell(CommentTeacherCell).isValid()) << "the report-card setup ran";
    // The same file hash shows Enter saved nothing.
    EXPECT_EQ(test::fileHash(path()), before);
    EXPECT_TRUE(script.messages().isEmpty());
}

// The boxes show the student before the message about them: the commands
// hand their messages back, the editor shows them after filling the boxes.
TEST_F(TheCommentEditor, MessagesComeAfterTheBoxesShowTheStudent)
{
    CommentEditorState state{QStringLiteral("1")};
    // Next_Student gathers its messages in state instead of showing them. It has moved to 2 and
    // filled the name by the time the message exists.
    Next_Student(workbook(), state);  // to 2, who has no comment yet
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_EQ(state.name, QStringLiteral("李四"));
    EXPECT_EQ(state.messages, QStringList{NoCommentYetMessage});

    editor->TextBox12->setText(QStringLiteral("3"));
    editor->TextBox14->clear();
    // The box was cleared, so 王五 appearing shows the fetch filled it before its message was shown.
    editor->CommandButton6->click();
    EXPECT_EQ(editor->TextBox14->text(), QStringLiteral("王五"));
    EXPECT_EQ(messages(), QStringList{NoCommentYetMessage});
}

// Closing with a typed comment asks; 取消 keeps the editor, 是 saves, 否 drops it.
TEST_F(TheCommentEditor, ClosingWithAnUnsavedCommentAsks)
{
    QPointer<CommentEditor> form = editor;
    editor->show();
    editor->TextBox12->setText(QStringLiteral("2"));
    editor->TextBox13->setPlainText(QStringLiteral("乐于助人。"));
    // Cancel on the question keeps the editor open with the comment unsaved.
    script.answerQuestion(platform::Answer::Cancel);
    editor->close();
    EXPECT_EQ(script.questions(), QStringList{CommentEditor::UnsavedCommentQuestion});
    EXPECT_TRUE(editor->isVisible());

    script.answerQuestion(platform::Answer::Yes);
    // CommandButton2 closes the editor; with Yes the comment is saved to student 2's row.
    editor->CommandButton2->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(commentCell(QStringLiteral("AM3")), QVariant(QStringLiteral("乐于助人。")));

    // A fetched comment is not "unsaved": closing asks nothing.
    open();
    script.clear();
    editor->show();
    editor->TextBox12->setText(QStringLiteral("2"));
    // Fetching leaves the comment box matching the sheet, so there is nothing unsaved to ask
    // about.
    editor->CommandButton6->click();
    editor->close();
    EXPECT_TRUE(script.questions().isEmpty());
    EXPECT_FALSE(editor->isVisible());
}

}  // namespace
}  // namespace quorvane
