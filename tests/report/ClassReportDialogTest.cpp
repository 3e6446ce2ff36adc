// The menu item and the dialog of "班级成绩分析…", clicked as the teacher
// clicks them, on a workbook of two classes with an archived exam.

#include "ArchiveExam.h"
#include "ClassReportDialog.h"
#include "ClassReportSheet.h"
#include "Commands.h"
#include "DialogWorkbookTest.h"
#include "MenuHost.h"
#include "HistoryWorkbook.h"
#include "MessageBox.h"
#include "Session.h"
#include "WireCommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

namespace quorvane::report {
namespace {

using namespace layout;

class ClassReportDialogTest : public test::DialogWorkbookTest {
protected:
    // Builds two classes of ten pupils each (the first field is 1 for i below 10, else 2) with
    // marks 40+3i and 100−2i, so i=19 gets 97 and 62; then archives the exam and opens the session
    // last, so the session starts with both in place.
    void SetUp() override
    {
        DialogWorkbookTest::SetUp();
        test::setUpClasses(app(), workbook(), 2);
        QList<test::Pupil> pupils;
        for (int i = 0; i < 20; ++i)
            pupils << test::Pupil{i < 10 ? 1 : 2, i + 1, QStringLiteral("学生%1").arg(i + 1), 40 + i * 3, 100 - i * 2};
        test::typeMarks(workbook(), 2, pupils);
        // An ASSERT here ends the test early, because the later dialog checks need this archived
        // entry in the exam box.
        ASSERT_EQ(history::Archive_Exam(workbook(), QStringLiteral("月考"), QDate(2026, 10, 9), false).outcome,
                  history::ArchiveReport::Archived);
        openSession();
    }
};

// Under a real display with QUORVANE_SCREENSHOTS set, the dialog as it shows.
void screenshot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QUORVANE_SCREENSHOTS");
    // The capture runs only when a directory is given and the platform is xcb, so headless runs
    // skip it.
    if (dir.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // The wait gives the dialog time to paint before it is grabbed.
    QTest::qWait(500);
    // mkpath creates any missing directories, so the save does not depend on the folder existing.
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

TEST_F(ClassReportDialogTest, MenuItemComesLastInItsMenuAfterTheAddedOnes)
{
    MenuHost *menus = MenuHost::instance();
    const QList<QAction *> items = menus->df->actions();
    // indexOf returns -1 when the separator is not in the menu, which the next assertion rejects.
    const int separator = int(items.indexOf(menus->df_sepNew));
    ASSERT_GE(separator, 0);
    // This only checks that the report item comes after the PDF export item, not that it is
    // directly after it.
    EXPECT_GT(items.indexOf(menus->df_classReport), items.indexOf(menus->df_exportPdf));
    EXPECT_EQ(menus->df_classReport->text(), QStringLiteral("班级成绩分析…"));
    EXPECT_EQ(menus->df_classReport->objectName(), QStringLiteral("df_classReport"));
}

TEST_F(ClassReportDialogTest, DialogOffersTheChoicesAndWritesThenExports)
{
    // Triggering the action goes through the same route as a menu click, then the opened dialog is
    // fetched.
    MenuHost::instance()->df_classReport->trigger();
    ClassReportDialog *dialog = classReportDialog();
    ASSERT_TRUE(dialog);
    QStringList classes;
    for (int i = 0; i < dialog->classBox->count(); ++i)
        classes << dialog->classBox->itemText(i);
    EXPECT_EQ(classes, (QStringList{QStringLiteral("1班"), QStringLiteral("2班"), QStringLiteral("全部班级")}));
    // The box holds two entries, and the archived exam is at index 1.
    ASSERT_EQ(dialog->examBox->count(), 2);
    EXPECT_EQ(dialog->examBox->itemText(1), QStringLiteral("月考"));
    // 20 examinees: the line at rank 6 (30 %), ± 1 (5 %), a gap of 6 (30 %).
    EXPECT_EQ(dialog->criticalBox->value(), 6);
    EXPECT_EQ(dialog->bandBox->value(), 1);
    EXPECT_EQ(dialog->gapBox->value(), 6);
    screenshot(dialog, QStringLiteral("class-report-dialog"));

    dialog->classBox->setCurrentIndex(2);  // 全部班级
    dialog->examBox->setCurrentIndex(1);
    dialog->analyseButton->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("已写入“成绩分析”表：1班、2班，每班一页，工作簿已保存。")});
    EXPECT_EQ(reportedClasses(workbook()), (QList<int>{1, 2}));

    dialog->classBox->setCurrentIndex(1);  // 2班
    // The PDF file is written into the folder of the workbook file, and it is named after the
    // chosen class.
    dialog->pdfButton->click();
    const QString pdf = QDir(QFileInfo(path()).absolutePath()).filePath(QStringLiteral("成绩分析-2班-期中考试.pdf"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("已导出 1 页（每班一页）到：\n%1").arg(pdf)});
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

TEST_F(ClassReportDialogTest, NoDialogWithoutClassSheets)
{
    // The count is set to 3 and both class sheets are renamed, so none of the expected class sheet
    // names exist.
    workbook().sheets(MainSheet).range(ClassCountCell).setValue(3);
    workbook().sheets(classSheetName(1)).setName(QStringLiteral("旧1班"));
    workbook().sheets(classSheetName(2)).setName(QStringLiteral("旧2班"));
    // With no class sheets found, showClassReport shows only a message and opens no dialog.
    commands().showClassReport(nullptr);
    EXPECT_FALSE(classReportDialog());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("还没有班级工作表，无法分析。\n\n请先用“工具”→“设置”生成班级。")});
}

}  // namespace
}  // namespace quorvane::report
