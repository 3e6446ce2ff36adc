// One program per user: a second start defers to the running one, starts at
// the same moment leave exactly one, and a killed program leaves neither a
// soffice nor a stale Calc lock behind. Runs the real program binary and a
// stand-in that can be killed mid-session, with real soffices.

#include "ChildProcesses.h"
#include "MessageBox.h"
#include "Session.h"
#include "SingleInstance.h"
#include "StartSession.h"
#include "TempHome.h"
#include "WindowsDir.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <signal.h>

using namespace quorvane;

namespace {

// Derives the workbook path from the same directory that the tests pass to Claim_Single_Instance.
QString workbookPath() { return workbookPathOf(systemDirOf(Get_Windows_Dir())); }

// Ended: gone, or a zombie nobody has reaped yet (not our child).
bool ended(qint64 pid)
{
    // The state field follows the command name in parentheses, so ") Z " marks a zombie. A stat
    // file that cannot be opened means no such process.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
}
QString lockFileOf(const QString &path)
{
    // Follows Calc's lock-file naming in the same folder; for example, /x/book.xlsx gives
    // /x/.~lock.book.xlsx#.
    return QFileInfo(path).absolutePath() + QStringLiteral("/.~lock.") + QFileInfo(path).fileName() + u'#';
}

class OneProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Data and config go into separate folders under the test's own temporary home, so lock
        // files and settings start fresh for each test.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    }
    void TearDown() override
    {
        // Releases this process's session first, then SIGKILLs any child still running and waits
        // up to 5 s for it. Finally it ends any soffice left on the Calc profile, so nothing
        // outlives the test.
        session::release();
        for (QProcess *p : started) {
            if (p->state() != QProcess::NotRunning) {
                ::kill(pid_t(p->processId()), SIGKILL);
                p->waitForFinished(5000);
            }
            delete p;
        }
        endSofficesOf(calcProfileDir());
    }
    QProcess *start(const QString &program, const QStringList &args = {})
    {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Children get the offscreen platform, so they start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->start(program, args);
        started << p;
        return p;
    }
    // Waits with the event loop running, so our own program answers.
    static bool waitFor(const std::function<bool()> &done, int ms = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > ms)
                return false;
            // qWait processes events while waiting, which lets the in-process instance answer a
            // second start's request.
            QTest::qWait(50);
        }
        return true;
    }
    Application::Options programOptions() const
    {
        Application::Options options = programCalcOptions();
        options.headless = true;
        return options;
    }

    QTemporaryDir home;
    QList<QProcess *> started;
};

TEST_F(OneProgram, ASecondStartBringsTheFirstForwardAndEnds)
{
    // The test itself holds the claim, so the spawned binary is the second start.
    auto first = Claim_Single_Instance(Get_Windows_Dir());
    ASSERT_TRUE(first);
    int asked = 0;
    // The comma expression counts the request and still returns true, meaning the request was
    // handled.
    first->onShowRequest = [&] { return ++asked, true; };
    platform::MessageScript script;
    Start_Session(workbookPath(), programOptions(), nullptr);
    const qint64 calc = xlApp->processId();

    QProcess *second = start(QStringLiteral(QUORVANE_BINARY));
    // The second start must exit with code 0 after one show request. The first keeps its single
    // soffice and an editable, savable workbook.
    ASSERT_TRUE(waitFor([&] { return second->state() == QProcess::NotRunning; }));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(asked, 1);
    // The first is as it was: the one soffice on our profile, the workbook editable.
    EXPECT_EQ(sofficesOf(calcProfileDir()), QList<qint64>{calc});
    EXPECT_FALSE(wb->readOnly());
    EXPECT_NO_THROW(wb->save());
}

// A data folder no lock file can be made in says why, and ends the start;
// a lock another program holds without answering is still "already running".
TEST_F(OneProgram, ALockThatCannotBeMadeSaysWhyNotAlreadyRunning)
{
    // A plain file used as a parent folder makes the data path impossible, and a folder named
    // quorvane.lock occupies the lock file's place.
    QFile plainFile(home.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    const QString folderInTheWay = home.filePath(QStringLiteral("folder-lock"));
    ASSERT_TRUE(QDir().mkpath(folderInTheWay + QStringLiteral("/quorvane.lock")));
    const struct {
        QString dataDir, cause;
    } cases[] = {
        {home.filePath(QStringLiteral("plain-file/Quorvane")), QStringLiteral("路径中的某一项不是文件夹")},
        {folderInTheWay, QStringLiteral("这是一个文件夹，不是文件")},
    };
    for (const auto &c : cases) {
        platform::MessageScript script;
        // Each case fails with exactly one message under the program title. The message names the
        // cause and the native path and does not claim the program is already running.
        EXPECT_FALSE(Claim_Single_Instance(c.dataDir));
        ASSERT_EQ(script.messages().size(), 1) << c.dataDir.toStdString();
        const platform::ShownMessage &m = script.messages()[0];
        EXPECT_EQ(m.title, platform::ProgramTitle);
        EXPECT_TRUE(m.text.contains(c.cause)) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(c.dataDir))) << m.text.toStdString();
        EXPECT_FALSE(m.text.contains(QStringLiteral("已经在运行"))) << m.text.toStdString();
    }

    const QString dataDir = home.filePath(QStringLiteral("held"));
    ASSERT_TRUE(QDir().mkpath(dataDir));
    // A QLockFile held by this process with no show-request handler, so the claim sees a live
    // holder and reports "already running".
    QLockFile held(dataDir + QStringLiteral("/quorvane.lock"));
    ASSERT_TRUE(held.tryLock(0));
    platform::MessageScript script;
    EXPECT_FALSE(Claim_Single_Instance(dataDir));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, alreadyRunningMessage());
}

TEST_F(OneProgram, StartsAtTheSameMomentLeaveExactlyOne)
{
    QList<QProcess *> starts;
    // Four copies of the program start at nearly the same moment.
    for (int i = 0; i < 4; ++i)
        starts << start(QStringLiteral(QUORVANE_BINARY));
    auto running = [&] {
        return std::count_if(starts.begin(), starts.end(),
                             [](QProcess *p) { return p->state() != QProcess::NotRunning; });
    };
    // Waits until at most one is running; exactly one must remain, and every start that ended must
    // have exited with 0.
    ASSERT_TRUE(waitFor([&] { return running() <= 1; })) << running() << " programs run";
    EXPECT_EQ(running(), 1);
    for (QProcess *p : starts)
        if (p->state() == QProcess::NotRunning)
            EXPECT_EQ(p->exitCode(), 0);
}

TEST_F(OneProgram, AKilledProgramTakesItsCalcAlong)
{
    QProcess *program = start(QStringLiteral(PROGRAM_STAND_IN));
    ASSERT_TRUE(waitFor([&] { return program->canReadLine() || program->state() == QProcess::NotRunning; }));
    const QByteArray line = program->readLine();
    ASSERT_TRUE(line.startsWith("ready ")) << line.toStdString();
    // mid(6) skips the "ready " prefix.
    const qint64 calc = line.mid(6).trimmed().toLongLong();
    ::kill(pid_t(program->processId()), SIGKILL);
    EXPECT_TRUE(waitFor([&] { return ended(calc); }, 20000)) << "soffice outlived the program";
}

TEST_F(OneProgram, TheNextStartEndsAnOrphanAndClearsItsStaleLock)
{
    QProcess *program = start(QStringLiteral(PROGRAM_STAND_IN), {QStringLiteral("--no-death-signal")});
    ASSERT_TRUE(waitFor([&] { return program->canReadLine() || program->state() == QProcess::NotRunning; }));
    const QByteArray line = program->readLine();
    ASSERT_TRUE(line.startsWith("ready ")) << line.toStdString();
    const qint64 orphan = line.mid(6).trimmed().toLongLong();
    ::kill(pid_t(program->processId()), SIGKILL);
    program->waitForFinished(5000);
    ASSERT_FALSE(ended(orphan)) << "the stand-in's soffice should have lived on";
    // The orphan still holds its Calc lock file on the workbook.
    ASSERT_TRUE(QFile::exists(lockFileOf(workbookPath())));

    // The claim must succeed over the dead holder. Start_Session must then end the orphan and
    // leave one soffice, an editable workbook and no message.
    auto next = Claim_Single_Instance(Get_Windows_Dir());
    ASSERT_TRUE(next) << "the killed program's lock was not taken over";
    platform::MessageScript script;
    Start_Session(workbookPath(), programOptions(), nullptr);
    EXPECT_TRUE(ended(orphan)) << "the orphan still runs";
    EXPECT_EQ(sofficesOf(calcProfileDir()), QList<qint64>{xlApp->processId()});
    EXPECT_FALSE(wb->readOnly());
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().first().text.toStdString();
}

TEST_F(OneProgram, AnotherProgramsLockStillMeansReadOnly)
{
    // Build the workbook once, then lock it as another user's Calc would.
    {
        // Builds the workbook on disk in its own scope, then releases the session.
        platform::MessageScript script;
        Start_Session(workbookPath(), programOptions(), nullptr);
        session::release();
    }
    QFile lock(lockFileOf(workbookPath()));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Writes a lock line naming another user and host. The next start must open read-only with one
    // message mentioning 只读 and must leave that lock file in place.
    lock.write(",other,otherhost,13.12.2026 04:00,file:///home/other/.config/libreoffice/4;");
    lock.close();
    platform::MessageScript script;
    Start_Session(workbookPath(), programOptions(), nullptr);
    EXPECT_TRUE(wb->readOnly());
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("只读")));
    EXPECT_TRUE(lock.exists());
}

}  // namespace

int main(int argc, char **argv)
{
    // Constructed first, so it is in place before QApplication and every test, and it lasts until
    // RUN_ALL_TESTS returns.
    quorvane::test::TempHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
