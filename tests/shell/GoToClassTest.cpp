// "到各班级表" against a real workbook, and the two ways out of the program.

#include "Toolbar.h"
#include "MenuHost.h"
#include "GoToClass.h"
#include "Layout.h"
#include "MessageBox.h"
#include "Session.h"
#include "SofficeFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <signal.h>

using namespace quorvane;
using quorvane::test::SofficeEnvironment;
using quorvane::test::WorkbookTest;

namespace {

// Compared exactly, including the spaces inside the text.
const QString OverCount = QStringLiteral("您好！输入错误!\n\n您输入的班级不存在! \n\n 请确定一下您设置的班级数!  ");

class GoToClass : public WorkbookTest {
protected:
    void SetUp() override
    {
        WorkbookTest::SetUp();
        // Five class sheets, as the settings dialog leaves them.
        for (int k = 2; k <= 5; ++k) {
            // The copy is named with a " (2)" suffix, and the next line renames it to the k-th
            // class sheet's name.
            workbook().sheets(layout::FirstClassSheet).copyBefore(workbook().sheets(layout::ClassSheetInsertPosition));
            workbook().sheets(QStringLiteral("1班 (2)")).setName(layout::classSheetName(k));
        }
        // The count cell matches the five class sheets.
        setClassCount(5);
    }
    void setClassCount(const QVariant &count)
    {
        // Takes a QVariant so tests can store a number, text or an empty cell.
        workbook().sheets(layout::MainSheet).range(layout::ClassCountCell).setValue(count);
    }
    // Asks with the given answer, starting from the main sheet; returns the
    // active sheet afterwards.
    QString answer(const std::optional<QString> &text)
    {
        // Starts on the main sheet, so the returned name shows whether Go_To_Class moved.
        workbook().sheets(layout::MainSheet).select();
        script.clear();
        // Queues the reply to the input prompt; nullopt stands for cancel.
        script.answerInput(text);
        Go_To_Class(nullptr, workbook());
        return workbook().activeSheet().name();
    }

    platform::MessageScript script;
};

TEST_F(GoToClass, AnswersAgainstFiveClasses)
{
    const QString Main = layout::MainSheet;
    // Built for a count of 5, since its text depends on the count.
    const QString NotAClass = notAClassMessage(5);
    struct Case {
        std::optional<QString> answer;
        QString sheet;
        QString message;  // empty: none
    };
    // "5.5" gives OverCount while "2.5" gives NotAClass, so a value above the count is refused for
    // that reason even when it is not whole. Trimmed spaces, leading zeros and full-width digits
    // are accepted, and blank answers or cancel are silent.
    const Case cases[] = {
        {QStringLiteral("5"), QStringLiteral("5班"), {}},
        {QStringLiteral("1"), QStringLiteral("1班"), {}},
        {QStringLiteral(" 3 "), QStringLiteral("3班"), {}},
        {QStringLiteral("03"), QStringLiteral("3班"), {}},
        {QStringLiteral("３"), QStringLiteral("3班"), {}},  // full-width digit
        {QStringLiteral("6"), Main, OverCount},
        {QStringLiteral("12"), Main, OverCount},
        {QStringLiteral("5.5"), Main, OverCount},
        {QStringLiteral("2.5"), Main, NotAClass},
        {QStringLiteral("0"), Main, NotAClass},
        {QStringLiteral("-1"), Main, NotAClass},
        {QStringLiteral("abc"), Main, NotAClass},
        {QStringLiteral("3班"), Main, NotAClass},
        {QStringLiteral("1e1"), Main, NotAClass},
        {QStringLiteral(""), Main, {}},
        {QStringLiteral("  "), Main, {}},
        {std::nullopt, Main, {}},
    };
    for (const Case &c : cases) {
        const std::string label = c.answer ? ("\"" + c.answer->toStdString() + "\"") : "cancel";
        EXPECT_EQ(answer(c.answer), c.sheet) << label;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(script.messages().isEmpty()) << label;
        } else {
            ASSERT_EQ(script.messages().size(), 1) << label;
            EXPECT_EQ(script.messages()[0].text, c.message) << label;
            EXPECT_EQ(script.messages()[0].title, QStringLiteral("Quorvanekv6.3")) << label;
        }
    }
    // answer() clears the script each time, so only the last case's prompt remains, and it must
    // match the text exactly.
    EXPECT_EQ(script.prompts(),
              QStringList{QStringLiteral(" 选择班级，输入成绩！\n\n 请输入您需要输入成绩的班级：                ")});
    // The cases can tell the two refusals apart only if these differ.
    EXPECT_NE(NotAClass, OverCount);
}

TEST_F(GoToClass, CountIsReadAsANumber)
{
    // An empty count cell counts as no classes, so even "1" is over the count.
    setClassCount(QVariant());  // no classes set
    EXPECT_EQ(answer(QStringLiteral("1")), layout::MainSheet);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, OverCount);

    // 10 > 9 numerically; 9 is allowed but its sheet is missing.
    setClassCount(9.0);
    EXPECT_EQ(answer(QStringLiteral("10")), layout::MainSheet);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, OverCount);
    EXPECT_EQ(answer(QStringLiteral("9")), layout::MainSheet);
    ASSERT_EQ(script.messages().size(), 1);
    // 9 passes the count check, but no sheet with that name exists, so the message names the
    // missing sheet.
    EXPECT_EQ(script.messages()[0].text, missingClassSheetMessage(QStringLiteral("9班")));
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("9班")));

    // A count typed as text is still read as a number: "4" opens its sheet and "5" is refused.
    setClassCount(QStringLiteral("4"));  // typed as text by hand
    EXPECT_EQ(answer(QStringLiteral("4")), QStringLiteral("4班"));
    EXPECT_EQ(answer(QStringLiteral("5")), layout::MainSheet);
    // The count is rounded, halves to the even neighbour.
    const std::pair<double, int> rounded[] = {{4.6, 5}, {4.5, 4}, {5.5, 6}, {2.5, 2}, {3.5, 4}, {4.4, 4}};
    for (const auto &[cell, count] : rounded) {
        setClassCount(cell);
        EXPECT_EQ(Class_Count(workbook()), count) << cell;
    }
    // 4.5 rounds down to 4, so "5" is over the count.
    setClassCount(4.5);
    EXPECT_EQ(answer(QStringLiteral("5")), layout::MainSheet);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, OverCount);
}

TEST_F(GoToClass, NothingIsSaved)
{
    // The file's bytes are compared before and after a successful jump, to prove nothing is
    // written.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    EXPECT_EQ(answer(QStringLiteral("2")), QStringLiteral("2班"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// Both exits, the toolbar's button and the menu item, quit the session's own
// soffice and end the program.
TEST(Exit, ToolbarButtonAndMenuItemQuitCalcAndEndTheProgram)
{
    // Each exit runs against its own workbook copy and a newly created Calc.
    const std::pair<const char *, std::function<void()>> exits[] = {
        {"toolbar 退出", [] { Toolbar::showToolbar()->Button7->click(); }},
        {"menu 退出", [] { MenuHost::instance()->mnu_exit->trigger(); }},
    };
    for (const auto &[name, pressExit] : exits) {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("Quorvanekv6.3.xls"));
        ASSERT_TRUE(QFile::copy(SofficeEnvironment::templatePath(), copy));
        Application::Options options;
        options.headless = true;
        options.endWithProgram = true;
        xlApp = Application::create(options);
        wb.emplace(xlApp->open(copy));
        const qint64 pid = xlApp->processId();
        int endCalls = 0;
        // A counter replaces endProgram, so pressing exit does not end the test process.
        session::endProgram = [&endCalls] { ++endCalls; };

        pressExit();
        // Lets any work queued by the click or trigger run before the checks.
        QApplication::processEvents();
        EXPECT_EQ(endCalls, 1) << name;
        EXPECT_FALSE(xlApp->isRunning()) << name;
        // kill with signal 0 sends nothing; a nonzero result means no process with that pid
        // remains.
        EXPECT_NE(::kill(pid_t(pid), 0), 0) << name << ": soffice still running";
        session::release();
        // Closes any toolbar left from this round before the next one starts.
        if (Toolbar::instance())
            Toolbar::instance()->close();
    }
}

}  // namespace
