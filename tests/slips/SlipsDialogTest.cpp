// The dialog from 工作表 → 成绩条与家长通知…: the preview walks the students,
// 复制 puts one family's message on the clipboard and moves on, an unknown
// placeholder stops copying and export, and the template is kept.

#include "../history/HistoryWorkbook.h"
#include "Commands.h"
#include "DialogWorkbookTest.h"
#include "MessageBox.h"
#include "Session.h"
#include "Settings.h"
#include "SlipsDialog.h"
#include "WireCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace quorvane::slips {
namespace {

using namespace layout;
using test::Pupil;

class SlipsDialogs : public test::DialogWorkbookTest {
protected:
    void SetUp() override
    {
        DialogWorkbookTest::SetUp();
        test::setUpClasses(app(), workbook(), 2);
        workbook().sheets(MainSheet).range(QStringLiteral("d31:d34")).setValues({{0}, {0}, {0}, {0}});
        test::typeMarks(workbook(), 2,
                        {{1, 101, QStringLiteral("张三"), 90, 90},
                         {1, 102, QStringLiteral("李四"), 80, {}},
                         {1, 103, QStringLiteral("王五"), {}, {}},
                         {2, 201, QStringLiteral("钱七"), 85, 85}});
        openSession();
    }
};

TEST_F(SlipsDialogs, PreviewCopyAndTheKeptTemplate)
{
    platform::setParentMessageTemplate({});
    commands().showSlips(nullptr);
    SlipsDialog *dialog = slipsDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->templateEdit->toPlainText(), DefaultMessageTemplate);
    EXPECT_EQ(dialog->classBox->count(), 3);  // 全部班级, 1班, 2班
    EXPECT_EQ(dialog->messageCount(), 3);     // 王五 has no marks
    EXPECT_FALSE(dialog->classRankBox->isChecked() || dialog->gradeRankBox->isChecked() ||
                 dialog->progressBox->isChecked() || dialog->referenceBox->isChecked());
    EXPECT_FALSE(dialog->progressBox->isEnabled());  // nothing archived
    EXPECT_EQ(dialog->previewEdit->toPlainText(), QStringLiteral("张三家长您好：期中考试成绩如下：语文 90、数学 90，总分180。"));
    EXPECT_FALSE(dialog->previousButton->isEnabled());

    dialog->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("张三家长您好：期中考试成绩如下：语文 90、数学 90，总分180。"));
    EXPECT_EQ(dialog->shownMessage(), 1);
    EXPECT_TRUE(dialog->previewEdit->toPlainText().contains(QStringLiteral("数学 缺考")));

    dialog->classBox->setCurrentIndex(2);  // 2班
    EXPECT_EQ(dialog->messageCount(), 1);
    EXPECT_TRUE(dialog->previewLabel->text().contains(QStringLiteral("钱七")));
    EXPECT_FALSE(dialog->nextButton->isEnabled());

    dialog->templateEdit->setPlainText(QStringLiteral("{姓名}：{历史}\n{班级名次}"));
    EXPECT_TRUE(dialog->problemLabel->text().contains(QStringLiteral("{历史}")));
    EXPECT_FALSE(dialog->copyButton->isEnabled());
    EXPECT_FALSE(dialog->csvButton->isEnabled());
    dialog->templateEdit->setPlainText(QStringLiteral("{姓名}：{语文}\n{班级名次}"));  // a rank while its column is off
    EXPECT_TRUE(dialog->problemLabel->text().isEmpty());
    EXPECT_EQ(dialog->previewEdit->toPlainText(), QStringLiteral("钱七：85\n1"));
    EXPECT_TRUE(dialog->csvButton->isEnabled());
    dialog->close();
    EXPECT_EQ(platform::parentMessageTemplate(), QStringLiteral("{姓名}：{语文}\n{班级名次}"));

    // Writing the sheet from the dialog: the marks as they are now, the sheet saved.
    commands().showSlips(nullptr);
    dialog = slipsDialog();
    EXPECT_EQ(dialog->templateEdit->toPlainText(), QStringLiteral("{姓名}：{语文}\n{班级名次}"));
    test::typeMarks(workbook(), 2, {{1, 103, QStringLiteral("王五"), 60, 60}});  // typed in Calc meanwhile
    dialog->sheetButton->click();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("1 张成绩条"))) << script.messages()[0].text.toStdString();
    EXPECT_EQ(dialog->messageCount(), 1);
    EXPECT_TRUE(workbook().hasSheet(QStringLiteral("成绩条")));
    EXPECT_TRUE(workbook().saved());
}

}  // namespace
}  // namespace quorvane::slips
