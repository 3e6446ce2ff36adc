// The dated copies kept before "设置且生成班级" and "删除班级设置".

#include "Backup.h"
#include "DeleteClassSettings.h"
#include "FaultSupport.h"
#include "Layout.h"
#include "SettingsCommands.h"

#include <QDir>
#include <QFileInfo>

namespace quorvane {
namespace {

using namespace layout;
using test::fileHash;

QStringList backupsOf(const QString &path) { return workbookBackups(path); }

TEST(Backups, BothDestructiveCommandsKeepACopyOfTheSavedFileFirst)
{
    test::OwnSession own;
    platform::MessageScript script;
    test::EndRecorder ended;
    const QByteArray saved = fileHash(own.path);
    // Unsaved typing is not in the backup: it is the file as last saved.
    wb->sheets(MainSheet).range(SchoolCell).setValue(QStringLiteral("未保存的学校"));

    ClassSettings s = ClassSettings::defaults();
    s.classCount = QStringLiteral("2");
    ASSERT_TRUE(Set_And_Generate(*xlApp, *wb, s, nullptr));
    ASSERT_EQ(backupsOf(own.path).size(), 1);
    EXPECT_EQ(fileHash(backupsOf(own.path)[0]), saved);
    EXPECT_TRUE(QFileInfo(backupsOf(own.path)[0]).fileName().startsWith(QStringLiteral("Quorvanekv6.3-")));
    EXPECT_EQ(ended.calls, 1);  // generation ends the program, Calc has quit

    // Start again and delete the set-up: a second copy, of the generated file.
    const QByteArray generated = fileHash(own.path);
    xlApp = Application::create({.headless = true, .endWithProgram = true});
    wb.emplace(xlApp->open(own.path));
    const DeletionReport report = Delete_Class_Settings(*xlApp, *wb);
    EXPECT_EQ(report.deleted, QStringList{QStringLiteral("2班")});
    const QStringList copies = backupsOf(own.path);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies.last(), report.backup);
    EXPECT_EQ(fileHash(report.backup), generated);
}

TEST(Backups, TheEleventhCopyRemovesTheOldestAndLeavesOtherFilesAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvanekv6.3.xls"));
    ASSERT_TRUE(QFile::copy(test::SofficeEnvironment::templatePath(), path));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("backups")));
    const QString foreign = dir.filePath(QStringLiteral("backups/老师自己的副本.xls"));
    ASSERT_TRUE(QFile::copy(path, foreign));

    const QDateTime start(QDate(2024, 9, 1), QTime(8, 0, 0));
    QStringList made;
    for (int i = 0; i < 10; ++i)
        made << Back_Up_Workbook_File(path, QStringLiteral("测试"), start.addDays(i));
    // Two in the same second: the second gets a number and counts as newer.
    made << Back_Up_Workbook_File(path, QStringLiteral("测试"), start.addDays(9));
    EXPECT_TRUE(made.last().endsWith(QStringLiteral("Quorvanekv6.3-20240910-080000-2.xls"))) << made.last().toStdString();

    EXPECT_EQ(backupsOf(path), made.mid(1));
    EXPECT_FALSE(QFile::exists(made.first()));
    EXPECT_TRUE(QFile::exists(foreign));
    EXPECT_EQ(fileHash(made.last()), fileHash(path));
}

TEST(Backups, NoBackupNoCommand)
{
    test::OwnSession own;
    platform::MessageScript script;
    test::EndRecorder ended;
    // A file where the folder should be: even root cannot make "backups" then.
    QFile blocker(QFileInfo(own.path).dir().filePath(QStringLiteral("backups")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray before = fileHash(own.path);
    const QVariant school = wb->sheets(MainSheet).range(SchoolCell).value();

    ClassSettings s = ClassSettings::defaults();
    s.classCount = QStringLiteral("3");
    s.school = QStringLiteral("不该写入的学校");
    EXPECT_FALSE(session::runHandler(nullptr, [&] { Set_And_Generate(*xlApp, *wb, s, nullptr); }));
    EXPECT_FALSE(session::runHandler(nullptr, [&] { Delete_Class_Settings(*xlApp, *wb); }));

    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("没有生成班级"))) << script.messages()[0].text.toStdString();
    EXPECT_TRUE(script.messages()[1].text.contains(QStringLiteral("没有删除任何班级设置")));
    for (const auto &m : script.messages()) {
        EXPECT_EQ(m.title, platform::ProgramTitle);
        EXPECT_TRUE(m.text.contains(QStringLiteral("备份"))) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QStringLiteral("那里已有一个同名的文件"))) << m.text.toStdString();
    }
    EXPECT_EQ(ended.calls, 0);
    EXPECT_EQ(fileHash(own.path), before);
    EXPECT_EQ(wb->sheets(MainSheet).range(SchoolCell).value(), school)
        << "settings were written although no backup was made";
    EXPECT_FALSE(wb->hasSheet(QStringLiteral("2班")));
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// With the clock set back, the copy just made is still the newest: it is
// never the one pruned. Copies and their folder are the teacher's only.
TEST(Backups, ASkewedClockNeverPrunesTheNewCopyAndCopiesAreOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvanekv6.3.xls"));
    ASSERT_TRUE(QFile::copy(test::SofficeEnvironment::templatePath(), path));
    const QDateTime later(QDate(2030, 1, 1), QTime(8, 0, 0));
    QStringList made;
    for (int i = 0; i < 10; ++i)
        made << Back_Up_Workbook_File(path, QStringLiteral("测试"), later.addDays(i));
    // The clock goes back to 2024.
    const QString now = Back_Up_Workbook_File(path, QStringLiteral("测试"), QDateTime(QDate(2024, 9, 1), QTime(8, 0)));
    EXPECT_TRUE(QFile::exists(now));
    EXPECT_FALSE(QFile::exists(made.first()));
    EXPECT_EQ(backupsOf(path), made.mid(1) << now);

    const QString folder = QFileInfo(now).absolutePath();
    EXPECT_EQ(QFileInfo(folder).permissions() & QFileDevice::Permissions(0x7077), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString &copy : backupsOf(path))
        EXPECT_EQ(QFileInfo(copy).permissions() & QFileDevice::Permissions(0x7077), QFile::ReadOwner | QFile::WriteOwner) << copy.toStdString();
}

}  // namespace
}  // namespace quorvane
