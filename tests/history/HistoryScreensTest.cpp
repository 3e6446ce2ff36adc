// Screenshots of the archive dialog, the progress dialog, the comment editor's
// rank line and the "进退步" sheet in a visible Calc. Runs only under a real X
// display (QT_QPA_PLATFORM=xcb) with QUORVANE_SCREENSHOTS naming a folder.

#include "ArchiveExam.h"
#include "ArchiveExamDialog.h"
#include "HistoryWorkbook.h"
#include "MessageBox.h"
#include "Progress.h"
#include "ProgressDialog.h"
#include "RankHistory.h"
#include "Session.h"
#include "CommentEditor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace quorvane::history {
namespace {

using namespace layout;

// The 600 ms wait lets windows repaint; grabWindow(0) takes the whole screen, so the visible Calc
// window is caught as well as the Qt dialogs, and a failed save fails the test.
void screenshot(const QString &dir, const QString &name)
{
    QTest::qWait(600);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(screen.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

TEST(HistoryScreens, DialogsAndTheProgressSheet)
{
    const QString dir = qEnvironmentVariable("QUORVANE_SCREENSHOTS");
    if (QGuiApplication::platformName() != QLatin1String("xcb") || dir.isEmpty())
        GTEST_SKIP() << "needs QT_QPA_PLATFORM=xcb and QUORVANE_SCREENSHOTS";
    QDir().mkpath(dir);
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("Quorvanekv6.3.xls"));
    ASSERT_TRUE(QFile::copy(test::SofficeEnvironment::templatePath(), path));
    // The copy is made writable for its owner, so the save at the end can write it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Application::Options options;
    options.endWithProgram = true;
    xlApp = Application::create(options);
    wb.emplace(xlApp->open(path));
    // Calc is shown so the full-screen grabs include the workbook.
    xlApp->setVisible(true);
    platform::MessageScript script;
    // The comment editor's rank line goes through the rankHistoryLine pointer, which is set here
    // to Rank_History_Line.
    rankHistoryLine = &Rank_History_Line;

    // Three classes of twenty; the marks move between the two exams.
    test::setUpClasses(*xlApp, *wb, 3);
    const QStringList surnames = {QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"), QStringLiteral("刘"),
                                  QStringLiteral("陈"), QStringLiteral("杨"), QStringLiteral("赵"), QStringLiteral("黄")};
    const QStringList given = {QStringLiteral("明"), QStringLiteral("芳"), QStringLiteral("伟"), QStringLiteral("静"),
                               QStringLiteral("磊"), QStringLiteral("婷"), QStringLiteral("强")};
    // Sixty pupils, twenty per class through k = i / 20 + 1; the first mark falls in 40 to 100,
    // the second in 35 to 100, and `exam` shifts both. For i = 25: class 2, 学号 20260000 + 200 + 6
    // = 20260206.
    auto marks = [&](int exam) {
        QList<test::Pupil> pupils;
        for (int i = 0; i < 60; ++i) {
            const int k = i / 20 + 1;
            const int a = 40 + (i * 37 + exam * 29) % 61, b = 35 + (i * 53 + exam * 17) % 66;
            // A name joins a surname chosen by i % 8 with two given characters chosen by (i / 3) %
            // 7 and i % 7.
            pupils << test::Pupil{k, 20260000 + k * 100 + i % 20 + 1,
                                  surnames[i % surnames.size()] + given[(i / 3) % given.size()] + given[i % given.size()],
                                  a, b};
        }
        return pupils;
    };
    test::typeMarks(*wb, 3, marks(0));
    // Each exam's name goes into the main sheet before it is archived; the third, 期末考试, stays
    // unarchived as the current exam the dialog offers.
    wb->sheets(MainSheet).range(ExamCell).setValue(QStringLiteral("第一次月考"));
    ASSERT_EQ(Archive_Exam(*wb, QStringLiteral("第一次月考"), QDate(2026, 10, 9), false).outcome, ArchiveReport::Archived);
    test::typeMarks(*wb, 3, marks(1));
    wb->sheets(MainSheet).range(ExamCell).setValue(QStringLiteral("期中考试"));
    ASSERT_EQ(Archive_Exam(*wb, QStringLiteral("期中考试"), QDate(2026, 11, 12), false).outcome, ArchiveReport::Archived);
    test::typeMarks(*wb, 3, marks(2));
    wb->sheets(MainSheet).range(ExamCell).setValue(QStringLiteral("期末考试"));

    Show_Archive_Dialog();
    screenshot(dir, QStringLiteral("archive-dialog"));
    archiveDialog()->examBox->setText(QStringLiteral("期中考试"));
    archiveDialog()->archiveButton->click();  // archived already: the dialog asks
    screenshot(dir, QStringLiteral("archive-replace"));
    archiveDialog()->close();

    Show_Progress_Dialog();
    ASSERT_TRUE(progressDialog());
    // A threshold of 25 instead of the default, for the picture.
    progressDialog()->thresholdBox->setValue(25);
    screenshot(dir, QStringLiteral("progress-dialog"));
    progressDialog()->analyseButton->click();
    // A longer wait than screenshot's own, for the progress sheet to be written and shown.
    QTest::qWait(1500);
    screenshot(dir, QStringLiteral("progress-sheet"));

    Show_Comment_Editor();
    commentEditor()->TextBox12->setText(QStringLiteral("3"));
    screenshot(dir, QStringLiteral("comment-editor-history"));
    commentEditor()->close();
    // Messages are not asserted here, only printed beside the pictures.
    for (const auto &m : script.messages())
        std::printf("message: %s\n", qPrintable(m.text));

    wb->sheets(ArchiveSheet).select();
    screenshot(dir, QStringLiteral("archive-sheet"));
    // The workbook is saved before the session is released.
    wb->save();
    session::release();
}

}  // namespace
}  // namespace quorvane::history
