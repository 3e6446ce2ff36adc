// Deleting the class set-up on a workbook with three classes.

#include "ClassSheets.h"
#include "FileHash.h"
#include "DeleteClassSettings.h"
#include "MessageBox.h"
#include "ReportCardSetup.h"
#include "Session.h"
#include "DeleteDialog.h"

#include <QRegularExpression>
#include <QApplication>
#include <QDir>
#include <functional>
#include <QPushButton>

namespace quorvane {
namespace {

using namespace layout;

// Runs Delete_Class_Settings on a workbook that SetUp grows to three class sheets. SetUp also puts
// class data into the data sheet, a marker in its last row and a teacher's comment on the comment
// sheet, then sets the report cards to class 3 and saves. Tests call the deletion directly, or
// through refusedDeletion, which turns a thrown SpreadsheetError into its message. They then
// compare sheets, cells, protection, the saved file and its hash, and the backups folder beside
// it. The fixture's MessageScript is cleared after setup, so a test sees only the messages of its
// own run. The last test uses a session of its own to set, delete and generate in a row.
class DeleteClasses : public test::WorkbookTest {
protected:
    void SetUp() override
    {
        // The base setup must run first, because it provides the workbook and its path that
        // everything below uses.
        WorkbookTest::SetUp();
        Workbook &book = workbook();
        // The base workbook already holds 1班; sheets 2 and 3 are added so the deletion has exactly
        // two class sheets to remove.
        test::addClassSheet(book, 2);
        test::addClassSheet(book, 3);
        // The count cell matches the three sheets; refusal tests later check that it still reads
        // 3.
        book.sheets(MainSheet).range(ClassCountCell).setValue(3);
        Worksheet data = book.sheets(DataSheet);
        // The data sheet is protected, so it is unprotected only for the writes and protected
        // again, letting the first test check that the deletion leaves it protected.
        data.unprotect();
        // Puts 7 in all 3 × 18 cells of B3:S5, inside the block the first test expects to equal
        // 1班's marks afterwards, so that check passes only if the deletion rewrites the block.
        data.range(QStringLiteral("B3:S5")).setValues(CellTable(3, CellRow(18, 7)));
        // The marker sits in S1082, the last cell of the range B75:S1082 that must end up empty,
        // so clearing has to reach the final row.
        data.range(QStringLiteral("S1082")).setValue(QStringLiteral("末行"));
        data.protect();
        // A comment typed for a student; the first test expects it to survive the deletion
        // unchanged.
        book.sheets(CommentSheet).range(QStringLiteral("AM2")).setValue(QStringLiteral("一直很努力。"));
        // The comment sheets show class 3, as after a report-card setup; that saves.
        ASSERT_TRUE(Set_Up_Report_Cards(book, QStringLiteral("3"), QStringLiteral("王老师"), nullptr));
        // Drops the messages produced during setup, so tests that count messages see only their
        // own.
        script.clear();
    }
    // Reads one cell's value by sheet name and address.
    QVariant at(const QString &sheet, const QString &address) { return workbook().sheets(sheet).range(address).value(); }
    QStringList backups() const
    {
        // Lists the file names in the backups folder next to the workbook, sorted by name; a
        // folder that does not exist gives an empty list.
        return QDir(QFileInfo(path()).dir().filePath(QStringLiteral("backups"))).entryList(QDir::Files, QDir::Name);
    }
    // Why Delete_Class_Settings did not delete (a failure of the test when it did).
    QString refusedDeletion()
    {
        // Returns the message of the SpreadsheetError thrown by the deletion. If nothing is
        // thrown, the test is marked failed and the empty string comes back, so the callers'
        // contains checks fail as well.
        try {
            Delete_Class_Settings(app(), workbook());
            ADD_FAILURE() << "deleted";
        } catch (const SpreadsheetError &e) {
            return e.message();
        }
        return {};
    }
    // Collects the messages shown during a test; tests read them with messages() and empty them
    // with clear().
    platform::MessageScript script;
};

// True when no cell holds text. A cell is empty if its QVariant is invalid or its string form is
// empty, so a cell holding 0 reads as "0" and counts as content.
bool allEmpty(const CellTable &table)
{
    for (const CellRow &row : table)
        for (const QVariant &v : row)
            if (v.isValid() && !v.toString().isEmpty())
                return false;
    return true;
}

TEST_F(DeleteClasses, RemovesTheClassesAndSendsTheSheetsBackToClassOne)
{
    Workbook &book = workbook();
    // First deletion, on the three-class workbook from SetUp.
    const DeletionReport report = Delete_Class_Settings(app(), book);

    // Deleted sheets are reported by name in order; 1班 is kept and is not listed.
    EXPECT_EQ(report.deleted, (QStringList{QStringLiteral("2班"), QStringLiteral("3班")}));
    EXPECT_TRUE(report.saved);
    // The message built from the report must join both class names with "、" and show the backup
    // path with native separators.
    const QString told = deletionMessage(report);
    EXPECT_TRUE(told.contains(QStringLiteral("2班、3班")) && told.contains(QDir::toNativeSeparators(report.backup)))
        << told.toStdString();
    EXPECT_FALSE(book.hasSheet(QStringLiteral("2班")));
    EXPECT_FALSE(book.hasSheet(QStringLiteral("3班")));
    EXPECT_TRUE(book.hasSheet(FirstClassSheet));

    // The deleted classes' blocks are empty; block 1 shows "1班" again.
    Worksheet data = book.sheets(DataSheet);
    // Everything below block 1, down to the marker row 1082, must be cleared, including the marker
    // SetUp wrote.
    EXPECT_TRUE(allEmpty(data.range(QStringLiteral("B75:S1082")).values()));
    // Block 1 is rewritten from 1班's marks, replacing the 7s SetUp put in B3:S5.
    EXPECT_EQ(data.range(QStringLiteral("B3:S74")).values(), book.sheets(FirstClassSheet).range(ClassMarksRange).values());
    EXPECT_TRUE(data.range(QStringLiteral("S74")).formula().contains(QStringLiteral("1班"))) << data.range("S74").formula().toStdString();
    EXPECT_TRUE(data.isProtected());

    // The comment sheet's class cell goes back to 1, and A2's formula names 1班 instead of a
    // deleted sheet.
    EXPECT_EQ(at(CommentSheet, CommentClassCell), QVariant(1.0));
    EXPECT_TRUE(book.sheets(CommentSheet).range(QStringLiteral("A2")).formula().contains(QStringLiteral("1班")));
    // The report sheet must not be left pointing at a deleted sheet.
    EXPECT_FALSE(book.sheets(ReportSheet).range(QStringLiteral("E2")).formula().contains(QStringLiteral("#REF")));
    EXPECT_TRUE(book.sheets(CommentSheet).isProtected());
    // The teacher's comment and name are kept through the switch back to class 1.
    EXPECT_EQ(at(CommentSheet, QStringLiteral("AM2")), QVariant(QStringLiteral("一直很努力。")));
    EXPECT_EQ(at(CommentSheet, CommentTeacherCell), QVariant(QStringLiteral("王老师")));
    // After the run the count reads 1, 1班 is active, and screen updating and alerts are on again.
    EXPECT_EQ(at(MainSheet, ClassCountCell), QVariant(1.0));
    EXPECT_EQ(book.activeSheet().name(), FirstClassSheet);
    EXPECT_TRUE(app().screenUpdating());
    EXPECT_TRUE(app().displayAlerts());
    // Nothing changed after the save, so quitting Calc asks no question.
    EXPECT_TRUE(book.saved());

    // Saved, with the set-up as it was kept beside it.
    EXPECT_EQ(test::savedValues(path(), MainSheet, ClassCountCell), CellTable{{1.0}});
    // Exactly one backup is written per run, and report.backup is its full path in the backups
    // folder.
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(report.backup, QFileInfo(path()).dir().filePath(QStringLiteral("backups/")) + backups()[0]);
    // The backup keeps the state before deletion: 3班 still exists with C3 = 3, and the comment
    // sheet still shows class 3.
    EXPECT_EQ(test::savedValues(report.backup, QStringLiteral("3班"), QStringLiteral("C3")), CellTable{{3.0}});
    EXPECT_EQ(test::savedValues(report.backup, CommentSheet, CommentClassCell), CellTable{{3.0}});

    // A second run finds nothing more to delete and keeps class 1.
    const DeletionReport again = Delete_Class_Settings(app(), book);
    // The second run finds no class sheet other than 1班, deletes nothing, but still writes a
    // backup, which makes two.
    EXPECT_TRUE(again.deleted.isEmpty());
    EXPECT_TRUE(book.hasSheet(FirstClassSheet));
    EXPECT_EQ(at(CommentSheet, CommentClassCell), QVariant(1.0));
    EXPECT_EQ(backups().size(), 2);
}

// Right after the deletion 1班's grade ranks, its summary rows and "排名" are
// those of 1班 alone: ties share a rank, a student without marks has none.
TEST_F(DeleteClasses, FirstClassIsRankedRightAfterTheDeletion)
{
    // Grade ranks, class ranks and the ranking sheet must be recomputed once the other classes are
    // gone.
    Workbook &book = workbook();
    Worksheet first = book.sheets(FirstClassSheet);
    // Four students numbered 101–104, all in class 1.
    first.range(QStringLiteral("B3:D6")).setValues({{101, 1, QStringLiteral("甲")},
                                                    {102, 1, QStringLiteral("乙")},
                                                    {103, 1, QStringLiteral("丙")},
                                                    {104, 1, QStringLiteral("丁")}});
    // Totals of G and H: 甲 80+70 = 150, 乙 90+95 = 185, 丙 75+75 = 150, and 丁 has no marks.
    first.range(QStringLiteral("G3:H6")).setValues({{80, 70}, {90, 95}, {75, 75}, {QVariant(), QVariant()}});
    // Class 3's students, whose block goes with their sheet.
    book.sheets(QStringLiteral("3班")).range(QStringLiteral("D3:H3")).setValues({{QStringLiteral("戊"), QVariant(), 100, 100, 100}});

    // 3班's student 戊 was given 100s, which would outrank everyone if class 3's data block were
    // still counted. The deletion must also save.
    ASSERT_TRUE(Delete_Class_Settings(app(), book).saved);

    const CellTable gradeRanks = first.range(QStringLiteral("A3:A6")).values();
    // 乙 ranks 1 with 185; 甲 and 丙 tie at 150 and both rank 2; 丁 gets no rank.
    EXPECT_EQ(gradeRanks, (CellTable{{2.0}, {1.0}, {2.0}, {QVariant()}}));
    EXPECT_EQ(gradeRanks, first.range(QStringLiteral("E3:E6")).values());  // the class rank, as there is one class
    // The student count is 4 and includes 丁, who has no marks.
    EXPECT_EQ(first.range(ClassStudentCountCell).value(), QVariant(4.0));
    // Rows on the ranking sheet show rank, class, number, name and total. In the tie, 101 comes
    // before 103, and 丁 is not listed, so row 7 is empty.
    EXPECT_EQ(book.sheets(RankingSheet).range(QStringLiteral("A4:E7")).values(),
              (CellTable{{1.0, 1.0, 102.0, QStringLiteral("乙"), 185.0},
                         {2.0, 1.0, 101.0, QStringLiteral("甲"), 150.0},
                         {2.0, 1.0, 103.0, QStringLiteral("丙"), 150.0},
                         {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}}));
}

// Whatever h24 says, every class sheet but "1班" goes, and the two comment
// sheets never end with an error value, also when the teacher typed over the
// class number the sheets used to take their class from.
TEST_F(DeleteClasses, DeletesEveryClassSheetByNameAndLeavesNoErrorValue)
{
    // Each case sets what h24 holds and whether 3班's C3 is typed over or cleared, and can write
    // the comment sheet's class formula the older way.
    struct Case {
        const char *label;
        QVariant count;
        bool typeOverC3;
        bool olderWorkbook;  // A87 as an earlier version made it
    };
    // The four cases cover a lowered count, an unreadable count, C3 overwritten with text, and the
    // older A87 formula with C3 cleared.
    const Case cases[] = {
        {"count lowered to 1", 1, false, false},
        {"count unreadable", QStringLiteral("abc"), true, false},
        {"C3 typed over", 3, true, false},
        {"older A87, C3 cleared", 2, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Workbook &book = workbook();
        // The first case uses the sheets from SetUp. Later cases must add 2班 and 3班 again and redo
        // the report-card setup, because the previous case deleted them.
        if (!book.hasSheet(QStringLiteral("2班"))) {  // set up again after the previous case
            test::addClassSheet(book, 2);
            test::addClassSheet(book, 3);
            ASSERT_TRUE(Set_Up_Report_Cards(book, QStringLiteral("3"), QStringLiteral("王老师"), nullptr));
        }
        // 12班 lies beyond any count used here, so it can only be found by its name.
        test::addClassSheet(book, 12);  // beyond any count
        // A copy of 1班 placed before ClassSheetInsertPosition gets the name "1班 (2)"; it must be
        // deleted while the real 1班 stays.
        book.sheets(FirstClassSheet).copyBefore(book.sheets(ClassSheetInsertPosition));  // "1班 (2)"
        book.sheets(MainSheet).range(ClassCountCell).setValue(c.count);
        // In the older workbook, the comment sheet's class cell refers straight to 3班!C3, which
        // the deletion removes.
        if (c.olderWorkbook) {
            Worksheet comments = book.sheets(CommentSheet);
            comments.unprotect(test::TestWorksheetPassword);
            comments.range(CommentClassCell).setFormulas({{QStringLiteral("=$'3班'.$C$3")}});
            comments.protect(test::TestWorksheetPassword);
        }
        if (c.typeOverC3)
            book.sheets(QStringLiteral("3班")).range(QStringLiteral("C3")).setValue(c.olderWorkbook ? QVariant() : QVariant(QStringLiteral("三班")));
        script.clear();

        const DeletionReport report = Delete_Class_Settings(app(), book);
        // The deletion order is 2, 3, 12, then the copy. The later regex matches any name that
        // starts with digits followed by 班, which includes "1班 (2)", so only FirstClassSheet may
        // remain. "各班对比" does not start with a digit and is never matched.
        EXPECT_EQ(report.deleted, (QStringList{QStringLiteral("2班"), QStringLiteral("3班"), QStringLiteral("12班"),
                                               QStringLiteral("1班 (2)")}));
        // class sheets only: "各班对比" stays, and is no class sheet
        EXPECT_EQ(book.sheetNames().filter(QRegularExpression(QStringLiteral("^\\d+班"))), QStringList{FirstClassSheet});
        // No cell in these ranges of the comment and report sheets may hold an error value after
        // the switch to class 1.
        EXPECT_TRUE(book.sheets(CommentSheet).range(QStringLiteral("A1:B200")).errorCells().isEmpty());
        EXPECT_TRUE(book.sheets(ReportSheet).range(QStringLiteral("B1:M720")).errorCells().isEmpty());
        EXPECT_EQ(shownReportClass(book), std::optional<int>(1));
        EXPECT_TRUE(book.sheets(CommentSheet).isProtected());
        EXPECT_TRUE(report.saved);
        EXPECT_TRUE(book.saved());
        EXPECT_EQ(at(MainSheet, ClassCountCell), QVariant(1.0));
        // In the saved file, A2 on the comment sheet holds no value for any of these cases.
        EXPECT_EQ(test::savedValues(path(), CommentSheet, QStringLiteral("A2")), CellTable{{QVariant()}});
    }
}

// What would stop the deletion half-way is found before anything changes:
// no backup, the file and the open workbook as they were.
TEST_F(DeleteClasses, RefusalsLeaveFileAndWorkbookAsTheyWere)
{
    // Each case makes one sheet unusable, and its undo returns the workbook to SetUp's protection
    // so the next case starts clean. The told field is text the refusal message must contain.
    struct Case {
        const char *label;
        std::function<void(Workbook &)> arrange;
        std::function<void(Workbook &)> undo;
        const char16_t *told;
    };
    const QString other = QStringLiteral("另一个密码");
    // The cases are: the comment sheet under a different password, the data sheet under a
    // password, and the report or main sheet protected. For the main sheet the message must name
    // H24.
    const std::vector<Case> cases = {
        {"写评语 with another password",
         [&](Workbook &b) {
             // The comment sheet is moved from the test password to another one.
             b.sheets(CommentSheet).unprotect(test::TestWorksheetPassword);
             b.sheets(CommentSheet).protect(other);
         },
         [&](Workbook &b) {
             b.sheets(CommentSheet).unprotect(other);
             b.sheets(CommentSheet).protect(test::TestWorksheetPassword);
         },
         u"密码"},
        {"数据 with a password",
         [](Workbook &b) {
             // The data sheet, normally protected without a password, gets the password "x".
             b.sheets(DataSheet).unprotect();
             b.sheets(DataSheet).protect(QStringLiteral("x"));
         },
         [](Workbook &b) {
             b.sheets(DataSheet).unprotect(QStringLiteral("x"));
             b.sheets(DataSheet).protect();
         },
         u"数据"},
        {"学生成绩单 protected", [](Workbook &b) { b.sheets(ReportSheet).protect(); },
         [](Workbook &b) { b.sheets(ReportSheet).unprotect(); }, u"学生成绩单"},
        {"主界面 protected", [](Workbook &b) { b.sheets(MainSheet).protect(); },
         [](Workbook &b) { b.sheets(MainSheet).unprotect(); }, u"H24"},
    };
    Workbook &book = workbook();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        c.arrange(book);
        // Saving after arranging makes the file hash and book.saved() describe the arranged state,
        // which the refusal must then leave as it is.
        book.save();
        const QByteArray file = test::fileHash(path());
        const QStringList sheets = book.sheetNames();
        const QString a2 = book.sheets(CommentSheet).range(QStringLiteral("A2")).formula();
        script.clear();

        // The message must give the case's reason and also say that no class setting was deleted.
        const QString told = refusedDeletion();
        EXPECT_TRUE(told.contains(QString::fromUtf16(c.told)) && told.contains(QStringLiteral("没有删除任何班级设置")))
            << told.toStdString();
        EXPECT_EQ(test::fileHash(path()), file);
        EXPECT_EQ(book.sheetNames(), sheets);
        EXPECT_EQ(book.sheets(CommentSheet).range(QStringLiteral("A2")).formula(), a2);
        // The count still reads 3, the sheets and A2's formula are unchanged, and no backup folder
        // entry exists. The refusal comes before any backup or change.
        EXPECT_EQ(at(MainSheet, ClassCountCell), QVariant(3.0));
        EXPECT_TRUE(book.saved());
        EXPECT_TRUE(backups().isEmpty());
        // Restores the protection for the next case.
        c.undo(book);
    }
}

// The switch back to class 1 fails (写评语 cannot be protected again) while
// the sheets name two classes: nothing is deleted, every formula of both
// sheets is as it was, and the message says why.
TEST_F(DeleteClasses, AFailedSwitchBackDeletesNothingAndRestoresTheFormulas)
{
    Workbook &book = workbook();
    // The report sheet's header is pointed at 2班 while the comment sheet still shows class 3, so
    // the two sheets name different classes.
    book.sheets(ReportSheet).range(QStringLiteral("B1:M4")).replace(QStringLiteral("3班"), QStringLiteral("2班"));
    // Saved so the hash taken next matches the file as it was before the attempt.
    book.save();
    // Returns the formulas of both sheets' ranges for comparing before and after.
    auto contents = [&] {
        return std::pair{book.sheets(CommentSheet).range(QStringLiteral("A1:B90")).formulas(),
                         book.sheets(ReportSheet).range(QStringLiteral("B1:M60")).formulas()};
    };
    const auto before = contents();
    const QByteArray file = test::fileHash(path());
    const QStringList sheets = book.sheetNames();

    // The hook throws just before the comment sheet would be protected again. It is reset straight
    // after the call so later tests run without it.
    detail::beforeCommentSheetProtected = [] { throw SpreadsheetError(QStringLiteral("拒绝")); };
    const QString told = refusedDeletion();
    detail::beforeCommentSheetProtected = nullptr;
    EXPECT_TRUE(told.contains(QStringLiteral("没能重新加上保护")) && told.contains(QStringLiteral("没有删除任何班级设置")))
        << told.toStdString();
    // Every formula of both ranges matches the saved copy, so the switch back was fully undone.
    EXPECT_TRUE(contents() == before);
    EXPECT_EQ(book.sheetNames(), sheets);
    EXPECT_EQ(at(MainSheet, ClassCountCell), QVariant(3.0));
    EXPECT_EQ(test::fileHash(path()), file);
}

TEST_F(DeleteClasses, ExitButtonChangesNothing)
{
    // Gives wb the fixture's workbook before the dialog is shown; it is reset before the workbook
    // is read again.
    wb.emplace(workbook());
    Show_Delete_Dialog();
    ASSERT_TRUE(deleteDialog());
    DeleteDialog *first = deleteDialog();
    // Showing the dialog a second time must return the same instance.
    Show_Delete_Dialog();  // chosen again from the menu: the same dialog
    EXPECT_EQ(deleteDialog(), first);
    // Counts top-level DeleteDialog widgets to prove a second window was not opened.
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        open += qobject_cast<DeleteDialog *>(w) != nullptr;
    EXPECT_EQ(open, 1);
    // CommandButton1 is the confirm button; CommandButton2 is the exit button clicked next.
    EXPECT_EQ(deleteDialog()->CommandButton1->text(), QStringLiteral("确定"));
    deleteDialog()->CommandButton2->click();
    // Processes pending deferred deletions, so a dialog closed with deleteLater is destroyed
    // before deleteDialog() is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(deleteDialog());
    wb.reset();
    EXPECT_TRUE(workbook().hasSheet(QStringLiteral("3班")));
    EXPECT_EQ(at(MainSheet, ClassCountCell), QVariant(3.0));
    EXPECT_TRUE(backups().isEmpty());
    // Leaving through the exit button shows no message, removes no sheet and writes no backup.
    EXPECT_TRUE(script.messages().isEmpty());
}

}  // namespace
}  // namespace quorvane

#include "EndRecorder.h"
#include "OwnSession.h"
#include "SettingsCommands.h"

namespace quorvane {
namespace {

// Lowering the count, then deleting, then generating again is no dead end.
TEST(DeleteThenGenerate, LoweredCountThenDeleteThenGenerate)
{
    // The session has its own workbook file at own.path, independent of the fixture.
    test::OwnSession own;
    platform::MessageScript script;
    // Counts how many times a generation ends the program's application.
    test::EndRecorder ended;
    ClassSettings s = ClassSettings::defaults();
    s.classCount = QStringLiteral("3");
    // The first generation, with a count of 3, ends the application, which is why ended.calls
    // reads 1.
    ASSERT_TRUE(Set_And_Generate(*xlApp, *wb, s, nullptr));
    ASSERT_EQ(ended.calls, 1);
    // A new headless application is created and the saved file is opened again, so the steps
    // continue on the generated workbook.
    xlApp = Application::create({.headless = true, .endWithProgram = true});
    wb.emplace(xlApp->open(own.path));

    s.classCount = QStringLiteral("2");
    // Set_Only lowers the count to 2 without generating, so 2班 and 3班 remain. The deletion still
    // removes both, because it finds them by name.
    ASSERT_TRUE(Set_Only(*xlApp, *wb, s, nullptr));
    const DeletionReport report = Delete_Class_Settings(*xlApp, *wb);
    EXPECT_EQ(report.deleted, (QStringList{QStringLiteral("2班"), QStringLiteral("3班")}));
    s.classCount = QStringLiteral("4");
    script.clear();
    // On failure, the first message shown is printed to explain why.
    ASSERT_TRUE(Set_And_Generate(*xlApp, *wb, s, nullptr)) << script.messages().value(0).text.toStdString();
    EXPECT_EQ(ended.calls, 2);
    // The file saved by the second generation has 4班 with C3 = 4.
    EXPECT_EQ(test::savedValues(own.path, QStringLiteral("4班"), QStringLiteral("C3")), CellTable{{4.0}});
}

}  // namespace
}  // namespace quorvane
