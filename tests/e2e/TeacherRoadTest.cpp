// The whole program as a teacher uses it, through its own windows: the
// welcome window, the toolbar's buttons and menus and the dialogs' controls,
// with the real command wiring and a real soffice. Every step that saves is
// checked in a copy of the file on disk, read by a second soffice.
//
// Run under a real X display (QT_QPA_PLATFORM=xcb) with QUORVANE_SCREENSHOTS
// naming a folder, Calc is visible and the run leaves screenshots of each
// window there (scripts/screenshots.sh does this under Xvfb).

#include "TempHome.h"
#include "ChildProcesses.h"
#include "FileHash.h"
#include "CommentCommands.h"
#include "Fonts.h"
#include "Toolbar.h"
#include "MenuHost.h"
#include "SettingsDialog.h"
#include "WelcomeWindow.h"
#include "ScreenSaver.h"
#include "GenerateClassSheets.h"
#include "GoToClass.h"
#include "Layout.h"
#include "MessageBox.h"
#include "QtPrinters.h"
#include "RelinkDataSheet.h"
#include "ReportCardSetup.h"
#include "Session.h"
#include "DeleteDialog.h"
#include "PaperAnalysisDialog.h"
#include "CommentEditor.h"
#include "WindowsDir.h"
#include "WireCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <signal.h>
#include <unistd.h>

using namespace quorvane;
using namespace quorvane::layout;

namespace {

using quorvane::test::childProcesses;
using quorvane::test::fileHash;

QString screenshotDir()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    return qEnvironmentVariable("QUORVANE_SCREENSHOTS");
}

// The whole screen as the teacher sees it, Calc included.
void screenshot(const QString &name, int settleMs = 400)
{
    const QString dir = screenshotDir();
    if (dir.isEmpty())
        return;
    QTest::qWait(settleMs);
    QDir().mkpath(dir);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(screen.save(QDir(dir).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

// The one shown top-level window of a type, as the program opened it.
template <class Window>
Window *shownWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(w); window && window->isVisible())
            return window;
    return nullptr;
}

// Clicks a toolbar button, waits for its popup menu and chooses `item` in it
// with the keyboard, as the teacher would with the mouse.
void chooseFromMenu(QPushButton *button, QMenu *menu, QAction *item, const QString &shotName)
{
    bool chosen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (chosen || QApplication::activePopupWidget() != menu)
            return;
        chosen = true;
        screenshot(shotName, 200);
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);  // returns when the menu has closed
    poll.stop();
    EXPECT_TRUE(chosen) << "menu " << menu->title().toStdString() << " did not pop up";
}

class TeacherRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        session::endProgram = [this] { ++programEnds; };
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        session::release();
        if (checker)
            checker->quit();
        checker.reset();
        QApplication::processEvents();
    }

    QString workbookPath() const { return workbookPathOf(systemDirOf(Get_Windows_Dir())); }

    // The welcome window of a new program run.
    WelcomeWindow *welcome()
    {
        auto *form = new WelcomeWindow;
        form->calcOptions.headless = screenshotDir().isEmpty();
        form->calcOptions.endWithProgram = true;
        form->calcOptions.profileDir = home.filePath(QStringLiteral("profile"));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return form;
    }

    // What the saved file holds: a copy of it opened in a second soffice.
    Workbook onDisk()
    {
        if (!checker) {
            Application::Options options;
            options.headless = true;
            options.endWithProgram = true;
            options.profileDir = home.filePath(QStringLiteral("checker-profile"));
            checker = Application::create(options);
        }
        const QString copy = home.filePath(QStringLiteral("copy%1.xls").arg(++copies));
        EXPECT_TRUE(QFile::copy(workbookPath(), copy));
        return checker->open(copy);
    }

    // The messages shown since the last call, title and text.
    QStringList messages()
    {
        QStringList shown;
        for (const auto &m : script.messages())
            shown << m.title + QStringLiteral(": ") + m.text;
        script.clear();
        return shown;
    }

    QTemporaryDir home;
    platform::MessageScript script;
    std::unique_ptr<Application> checker;
    int copies = 0;
    int programEnds = 0;
};

TEST_F(TeacherRoad, SetUpGenerateTypeMarksAnalyseCommentDeleteAndExit)
{
    const QString program = platform::ProgramTitle + QStringLiteral(": ");

    // ---- First run: start on a fresh machine, set up five classes. ----
    QPointer<WelcomeWindow> first = welcome();
    screenshot(QStringLiteral("01-welcome"));
    QTest::mouseClick(first->Command1, Qt::LeftButton);
    ASSERT_TRUE(xlApp && wb) << messages().join(u'\n').toStdString();
    ASSERT_EQ(script.messages().size(), 1);  // the fresh workbook is announced
    EXPECT_TRUE(script.messages()[0].text.contains(workbookPath()));
    script.clear();
    QTest::qWait(0);
    EXPECT_TRUE(first.isNull()) << "the welcome window stays after starting";
    Toolbar *toolbar = Toolbar::instance();
    ASSERT_TRUE(toolbar && toolbar->isVisible());
    screenshot(QStringLiteral("02-toolbar"), 2500);

    MenuHost *menus = MenuHost::instance();
    chooseFromMenu(toolbar->Button8, menus->kv_file, menus->kv1, QStringLiteral("03-menu-tools"));
    QPointer<SettingsDialog> settings = shownWindow<SettingsDialog>();
    ASSERT_TRUE(settings);
    settings->Text1->setText(QStringLiteral("青山中学"));
    settings->Text3->setText(QStringLiteral("初二"));
    settings->Combo1->setCurrentIndex(settings->Combo1->findText(QStringLiteral("期末考试")));
    settings->Combo2->setCurrentIndex(settings->Combo2->findText(QStringLiteral("5")));
    settings->subjectNameBoxes[2]->setText(QStringLiteral("英语"));  // was 外语
    settings->fullMarkBoxes[2]->setText(QStringLiteral("120"));
    screenshot(QStringLiteral("04-settings"));
    QTest::mouseClick(settings->Command1, Qt::LeftButton);  // 设置且生成班级

    EXPECT_EQ(messages(), QStringList{program + GenerationSuccessMessage});
    EXPECT_EQ(programEnds, 1) << "generation ends the program";
    EXPECT_FALSE(xlApp->isRunning()) << "Calc still runs after generation";
    QTest::qWait(0);
    EXPECT_TRUE(settings.isNull()) << "the settings dialog stays open";
    {
        Workbook saved = onDisk();
        // Each copy goes in before the fourth sheet, so the newest stands first.
        EXPECT_EQ(saved.sheetNames().mid(3, 5), (QStringList{QStringLiteral("5班"), QStringLiteral("4班"),
                                                            QStringLiteral("3班"), QStringLiteral("2班"),
                                                            FirstClassSheet}));
        Worksheet main = saved.sheets(MainSheet);
        EXPECT_EQ(main.range(SchoolCell).value(), QVariant(QStringLiteral("青山中学")));
        EXPECT_EQ(main.range(GradeCell).value(), QVariant(QStringLiteral("初二")));
        EXPECT_EQ(main.range(ExamCell).value(), QVariant(QStringLiteral("期末考试")));
        EXPECT_EQ(main.range(ClassCountCell).value(), QVariant(5.0));
        EXPECT_EQ(main.range(QStringLiteral("A31:D31")).values()[0][0], QVariant(QStringLiteral("英语")));
        EXPECT_EQ(main.range(QStringLiteral("A31:D31")).values()[0][3], QVariant(120.0));
        Worksheet third = saved.sheets(QStringLiteral("3班"));
        EXPECT_EQ(third.range(subjectHeaderCell(3)).value(), QVariant(QStringLiteral("英语")));
        EXPECT_EQ(third.range(QStringLiteral("C3")).value(), QVariant(3.0));
        saved.close();
    }
    // The process would end here: the toolbar goes with it.
    session::release();
    toolbar->close();
    QTest::qWait(0);

    // ---- Second run: go to class 3 and type its marks. ----
    QPointer<WelcomeWindow> second = welcome();
    QTest::mouseClick(second->Command1, Qt::LeftButton);
    ASSERT_TRUE(xlApp && wb) << messages().join(u'\n').toStdString();
    {
        const QStringList shown = messages();
        EXPECT_TRUE(shown.isEmpty()) << "the workbook exists now: nothing to announce, yet: "
                                     << shown.join(u'\n').toStdString();
    }
    toolbar = Toolbar::instance();
    ASSERT_TRUE(toolbar);
    if (!screenshotDir().isEmpty())
        QTest::qWait(2500);  // a visible Calc paints its window first

    script.answerInput(QStringLiteral("3"));
    chooseFromMenu(toolbar->Button1, menus->df, menus->hh1, QStringLiteral("05-menu-sheets"));
    EXPECT_EQ(script.prompts(), QStringList{goToClassPrompt()});
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_EQ(wb->activeSheet().name(), QStringLiteral("3班"));

    // The teacher types four students into 3班: 学号, name, 语文, 数学, 英语.
    Worksheet third = wb->sheets(QStringLiteral("3班"));
    third.range(QStringLiteral("B3:B6")).setValues({{3001}, {3002}, {3003}, {3004}});
    third.range(QStringLiteral("D3:D6")).setValues(
        {{QStringLiteral("张三")}, {QStringLiteral("李四")}, {QStringLiteral("王五")}, {QStringLiteral("赵六")}});
    third.range(QStringLiteral("G3:I6")).setValues({{88, 92, 120}, {75, 60, 99}, {93, 81, 72}, {64, 100, 85}});

    // ---- "重设数据表": relinks and saves, so the typed marks are on disk. ----
    menus->kv3->trigger();
    EXPECT_EQ(messages(), QStringList{program + dataSheetResetMessage(5)});
    {
        Workbook saved = onDisk();
        EXPECT_EQ(saved.sheets(QStringLiteral("3班")).range(QStringLiteral("D4")).value(), QVariant(QStringLiteral("李四")));
        EXPECT_EQ(saved.sheets(QStringLiteral("3班")).range(QStringLiteral("I3")).value(), QVariant(120.0));
        saved.close();
    }

    // ---- "数学屏保": the screen saver starts with its message; unlocked again. ----
    menus->mnu_xx3->trigger();
    QPointer<ScreenSaver> saver = openScreenSaver();
    ASSERT_TRUE(saver);
    EXPECT_TRUE(saver->isVisible());
    EXPECT_EQ(messages().size(), 1);  // the start message
    saver->Unload();
    QTest::qWait(0);
    EXPECT_TRUE(saver.isNull());

    // ---- Paper analysis of class 3 in 英语. ----
    chooseFromMenu(toolbar->Button1, menus->df, menus->hh2, QStringLiteral("06-menu-sheets-analysis"));
    QPointer<PaperAnalysisDialog> analysis = shownWindow<PaperAnalysisDialog>();
    ASSERT_TRUE(analysis);
    EXPECT_TRUE(analysis->Label3->text().contains(u'5')) << analysis->Label3->text().toStdString();
    ASSERT_GE(analysis->ComboBox1->findText(QStringLiteral("英语")), 0) << "the changed subject is offered";
    analysis->TextBox3->setText(QStringLiteral("3"));
    analysis->ComboBox1->setCurrentIndex(analysis->ComboBox1->findText(QStringLiteral("英语")));
    screenshot(QStringLiteral("07-analysis"));
    QTest::mouseClick(analysis->CommandButton1, Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty());
    QTest::qWait(0);
    EXPECT_TRUE(analysis.isNull()) << "the analysis dialog stays open";
    {
        Worksheet rates = wb->sheets(RatesSheet);
        EXPECT_EQ(wb->activeSheet().name(), RatesSheet);
        EXPECT_EQ(rates.range(RatesClassCell).value(), QVariant(3.0));
        EXPECT_EQ(rates.range(RatesSubjectCell).value(), QVariant(QStringLiteral("英语")));
        EXPECT_EQ(rates.range(QStringLiteral("F6")).value(), QVariant(120.0));
        const CellTable row8 = rates.range(QStringLiteral("A8:D8")).values();
        EXPECT_EQ(row8[0][0], QVariant(4.0));                 // students
        EXPECT_DOUBLE_EQ(row8[0][1].toDouble(), 94.0);        // average
        EXPECT_EQ(row8[0][2], QVariant(120.0));               // best
        EXPECT_EQ(row8[0][3], QVariant(72.0));                // lowest
        EXPECT_EQ(rates.range(QStringLiteral("E9")).value(), QVariant(QStringLiteral("期末考试")));
    }
    screenshot(QStringLiteral("08-rates-sheet"), 1500);

    // ---- Comments: point the report cards at class 3, write one comment. ----
    QTest::mouseClick(toolbar->Button5, Qt::LeftButton);
    QPointer<CommentEditor> editor = shownWindow<CommentEditor>();
    ASSERT_TRUE(editor);
    editor->ComboBox2->setCurrentIndex(editor->ComboBox2->findText(QStringLiteral("3")));
    editor->MultiPage4->setCurrentIndex(1);
    editor->TextBox22->setText(QStringLiteral("王老师"));
    screenshot(QStringLiteral("09-comment-editor-report-cards"));
    QTest::mouseClick(editor->CommandButton8, Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{program + ReportSetupSuccessMessage});
    {
        Workbook saved = onDisk();
        Worksheet comments = saved.sheets(CommentSheet);
        EXPECT_EQ(comments.range(CommentTeacherCell).value(), QVariant(QStringLiteral("王老师")));
        EXPECT_EQ(comments.range(QStringLiteral("B3")).value(), QVariant(QStringLiteral("李四")));
        EXPECT_EQ(shownReportClass(saved), std::optional<int>(3));
        saved.close();
    }

    editor->TextBox12->setText(QStringLiteral("2"));
    EXPECT_EQ(editor->TextBox14->text(), QStringLiteral("李四"));
    EXPECT_EQ(editor->TextBox20->text(), QStringLiteral("学号:3002"));
    // Pick the first phrase of the first list: drag over it, release.
    PhraseSource *phrases = editor->TextBox10;
    editor->MultiPage1->setCurrentIndex(0);
    QTextBlock block = phrases->document()->firstBlock();
    while (block.isValid() && block.text().trimmed().isEmpty())
        block = block.next();
    ASSERT_TRUE(block.isValid());
    const QString phrase = block.text();
    QTextCursor start(block), end(block);
    end.movePosition(QTextCursor::EndOfBlock);
    const QPoint from = phrases->cursorRect(start).center();
    const QPoint to = phrases->cursorRect(end).center();
    QTest::mousePress(phrases->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(phrases->viewport(), to);
    QTest::mouseRelease(phrases->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(editor->TextBox13->toPlainText(), phrase);
    editor->ComboBox1->setCurrentIndex(editor->ComboBox1->findText(QStringLiteral("优")));
    screenshot(QStringLiteral("10-comment-editor"));
    QTest::mouseClick(editor->CommandButton4, Qt::LeftButton);  // save
    EXPECT_TRUE(messages().isEmpty());
    {
        Workbook saved = onDisk();
        const CellTable row = saved.sheets(CommentSheet).range(QStringLiteral("A3:AM3")).values();
        EXPECT_EQ(row[0][38], QVariant(phrase));
        EXPECT_EQ(row[0][3], QVariant(QStringLiteral("优")));
        saved.close();
    }
    QTest::mouseClick(editor->CommandButton2, Qt::LeftButton);  // close
    QTest::qWait(0);
    EXPECT_TRUE(editor.isNull()) << "the comment editor stays open";

    // ---- Delete the class set-up. ----
    chooseFromMenu(toolbar->Button8, menus->kv_file, menus->kv2, QStringLiteral("11-menu-tools-delete"));
    QPointer<DeleteDialog> confirm = shownWindow<DeleteDialog>();
    ASSERT_TRUE(confirm);
    screenshot(QStringLiteral("12-delete-dialog"));
    QTest::mouseClick(confirm->CommandButton1, Qt::LeftButton);
    {
        // The end message says what went and where the backup is.
        const QStringList told = messages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QStringLiteral("已删除并保存")) && told[0].contains(QStringLiteral("backups")))
            << told[0].toStdString();
    }
    QTest::qWait(0);
    EXPECT_TRUE(confirm.isNull()) << "the delete dialog stays open";
    {
        Workbook saved = onDisk();
        const QStringList names = saved.sheetNames();
        EXPECT_TRUE(names.contains(FirstClassSheet));
        for (int k = 2; k <= 5; ++k)
            EXPECT_FALSE(names.contains(classSheetName(k))) << k;
        EXPECT_EQ(shownReportClass(saved), std::optional<int>(1));
        EXPECT_FALSE(saved.sheets(DataSheet).range(QStringLiteral("B147")).value().isValid())
            << "class 3's marks are still linked on 数据";
        saved.close();
    }

    // ---- Exit: Calc quits, nothing more is saved. ----
    const QByteArray beforeExit = fileHash(workbookPath());
    const qint64 calc = xlApp->processId();
    // The delete saved last and nothing changed since, so Calc has nothing to
    // ask while it quits. A visible Calc may still tidy its view after a save
    // and count that as a change; then it asks, our window waits for the
    // answer, and the teacher's answer here is "不保存".
    if (screenshotDir().isEmpty())
        ASSERT_TRUE(wb->saved());
    std::thread answerCalc;
    if (!screenshotDir().isEmpty() && !wb->saved())
        answerCalc = std::thread([dir = screenshotDir()] {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            const QString shot = QDir(dir).filePath(QStringLiteral("13-calc-asks-on-exit.png"));
            std::system(qPrintable(QStringLiteral("import -window root '%1'").arg(shot)));
            std::system("xdotool key alt+n");
        });
    QTest::mouseClick(toolbar->Button7, Qt::LeftButton);
    if (answerCalc.joinable())
        answerCalc.join();
    EXPECT_EQ(programEnds, 2);
    EXPECT_TRUE(session::ended());
    EXPECT_NE(::kill(pid_t(calc), 0), 0) << "Calc still runs after 退出";
    EXPECT_EQ(fileHash(workbookPath()), beforeExit);

    session::release();
    checker->quit();
    checker.reset();
    QApplication::processEvents();
    EXPECT_TRUE(childProcesses().isEmpty()) << "a soffice was left running";
}

}  // namespace

int main(int argc, char **argv)
{
    quorvane::test::TempHome home;  // never the real user's settings or data
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    platform::installFontSubstitutions();
    QApplication::setFont(platform::songFont(9));
    QApplication::setQuitOnLastWindowClosed(false);
    Wire_Commands();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
