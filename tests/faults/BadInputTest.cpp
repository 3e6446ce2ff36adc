// Every box the program reads, fed the texts teachers really produce: empty,
// blanks, words, negative and fractional numbers, huge numbers, formulas,
// 40 000 characters, mixed scripts. Each is refused with a message or stored
// as plain text; none is written as a formula and none half-writes the file.

#include "CommentCommands.h"
#include "ClassCount.h"
#include "FaultSupport.h"
#include "SettingsDialog.h"
#include "GoToClass.h"
#include "Layout.h"
#include "ReportCardSetup.h"
#include "PaperAnalysisDialog.h"
#include "CommentEditor.h"
#include "UnlockDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace quorvane {
namespace {

using namespace layout;
using test::BadInput;
using test::badInputs;
using test::fileHash;
using test::readsBackAs;

// What a one-line box hands on: it holds at most as many characters as a cell.
QString inLineEdit(const QString &typed) { return typed.left(32767); }

// A formula in a cell would run when the teacher opens the workbook.
void expectPlainCell(const Range &cell, const QString &typed, const char *where)
{
    // When the typed text itself starts with '=', the formula check is waived and only the
    // read-back comparison below decides; for any other text, a cell formula beginning with '='
    // means the program turned plain text into a formula.
    EXPECT_FALSE(cell.formula().startsWith(u'=') && !typed.startsWith(u'='))
        << where << " holds a formula: " << cell.formula().toStdString();
    // The failure message gives only the length and the first 20 characters, because the long
    // input is 40 000 characters.
    EXPECT_TRUE(readsBackAs(cell.value(), typed))
        << where << " reads back as " << cell.value().toString().size() << " characters: "
        << cell.value().toString().left(20).toStdString();
}

// The cells of the workbook file at `path`, read from a copy in the shared soffice.
template <class Check>
void onDisk(const QString &path, Check check)
{
    // The copy sits in a temporary folder that is deleted when onDisk returns, so the shared
    // soffice reads the bytes on disk without opening the file the session's own Calc holds.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("on-disk.xls"));
    // A failed ASSERT here returns from onDisk only, not from the calling test; `check` then never
    // runs for that input.
    ASSERT_TRUE(QFile::copy(path, copy));
    Workbook saved = test::SofficeEnvironment::app().open(copy);
    check(saved);
    // The workbook is closed before `dir` goes out of scope, so the copy is no longer held when
    // the folder is removed.
    saved.close();
}

void closeDialogs()
{
    // Closing every top-level window and then running pending DeferredDelete events leaves no
    // dialog from one input alive when the next input shows a fresh one.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(BadInput, SettingsDialogRefusesAnyClassCountButAWholeNumberAndStoresTextsAsText)
{
    test::OwnSession own;
    platform::MessageScript script;
    // In the first pass each bad text goes into the class-count box only, while Text1 carries a
    // school name that must never reach the sheet or the file.
    for (const BadInput &input : badInputs()) {
        SCOPED_TRACE(input.label);
        const QByteArray before = fileHash(own.path);
        const QVariant schoolBefore = wb->sheets(MainSheet).range(SchoolCell).value();
        script.clear();
        SettingsDialog *dialog = Show_Settings_Dialog();
        dialog->Combo2->setEditText(input.text);
        dialog->Text1->setText(QStringLiteral("不该写入"));
        dialog->Command2->click();
        // Exactly one message per refusal; a second message or none fails the input at once.
        ASSERT_EQ(script.messages().size(), 1);
        // Counts above 15 get the over-15 message, with the maker's address
        // and its own plain title.
        const bool overFifteen = script.messages()[0].text == tooManyClassesMessage();
        EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("没有做任何设置")) || overFifteen);
        EXPECT_EQ(script.messages()[0].title, overFifteen ? platform::PlainTitle : platform::ProgramTitle);
        // A refusal leaves the dialog open, and the unchanged file hash below shows nothing was
        // saved.
        EXPECT_TRUE(dialog->isVisible() || !dialog->isHidden()) << "the dialog closed on a refusal";
        EXPECT_EQ(wb->sheets(MainSheet).range(SchoolCell).value(), schoolBefore);
        EXPECT_EQ(fileHash(own.path), before);
        closeDialogs();
    }

    // Every text box but the count, all at once, then read back from the saved file.
    for (const BadInput &input : badInputs()) {
        SCOPED_TRACE(input.label);
        script.clear();
        SettingsDialog *dialog = Show_Settings_Dialog();
        // In the second pass the count is a valid 3, so the save goes ahead and the bad text is
        // what lands in the cells.
        dialog->Combo2->setEditText(QStringLiteral("3"));
        for (QLineEdit *box : {dialog->Text1, dialog->Text3, dialog->subjectNameBoxes[0], dialog->fullMarkBoxes[11]})
            box->setText(input.text);
        dialog->Combo1->setEditText(input.text);
        dialog->Command2->click();
        EXPECT_TRUE(script.messages().isEmpty()) << script.messages().value(0).text.toStdString();
        closeDialogs();
        // Each cell is compared against the text as a line edit would pass it on, so the 40
        // 000-character input is expected as its first 32767 characters.
        const QList<std::pair<QString, QString>> cells = {
            {MainSheet, SchoolCell}, {MainSheet, GradeCell}, {MainSheet, ExamCell},
            {MainSheet, QStringLiteral("A29")}, {MainSheet, QStringLiteral("D40")}, {FirstClassSheet, QStringLiteral("G2")}};
        for (const auto &[sheet, cell] : cells)
            expectPlainCell(wb->sheets(sheet).range(cell), inLineEdit(input.text), qPrintable(sheet + u'!' + cell));
        // The same cells are checked again in the saved file, so text that only the open workbook
        // held as typed would still fail.
        onDisk(own.path, [&](Workbook &saved) {
            for (const auto &[sheet, cell] : cells)
                expectPlainCell(saved.sheets(sheet).range(cell), inLineEdit(input.text),
                                qPrintable(QStringLiteral("saved ") + sheet + u'!' + cell));
        });
    }
}

// Each test starts from the template with the count cell set to 1 and saved, so hashes of path()
// taken in a test compare against a saved state.
class BadInputOnTemplate : public test::WorkbookTest {
protected:
    void SetUp() override
    {
        WorkbookTest::SetUp();
        wb.emplace(workbook());
        workbook().sheets(MainSheet).range(ClassCountCell).setValue(1);
        workbook().save();
    }
    void TearDown() override
    {
        // Dialogs are closed before the workbook is released, and the base fixture tears down
        // last.
        closeDialogs();
        wb.reset();
        WorkbookTest::TearDown();
    }
    platform::MessageScript script;
};

TEST_F(BadInputOnTemplate, ClassQuestionAnswersNeverMoveOrCrash)
{
    workbook().sheets(MainSheet).select();
    for (const BadInput &input : badInputs()) {
        SCOPED_TRACE(input.label);
        script.clear();
        // No answer may move the active sheet away from MainSheet or make the handler fail.
        ASSERT_TRUE(session::runHandler(nullptr, [&] { Go_To_Class_Sheet(nullptr, workbook(), 1, input.text); }));
        EXPECT_EQ(workbook().activeSheet().name(), MainSheet);
        // Empty or blank answers may pass without any message; every other bad answer must give
        // exactly one.
        if (input.text.trimmed().isEmpty())
            EXPECT_LE(script.messages().size(), 1);
        else
            EXPECT_EQ(script.messages().size(), 1);
    }
}

TEST_F(BadInputOnTemplate, PaperAnalysisRefusesBadClassesAndSubjectsBeforeWriting)
{
    const QString subject = workbook().sheets(MainSheet).range(QStringLiteral("A29")).value().toString();
    const CellTable ratesBefore = workbook().sheets(RatesSheet).range(QStringLiteral("A1:P12")).values();
    const QByteArray before = fileHash(path());
    for (const BadInput &input : badInputs()) {
        // Each bad text is tried once in each box while the other box holds a valid value: class
        // "1", or the subject read from A29.
        for (const bool classBox : {true, false}) {
            SCOPED_TRACE(std::string(input.label) + (classBox ? " in TextBox3" : " in ComboBox1"));
            script.clear();
            Show_Paper_Analysis_Dialog();
            PaperAnalysisDialog *dialog = paperAnalysisDialog();
            ASSERT_TRUE(dialog);
            dialog->TextBox3->setText(classBox ? input.text : QStringLiteral("1"));
            dialog->ComboBox1->setEditText(classBox ? subject : input.text);
            dialog->CommandButton1->click();
            ASSERT_EQ(script.messages().size(), 1);
            EXPECT_EQ(script.messages()[0].title, platform::ProgramTitle);
            EXPECT_TRUE(paperAnalysisDialog()) << "the dialog closed on a refusal";
            closeDialogs();
        }
    }
    // After all twenty refused attempts the rates block and the file on disk are unchanged.
    EXPECT_EQ(workbook().sheets(RatesSheet).range(QStringLiteral("A1:P12")).values(), ratesBefore);
    EXPECT_EQ(fileHash(path()), before);
}

TEST_F(BadInputOnTemplate, CommentEditorRefusesBadNumbersAndStoresCommentsAndGradesAsText)
{
    Worksheet comments = workbook().sheets(CommentSheet);
    Show_Comment_Editor();
    CommentEditor *editor = commentEditor();
    ASSERT_TRUE(editor);

    // The number box: nothing but a whole number from 1 is saved under.
    const QByteArray before = fileHash(path());
    // The whole AM2:AM200 column is snapshotted, so a refused number that still wrote to some
    // other row would be caught.
    const CellTable columnBefore = comments.range(QStringLiteral("AM2:AM200")).values();
    for (const BadInput &input : badInputs()) {
        SCOPED_TRACE(input.label);
        script.clear();
        editor->TextBox12->setText(input.text);
        editor->TextBox13->setPlainText(QStringLiteral("学习认真。"));
        editor->CommandButton4->click();
        ASSERT_EQ(script.messages().size(), 1);
        // Empty and blank texts give the empty-number message; everything else gives the
        // bad-number message.
        EXPECT_TRUE(script.messages()[0].text == EmptyNumberMessage || script.messages()[0].text == BadNumberMessage)
            << script.messages()[0].text.toStdString();
    }
    EXPECT_EQ(comments.range(QStringLiteral("AM2:AM200")).values(), columnBefore);
    EXPECT_EQ(fileHash(path()), before);

    // The comment and the grade: empty is refused, so is a comment longer
    // than a cell keeps (it would be cut short on saving); anything else is
    // kept as typed.
    for (const BadInput &input : badInputs()) {
        SCOPED_TRACE(input.label);
        script.clear();
        const QByteArray saved = fileHash(path());
        const QVariant commentBefore = comments.range(QStringLiteral("AM3")).value();
        // With number 2 the comment is expected in AM3 and the grade in D3.
        editor->TextBox12->setText(QStringLiteral("2"));
        editor->TextBox13->setPlainText(input.text);
        editor->ComboBox1->setEditText(input.text);
        editor->CommandButton4->click();
        // Empty text and the 40 000-character input are refused, since it is longer than the 32767
        // characters a cell keeps; both leave AM3 and the file as they were.
        if (input.text.isEmpty() || input.text.size() > 32767) {
            ASSERT_EQ(script.messages().size(), 1);
            EXPECT_TRUE(script.messages()[0].text == NoCommentToSaveMessage ||
                        script.messages()[0].text.contains(QStringLiteral("32767")))
                << script.messages()[0].text.toStdString();
            EXPECT_EQ(comments.range(QStringLiteral("AM3")).value(), commentBefore);
            EXPECT_EQ(fileHash(path()), saved);
            continue;
        }
        EXPECT_TRUE(script.messages().isEmpty()) << script.messages().value(0).text.toStdString();
        expectPlainCell(comments.range(QStringLiteral("AM3")), input.text, "AM3");
        // The grade comes through a one-line combo box, so it is clipped like a line edit; the
        // comment comes from a plain-text editor and must read back in full.
        expectPlainCell(comments.range(QStringLiteral("D3")), inLineEdit(input.text), "D3");
        onDisk(path(), [&](Workbook &saved) {
            expectPlainCell(saved.sheets(CommentSheet).range(QStringLiteral("AM3")), input.text, "saved AM3");
        });
    }
}

TEST_F(BadInputOnTemplate, ReportCardPageRefusesBadClassesAndStoresTheTeacherAsText)
{
    Show_Comment_Editor();
    CommentEditor *editor = commentEditor();
    ASSERT_TRUE(editor);
    // No bad class name may report a successful setup or change the saved file.
    const QByteArray before = fileHash(path());
    for (const BadInput &input : badInputs()) {
        SCOPED_TRACE(input.label);
        script.clear();
        editor->ComboBox2->setEditText(input.text);
        editor->TextBox22->setText(QStringLiteral("王老师"));
        editor->CommandButton8->click();
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_NE(script.messages()[0].text, ReportSetupSuccessMessage);
    }
    EXPECT_EQ(fileHash(path()), before);

    // With a valid class 1 each teacher text, however odd, succeeds and must sit in E2 as plain
    // text.
    for (const BadInput &input : badInputs()) {
        SCOPED_TRACE(input.label);
        script.clear();
        editor->ComboBox2->setEditText(QStringLiteral("1"));
        editor->TextBox22->setText(input.text);
        editor->CommandButton8->click();
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_EQ(script.messages()[0].text, ReportSetupSuccessMessage);
        expectPlainCell(workbook().sheets(CommentSheet).range(CommentTeacherCell), inLineEdit(input.text), "E2");
    }
}

// The parent widget only gives the dialog an owner; the spy proves that no bad input ever emits
// `unlocked`, and each one produces one message under the unlock title.
TEST(BadInput, UnlockDialogTurnsEveryWrongPasswordAway)
{
    platform::MessageScript script;
    QWidget saver;
    UnlockDialog login(&saver);
    QSignalSpy unlocked(&login, &UnlockDialog::unlocked);
    for (const BadInput &input : badInputs()) {
        SCOPED_TRACE(input.label);
        script.clear();
        login.txtPassword->setText(input.text);
        login.cmdOK->click();
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_EQ(script.messages()[0].title, platform::UnlockTitle);
    }
    EXPECT_EQ(unlocked.count(), 0);
}

}  // namespace
}  // namespace quorvane
