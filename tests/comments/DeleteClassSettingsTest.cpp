// Deleting the class set-up on a workbook with three classes.

#include "ClassSheets.h"
#include "DeleteClassSettings.h"
#include "MessageBox.h"
#include "ReportCardSetup.h"
#include "Session.h"
#include "UserForm1.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

namespace quorvane {
namespace {

using namespace layout;

class DeleteClasses : public test::WorkbookTest {
protected:
    void SetUp() override
    {
        WorkbookTest::SetUp();
        Workbook &book = workbook();
        test::addClassSheet(book, 2);
        test::addClassSheet(book, 3);
        book.sheets(MainSheet).range(ClassCountCell).setValue(3);
        Worksheet data = book.sheets(DataSheet);
        data.unprotect();
        data.range(QStringLiteral("B3:S5")).setValues(CellTable(3, CellRow(18, 7)));
        data.range(QStringLiteral("S1082")).setValue(QStringLiteral("末行"));
        data.protect();
        book.sheets(CommentSheet).range(QStringLiteral("AM2")).setValue(QStringLiteral("一直很努力。"));
        // The comment sheets show class 3, as after a report-card setup; that saves.
        ASSERT_TRUE(Set_Up_Report_Cards(book, QStringLiteral("3"), QStringLiteral("王老师"), nullptr));
        script.clear();
    }
    QVariant at(const QString &sheet, const QString &address) { return workbook().sheets(sheet).range(address).value(); }
    QStringList backups() const
    {
        return QDir(QFileInfo(path()).dir().filePath(QStringLiteral("backups"))).entryList(QDir::Files, QDir::Name);
    }
    platform::MessageScript script;
};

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
    const DeletionReport report = Delete_Class_Settings(app(), book);

    EXPECT_EQ(report.deleted, (QStringList{QStringLiteral("2班"), QStringLiteral("3班")}));
    EXPECT_TRUE(report.missing.isEmpty());
    EXPECT_FALSE(book.hasSheet(QStringLiteral("2班")));
    EXPECT_FALSE(book.hasSheet(QStringLiteral("3班")));
    EXPECT_TRUE(book.hasSheet(FirstClassSheet));

    Worksheet data = book.sheets(DataSheet);
    EXPECT_TRUE(allEmpty(data.range(DataClearRange).values()));
    EXPECT_EQ(data.range(QStringLiteral("B3:S3")).values(), CellTable(1, CellRow(18, 7.0)));
    EXPECT_TRUE(data.isProtected());

    EXPECT_EQ(at(CommentSheet, CommentClassCell), QVariant(1.0));
    EXPECT_TRUE(book.sheets(CommentSheet).range(QStringLiteral("A2")).formula().contains(QStringLiteral("1班")));
    EXPECT_FALSE(book.sheets(ReportSheet).range(QStringLiteral("E2")).formula().contains(QStringLiteral("#REF")));
    EXPECT_TRUE(book.sheets(CommentSheet).isProtected());
    EXPECT_EQ(at(CommentSheet, QStringLiteral("AM2")), QVariant(QStringLiteral("一直很努力。")));
    EXPECT_EQ(at(CommentSheet, CommentTeacherCell), QVariant(QStringLiteral("王老师")));
    EXPECT_EQ(at(MainSheet, ClassCountCell), QVariant(1.0));
    EXPECT_EQ(book.activeSheet().name(), FirstClassSheet);
    EXPECT_TRUE(app().screenUpdating());
    EXPECT_TRUE(app().displayAlerts());
    // Nothing changed after the save, so quitting Calc asks no question.
    EXPECT_TRUE(book.saved());

    // Saved, with the set-up as it was kept beside it.
    EXPECT_EQ(test::savedValues(path(), MainSheet, ClassCountCell), CellTable{{1.0}});
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(report.backup, QFileInfo(path()).dir().filePath(QStringLiteral("backups/")) + backups()[0]);
    EXPECT_EQ(test::savedValues(report.backup, QStringLiteral("3班"), QStringLiteral("C3")), CellTable{{3.0}});
    EXPECT_EQ(test::savedValues(report.backup, CommentSheet, CommentClassCell), CellTable{{3.0}});

    // A second run finds nothing more to delete and keeps class 1.
    const DeletionReport again = Delete_Class_Settings(app(), book);
    EXPECT_TRUE(again.deleted.isEmpty());
    EXPECT_TRUE(again.missing.isEmpty());
    EXPECT_TRUE(book.hasSheet(FirstClassSheet));
    EXPECT_EQ(at(CommentSheet, CommentClassCell), QVariant(1.0));
    EXPECT_EQ(backups().size(), 2);
}

TEST_F(DeleteClasses, MissingClassSheetsAreSkippedAndNamed)
{
    workbook().sheets(MainSheet).range(ClassCountCell).setValue(5);
    const DeletionReport report = Delete_Class_Settings(app(), workbook());
    EXPECT_EQ(report.deleted, (QStringList{QStringLiteral("2班"), QStringLiteral("3班")}));
    EXPECT_EQ(report.missing, (QStringList{QStringLiteral("4班"), QStringLiteral("5班")}));
    EXPECT_TRUE(missingClassSheetsMessage(report.missing).contains(QStringLiteral("4班、5班")));
    EXPECT_EQ(at(MainSheet, ClassCountCell), QVariant(1.0));
}

TEST_F(DeleteClasses, ExitButtonChangesNothing)
{
    wb.emplace(workbook());
    Show_Delete_Dialog();
    ASSERT_TRUE(deleteDialog());
    UserForm1 *first = deleteDialog();
    Show_Delete_Dialog();  // chosen again from the menu: the same dialog
    EXPECT_EQ(deleteDialog(), first);
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        open += qobject_cast<UserForm1 *>(w) != nullptr;
    EXPECT_EQ(open, 1);
    EXPECT_EQ(deleteDialog()->CommandButton1->text(), QStringLiteral("确定"));
    deleteDialog()->CommandButton2->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(deleteDialog());
    wb.reset();
    EXPECT_TRUE(workbook().hasSheet(QStringLiteral("3班")));
    EXPECT_EQ(at(MainSheet, ClassCountCell), QVariant(3.0));
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_TRUE(script.messages().isEmpty());
}

}  // namespace
}  // namespace quorvane
