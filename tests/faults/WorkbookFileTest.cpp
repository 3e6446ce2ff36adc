// Workbook files a teacher's computer can hold: read-only, locked by another
// program, corrupt, or a data folder the program cannot write.

#include "DeleteClassSettings.h"
#include "FaultSupport.h"
#include "Layout.h"
#include "SettingsCommands.h"
#include "StartSession.h"
#include "Backup.h"
#include "WorkbookFileOffer.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace quorvane {
namespace {

using namespace layout;

Application::Options headless()
{
    Application::Options options;
    options.headless = true;
    options.endWithProgram = true;
    return options;
}

class WorkbookFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("kv63/Quorvanekv6.3.xls"));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("kv63")));
        ASSERT_TRUE(QFile::copy(test::SofficeEnvironment::templatePath(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override { session::release(); }
    QString lockFile() const { return dir.filePath(QStringLiteral("kv63/.~lock.Quorvanekv6.3.xls#")); }

    // Starts, then tries every command that saves; the file must stay as it was.
    void expectOpenedReadOnlyAndNothingSaved(const QString &reason)
    {
        const QByteArray before = test::fileHash(path);
        ASSERT_NO_THROW(Start_Session(path, headless(), nullptr));
        ASSERT_TRUE(wb);
        ASSERT_EQ(script.messages().size(), 1);
        const QString warning = script.messages()[0].text;
        EXPECT_EQ(script.messages()[0].title, platform::ProgramTitle);
        EXPECT_TRUE(warning.contains(reason) && warning.contains(QStringLiteral("只读"))) << warning.toStdString();
        EXPECT_TRUE(wb->readOnly());
        EXPECT_EQ(wb->sheets(4).name(), FirstClassSheet) << "the workbook can still be looked at";
        script.clear();

        ClassSettings s = ClassSettings::defaults();
        s.classCount = QStringLiteral("2");
        // Refused with a message before anything is written.
        bool done = true;
        session::runHandler(nullptr, [&] { done = Set_Only(*xlApp, *wb, s, nullptr); });
        EXPECT_FALSE(done);
        done = true;
        session::runHandler(nullptr, [&] { done = Set_And_Generate(*xlApp, *wb, s, nullptr); });
        EXPECT_FALSE(done);
        EXPECT_FALSE(session::runHandler(nullptr, [&] { Delete_Class_Settings(*xlApp, *wb); }));
        ASSERT_EQ(script.messages().size(), 3);
        for (const auto &m : script.messages())
            EXPECT_TRUE(m.text.contains(QStringLiteral("只读"))) << m.text.toStdString();
        EXPECT_EQ(ended.calls, 0);
        EXPECT_FALSE(wb->hasSheet(QStringLiteral("2班"))) << "generation went ahead on a read-only workbook";
        EXPECT_TRUE(test::workbookBackupsIn(QFileInfo(path).absolutePath()).isEmpty());
        session::release();
        EXPECT_EQ(test::fileHash(path), before);
    }

    QTemporaryDir dir;
    QString path;
    platform::MessageScript script;
    test::EndRecorder ended;
};

// Root may write any file, so the program goes by the file's mode bits.
TEST_F(WorkbookFile, AReadOnlyFileOpensForLookingButIsNeverWritten)
{
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    expectOpenedReadOnlyAndNothingSaved(QStringLiteral("只读文件"));
}

TEST_F(WorkbookFile, ALockFileOfAnotherProgramKeepsTheFileAsItIs)
{
    QFile lock(lockFile());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("王老师,other-pc,wang,01.09.2024 08:00,file:///home/wang/.config/libreoffice/4;");
    lock.close();
    expectOpenedReadOnlyAndNothingSaved(QStringLiteral("另一个程序"));
    EXPECT_TRUE(QFile::exists(lockFile())) << "another program's lock file was removed";
}

TEST_F(WorkbookFile, AnotherCalcHoldingTheFileOpenKeepsItAsItIs)
{
    Workbook other = test::SofficeEnvironment::app().open(path);
    for (int i = 0; i < 100 && !QFile::exists(lockFile()); ++i)
        QThread::msleep(20);
    if (!QFile::exists(lockFile())) {
        other.close();
        GTEST_SKIP() << "this Calc writes no lock file for a hidden document, so nothing shows it is open";
    }
    expectOpenedReadOnlyAndNothingSaved(QStringLiteral("另一个程序"));
    other.close();
}

TEST_F(WorkbookFile, CorruptFilesAreRefusedAndLeftAsTheyWere)
{
    QFile templ(path);
    ASSERT_TRUE(templ.open(QIODevice::ReadOnly));
    const QByteArray good = templ.readAll();
    templ.close();
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    const QList<std::pair<const char *, QByteArray>> files = {
        {"empty", QByteArray()},
        {"garbage", garbage},
        {"truncated", good.left(good.size() / 3)},
        {"header only", good.left(512)},
    };
    for (const auto &[label, bytes] : files) {
        SCOPED_TRACE(label);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        script.clear();
        try {
            Start_Session(path, headless(), nullptr);
            // Calc may make sense of a damaged file; then it must at least be ours.
            EXPECT_TRUE(wb && wb->hasSheet(MainSheet)) << "a damaged file opened as something else";
            session::release();
        } catch (const SpreadsheetError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("无法打开工作簿"))) << e.message().toStdString();
            EXPECT_FALSE(xlApp);
        }
        EXPECT_FALSE(wb);
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes) << "a damaged file was written to";
    }
}

// Whatever stands at the workbook path that is not one of our workbooks is
// never changed: another program's spreadsheet, a damaged or empty file, a
// folder. The start says so; moving it aside then lets a backup or a fresh
// workbook take its place, the file found kept whole beside it.
TEST_F(WorkbookFile, AFileThatIsNotOursIsNeverChangedAndCanBeReplaced)
{
    const QString foreignXls = dir.filePath(QStringLiteral("foreign.xls"));
    {
        Workbook other = test::SofficeEnvironment::app().newWorkbook();
        other.sheets(1).range(QStringLiteral("A1")).setValue(QStringLiteral("别的程序的表"));
        other.saveAs(foreignXls);
        other.close();
    }
    QFile foreignFile(foreignXls);
    ASSERT_TRUE(foreignFile.open(QIODevice::ReadOnly));
    const QByteArray foreign = foreignFile.readAll();
    foreignFile.close();
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);

    // A backup of our own workbook, as the program makes them.
    const QByteArray ours = test::fileHash(path);
    listWorkbookBackups = &workbookBackups;
    Back_Up_Workbook_File(path, QStringLiteral("测试"));

    struct Case {
        const char *label;
        NotOurWorkbook::Kind kind;
        std::function<void()> put;
        QString detail;
    };
    const QList<Case> cases = {
        {"another program's xls", NotOurWorkbook::Foreign,
         [&] { ASSERT_TRUE(QFile::copy(foreignXls, path)); }, QStringLiteral("主界面")},
        {"garbage", NotOurWorkbook::Unreadable, [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(garbage);
         }, QStringLiteral("无法打开工作簿")},
        {"empty", NotOurWorkbook::Unreadable, [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }, QStringLiteral("空")},
        {"a folder", NotOurWorkbook::Unreadable, [&] { ASSERT_TRUE(QDir().mkpath(path)); },
         QStringLiteral("文件夹")},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(path);
        c.put();
        const QByteArray before = QFileInfo(path).isFile() ? test::fileHash(path) : QByteArray();
        try {
            Start_Session(path, headless(), nullptr);
            ADD_FAILURE() << "started on a file that is not ours";
            session::release();
        } catch (const NotOurWorkbook &e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_TRUE(e.message().contains(c.detail)) << e.message().toStdString();
            const WorkbookFileOffer offer = workbookFileOffer(e);
            EXPECT_EQ(offer.choices, (QList<WorkbookFileChoice>{WorkbookFileChoice::OpenNewestBackup,
                                                                 WorkbookFileChoice::MakeFreshWorkbook,
                                                                 WorkbookFileChoice::EndProgram}));
            EXPECT_TRUE(offer.text.contains(QStringLiteral("不会删除"))) << offer.text.toStdString();
        }
        EXPECT_FALSE(xlApp);
        if (QFileInfo(path).isFile())
            EXPECT_EQ(test::fileHash(path), before) << "the file found was changed";
        EXPECT_TRUE(script.messages().isEmpty());

        // Every other round: the newest backup, or a fresh workbook.
        const auto choice = round++ % 2 == 0 ? WorkbookFileChoice::OpenNewestBackup : WorkbookFileChoice::MakeFreshWorkbook;
        const QString aside = Resolve_Workbook_File(path, choice, QDateTime::currentDateTime().addSecs(round));
        ASSERT_FALSE(aside.isEmpty());
        if (QFileInfo(aside).isFile())
            EXPECT_EQ(test::fileHash(aside), before) << "the file moved aside is not whole";
        else
            EXPECT_TRUE(QFileInfo(aside).isDir());
        if (choice == WorkbookFileChoice::OpenNewestBackup)
            EXPECT_EQ(test::fileHash(path), ours);
        else
            EXPECT_FALSE(QFileInfo::exists(path));
        ASSERT_NO_THROW(Start_Session(path, headless(), nullptr));
        EXPECT_TRUE(wb && wb->hasSheet(MainSheet));
        session::release();
        script.clear();
    }
    listWorkbookBackups = nullptr;
}

// Calc's temporary files from saves that were cut short go at the next
// start; one still open (a save under way) and anything else stay.
TEST(SaveLeftovers, OnlyClosedCalcTemporaryFilesGo)
{
    QTemporaryDir folder;
    for (const char *name : {"lu12ab34cd.tmp", "lu9Z_x.tmp", "notes.tmp", "lunar.txt"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile stillOpen(folder.filePath(QStringLiteral("lu9Z_x.tmp")));
    ASSERT_TRUE(stillOpen.open(QIODevice::Append));
    EXPECT_EQ(removeOwnSaveLeftovers(folder.path()), 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("lu9Z_x.tmp"), QStringLiteral("lunar.txt"), QStringLiteral("notes.tmp")}));
}

// The first start must create the folder and the workbook; a file standing
// where the folder should be stops even root.
TEST_F(WorkbookFile, AFolderThatCannotBeMadeIsReportedAndNothingIsLeft)
{
    QFile inTheWay(dir.filePath(QStringLiteral("system32")));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    const QString firstStart = dir.filePath(QStringLiteral("system32/kv63/Quorvanekv6.3.xls"));
    try {
        Start_Session(firstStart, headless(), nullptr);
        ADD_FAILURE() << "started without a workbook";
    } catch (const SpreadsheetError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("无法创建工作簿"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("文件夹"))) << e.message().toStdString();
    }
    EXPECT_FALSE(xlApp);
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_EQ(QFileInfo(inTheWay.fileName()).size(), 0);
}

}  // namespace
}  // namespace quorvane

#include <QProcess>
#include <QStorageInfo>

namespace quorvane {
namespace {

// A small disk of its own (a tmpfs), where a full disk and a folder that
// became read-only can be made for real. Needs the right to mount.
class SmallDisk {
public:
    explicit SmallDisk(const QString &size)
    {
        mounted_ = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                              QStringLiteral("size=") + size, QStringLiteral("tmpfs"), dir_.path()}) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), dir_.path()});
    }
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    void remountReadOnly()
    {
        QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), dir_.path()});
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

QString saveFailure(Workbook &book)
{
    book.sheets(layout::MainSheet).range(layout::SchoolCell).setValue(QStringLiteral("改过"));
    try {
        book.save();
    } catch (const SpreadsheetError &e) {
        return e.message();
    }
    return {};
}

// A failed save says why in plain words, and a read-only folder at start
// opens the workbook for looking, saying so.
TEST(SaveFailures, DiskFullReadOnlyFolderAndChangedByAnotherWindow)
{
    SmallDisk disk(QStringLiteral("8m"));
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a small disk here";
    const QString path = disk.path() + QStringLiteral("/Quorvanekv6.3.xls");
    ASSERT_TRUE(QFile::copy(test::SofficeEnvironment::templatePath(), path));
    Workbook book = test::SofficeEnvironment::app().open(path);

    // Another window saved the file after we opened it.
    {
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::Append));
        other.write("x");
        other.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
        other.close();
    }
    const QString changed = saveFailure(book);
    if (!changed.isEmpty())
        EXPECT_TRUE(changed.contains(QStringLiteral("另一个窗口"))) << changed.toStdString();
    // (Calc may also just save over it; then there is nothing to tell.)

    // The disk fills up.
    {
        QFile filler(disk.path() + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const QString full = saveFailure(book);
    EXPECT_TRUE(full.contains(QStringLiteral("磁盘已满"))) << full.toStdString();
    EXPECT_FALSE(full.contains(QStringLiteral("0x"))) << full.toStdString();
    QFile::remove(disk.path() + QStringLiteral("/filler"));

    // The disk is read-only at the next start (Calc must have let go of it
    // for the remount).
    book.close();
    disk.remountReadOnly();
    EXPECT_TRUE(saveBlocker(path).contains(QStringLiteral("文件夹"))) << saveBlocker(path).toStdString();
    const QString startMessage = readOnlyStartMessage(saveBlocker(path), path);
    EXPECT_FALSE(startMessage.contains(QStringLiteral("锁定文件"))) << startMessage.toStdString();
    EXPECT_TRUE(startMessage.contains(QStringLiteral("可以写入"))) << startMessage.toStdString();
    Workbook again = test::SofficeEnvironment::app().open(path);
    EXPECT_TRUE(again.readOnly());
    again.close();
}

}  // namespace
}  // namespace quorvane
