// The two dialogs from the menus, the comment editor's rank-history line, and
// the archive outliving a deleted class set-up and a new generation.

#include "ArchiveExam.h"
#include "ArchiveExamDialog.h"
#include "Commands.h"
#include "DeleteClassSettings.h"
#include "EndRecorder.h"
#include "GenerateClassSheets.h"
#include "HistoryWorkbook.h"
#include "MessageBox.h"
#include "OwnSession.h"
#include "Progress.h"
#include "ProgressDialog.h"
#include "ReportCardSetup.h"
#include "Session.h"
#include "CommentEditor.h"
#include "DialogWorkbookTest.h"
#include "WireCommands.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace quorvane::history {
namespace {

using namespace layout;
using test::Pupil;

QList<Pupil> marks(int shift)
{
    // 学号 1 … 4 in class 1, 5 … 6 in class 2; `shift` turns the order round.
    QList<Pupil> pupils;
    for (int i = 0; i < 6; ++i) {
        const int total = 50 + ((i + shift) % 6) * 5;
        pupils << Pupil{i < 4 ? 1 : 2, i + 1, QStringLiteral("学生%1").arg(i + 1), total, total};
    }
    return pupils;
}

// QCoreApplication::processEvents does not deliver DeferredDelete events when no event loop is
// running, so the explicit sendPostedEvents is what destroys widgets whose deletion was deferred;
// after it, the dialog accessors in these tests report no dialog.
void flushEvents()
{
    QCoreApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class HistoryDialogs : public test::DialogWorkbookTest {
protected:
    // The base set-up runs first; the two classes are linked before marks are typed into them, and
    // the session is opened last, over the filled workbook.
    void SetUp() override
    {
        DialogWorkbookTest::SetUp();
        test::setUpClasses(app(), workbook(), 2);
        test::typeMarks(workbook(), 2, marks(0));
        openSession();
    }
    // Every message of these dialogs bears the program's title.
    QStringList messages()
    {
        // Every test that reads its messages through here also checks their titles, before the
        // base class returns the texts.
        for (const auto &m : script.messages())
            EXPECT_EQ(m.title, platform::ProgramTitle);
        return DialogWorkbookTest::messages();
    }
};

TEST_F(HistoryDialogs, ArchiveDialogConfirmsAndAsksBeforeReplacing)
{
    // The exam name in the main sheet is what the dialog's name box starts with.
    workbook().sheets(MainSheet).range(ExamCell).setValue(QStringLiteral("第一次月考"));
    commands().archiveExam(nullptr);
    ArchiveExamDialog *dialog = archiveDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->examBox->text(), QStringLiteral("第一次月考"));
    EXPECT_EQ(dialog->dateBox->date(), QDate::currentDate());
    // A date other than today's, so the replace question below can be checked for quoting the
    // first archive's date.
    dialog->dateBox->setDate(QDate(2026, 10, 9));
    dialog->archiveButton->click();
    // Six students: the four of class 1 and the two of class 2.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("“第一次月考”已存档：6 名学生。")});
    flushEvents();
    EXPECT_FALSE(archiveDialog());

    // Again under the same name: the dialog asks; "取消" leaves the archive alone.
    commands().archiveExam(nullptr);
    dialog = archiveDialog();
    // A second press under a taken name shows no message; instead the dialog shows its question
    // and relabels its button.
    dialog->archiveButton->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(dialog->replaceQuestion->isHidden());
    EXPECT_TRUE(dialog->replaceQuestion->text().contains(QStringLiteral("2026-10-09")));
    EXPECT_EQ(dialog->archiveButton->text(), QStringLiteral("替    换"));
    // A changed name is a new question.
    dialog->examBox->setText(QStringLiteral("第二次月考"));
    // QLineEdit::setText emits textChanged but not textEdited, so the signal that typing would
    // cause is emitted by hand, and that hides the question.
    Q_EMIT dialog->examBox->textEdited(dialog->examBox->text());
    EXPECT_TRUE(dialog->replaceQuestion->isHidden());
    dialog->examBox->setText(QStringLiteral("第一次月考"));
    // Back to the taken name: the first press asks again and the second replaces.
    dialog->archiveButton->click();
    dialog->archiveButton->click();  // 替换
    EXPECT_EQ(messages(), QStringList{QStringLiteral("已用本次成绩替换“第一次月考”的存档：6 名学生。")});
    EXPECT_EQ(archivedExams(workbook()).size(), 1);
    // This dialog's date box kept its default, today, so the replacement carries today's date and
    // not the one set in the first pass.
    EXPECT_EQ(archivedExams(workbook())[0].date, QDate::currentDate().toString(ArchiveDateFormat));

    // Enter answers the question wherever the focus is: in the date box, on "取消".
    const QString replaced = QStringLiteral("已用本次成绩替换“第一次月考”的存档：6 名学生。");
    for (const char *focus : {"dateBox", "cancelButton"}) {
        SCOPED_TRACE(focus);
        // Deferred deletions from the previous pass run before the command opens the dialog again.
        flushEvents();
        commands().archiveExam(nullptr);
        dialog = archiveDialog();
        ASSERT_TRUE(dialog);
        dialog->archiveButton->click();
        ASSERT_FALSE(dialog->replaceQuestion->isHidden());
        // The widgets are looked up by object name, so renaming dateBox or cancelButton in the
        // dialog breaks this lookup.
        QWidget *target = dialog->findChild<QWidget *>(QLatin1String(focus));
        target->setFocus();
        // Return answers yes even with the focus on 取消: the expected message is the replacement's.
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(messages(), QStringList{replaced});
    }
}

TEST_F(HistoryDialogs, ProgressDialogListsTheArchiveAndWritesTheSheet)
{
    // With an empty archive the command shows a single message and opens no dialog.
    commands().showProgressAnalysis(nullptr);  // nothing archived yet
    EXPECT_FALSE(progressDialog());
    ASSERT_EQ(messages().size(), 1);

    // Both archives hold marks(0); marks(3) are typed next, so the current marks differ from what
    // was archived.
    ASSERT_EQ(Archive_Exam(workbook(), QStringLiteral("月考"), QDate(2026, 9, 1), false).outcome, ArchiveReport::Archived);
    ASSERT_EQ(Archive_Exam(workbook(), QStringLiteral("期中"), QDate(2026, 11, 1), false).outcome, ArchiveReport::Archived);
    test::typeMarks(workbook(), 2, marks(3));
    commands().showProgressAnalysis(nullptr);
    ProgressDialog *dialog = progressDialog();
    ASSERT_TRUE(dialog);
    // The list runs in date order, so the earlier 月考 is row 0, with its date in the second column.
    ASSERT_EQ(dialog->examList->topLevelItemCount(), 2);
    EXPECT_EQ(dialog->examList->topLevelItem(0)->text(0), QStringLiteral("月考"));
    EXPECT_EQ(dialog->examList->topLevelItem(0)->text(1), QStringLiteral("2026-09-01"));
    EXPECT_EQ(dialog->examList->currentItem()->text(0), QStringLiteral("期中"));  // the latest
    EXPECT_EQ(dialog->thresholdBox->value(), 50);
    // Picks the older exam instead of the preselected latest one; A1 of the progress sheet must
    // then name 月考.
    dialog->examList->setCurrentItem(dialog->examList->topLevelItem(0));
    dialog->analyseButton->click();
    const QStringList said = messages();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("2 个班，6 名学生"))) << said[0].toStdString();
    flushEvents();
    EXPECT_FALSE(progressDialog());
    EXPECT_TRUE(workbook().sheets(ProgressSheet).range(QStringLiteral("A1")).value().toString().contains(QStringLiteral("月考")));
}

TEST_F(HistoryDialogs, CommentEditorShowsTheStudentsGradeRankAcrossExams)
{
    // 学生1: 50 points (6th) in 月考, 65 (3rd) in 期中, 80 (1st) now.
    workbook().sheets(MainSheet).range(ExamCell).setValue(QStringLiteral("期末"));
    // 期中 is archived first with marks(0), then again with the last argument true after marks(3)
    // are typed; the archive keeps the second, where 学生1 has 65, third of six.
    ASSERT_EQ(Archive_Exam(workbook(), QStringLiteral("期中"), QDate(2026, 11, 1), false).outcome, ArchiveReport::Archived);
    test::typeMarks(workbook(), 2, marks(3));
    ASSERT_EQ(Archive_Exam(workbook(), QStringLiteral("期中"), QDate(2026, 11, 1), true).outcome, ArchiveReport::Archived);
    test::typeMarks(workbook(), 2, marks(0));
    // 月考 is archived after 期中 but dated before it, and the rank line puts it first: the line
    // follows the dates, not the order of archiving.
    ASSERT_EQ(Archive_Exam(workbook(), QStringLiteral("月考"), QDate(2026, 9, 20), false).outcome, ArchiveReport::Archived);
    // marks(5): 学生1 gets 50 + 5 × 5 = 75, first of six.
    test::typeMarks(workbook(), 2, marks(6 - 1));
    // Archived under the current exam's name: "本次" stands for it.
    ASSERT_EQ(Archive_Exam(workbook(), QStringLiteral("期末"), QDate(2026, 12, 1), false).outcome, ArchiveReport::Archived);

    Show_Comment_Editor();
    CommentEditor *editor = commentEditor();
    auto *line = editor->findChild<QLabel *>(QStringLiteral("rankHistory"));
    ASSERT_TRUE(line);
    // Typing a number into TextBox12 moves the editor to that student, whose name shows in
    // TextBox14.
    editor->TextBox12->setText(QStringLiteral("1"));
    flushEvents();
    EXPECT_EQ(editor->TextBox14->text(), QStringLiteral("学生1"));
    EXPECT_EQ(line->text(), QStringLiteral("年级名次：月考 6 → 期中 3 → 本次 1"));

    // "≥" moves on and the line follows; a student only in the current
    // marks has "本次" alone; a row without a student has no line.
    editor->CommandButton7->click();
    flushEvents();
    EXPECT_EQ(line->text(), QStringLiteral("年级名次：月考 5 → 期中 2 → 本次 6"));
    // typeMarks replaces every class's list, so 插班生, 学号 99, is now the only student in either
    // class; with no archived marks the line has only the current exam, where the sole student
    // ranks 1.
    test::typeMarks(workbook(), 2, {{1, 99, QStringLiteral("插班生"), 90, 90}});
    editor->TextBox12->setText(QStringLiteral("1"));
    flushEvents();
    EXPECT_EQ(line->text(), QStringLiteral("年级名次：本次 1"));
    // Row 7 holds no student now, so the line is emptied.
    editor->TextBox12->setText(QStringLiteral("7"));
    flushEvents();
    EXPECT_TRUE(line->text().isEmpty());
    // Drops the messages left in the script before the fixture tears down.
    script.clear();
}

// The archive is not a class sheet: deleting the set-up and generating a new
// one keep it, so a new term keeps its history.
TEST(HistoryKept, ThroughDeleteAndNewGeneration)
{
    // own.path is the workbook file reopened at the end to see what was saved.
    test::OwnSession own;
    platform::MessageScript script;
    test::setUpClasses(*xlApp, *wb, 2);
    test::typeMarks(*wb, 2, marks(0));
    ASSERT_EQ(Archive_Exam(*wb, QStringLiteral("期末"), QDate(2026, 7, 1), false).outcome, ArchiveReport::Archived);
    // A snapshot of the archive sheet's A1:T7, compared after deleting the set-up and again in the
    // reopened file.
    const CellTable archived = wb->sheets(ArchiveSheet).range(QStringLiteral("A1:T7")).values();

    Delete_Class_Settings(*xlApp, *wb);
    EXPECT_FALSE(wb->hasSheet(QStringLiteral("2班")));
    EXPECT_EQ(wb->sheets(ArchiveSheet).range(QStringLiteral("A1:T7")).values(), archived);

    // ended counts the calls it records; generating the class sheets is expected to make exactly
    // one.
    test::EndRecorder ended;
    // Three classes this time, so generation must make a 3班 sheet that the deleted set-up never
    // had.
    wb->sheets(MainSheet).range(ClassCountCell).setValue(3);
    Generate_Class_Sheets(*xlApp, *wb, nullptr);
    EXPECT_EQ(ended.calls, 1);
    // The session is released before the file is reopened from disk, so the comparisons read what
    // was saved.
    session::release();

    Workbook reopened = test::SofficeEnvironment::app().open(own.path);
    EXPECT_TRUE(reopened.hasSheet(QStringLiteral("3班")));
    EXPECT_EQ(reopened.sheets(ArchiveSheet).range(QStringLiteral("A1:T7")).values(), archived);
    EXPECT_EQ(archivedExams(reopened).size(), 1);
    reopened.close();
}

}  // namespace
}  // namespace quorvane::history
