/*
 * Builds the choice offered when the file at the workbook path is not this program's workbook, and
 * carries that choice out. workbookFileOffer writes the message and pairs each button with a
 * WorkbookFileChoice at the same index. Resolve_Workbook_File then moves the file aside under the
 * timestamped name from setAsidePath and, when a backup was chosen, copies the newest backup into
 * its place. Both look backups up through listWorkbookBackups, which must be assigned before any
 * backup can be offered.
 */
#include "WorkbookFileOffer.h"

#include "MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvane {

// Empty until assigned; newestBackup treats an unset function as having no backups.
std::function<QStringList(const QString &)> listWorkbookBackups;

namespace {

QString newestBackup(const QString &path)
{
    const QStringList backups = listWorkbookBackups ? listWorkbookBackups(path) : QStringList();
    // The list runs oldest first, so last() is the newest.
    return backups.isEmpty() ? QString() : backups.last();
}

}  // namespace

NotOurWorkbook::NotOurWorkbook(Kind kind, const QString &path, const QString &detail)
    : SpreadsheetError(detail), kind_(kind), path_(path)
{
}

QString setAsidePath(const QString &path, const QDateTime &when)
{
    const QFileInfo file(path);
    // completeBaseName keeps inner dots: "Quorvanekv6.3.xls" gives the stem "Quorvanekv6.3" and
    // the suffix ".xls"; a name with no suffix gets no trailing dot.
    const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    const QString stem = file.completeBaseName() + QStringLiteral("-移开-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = file.dir().filePath(stem + suffix);
    // isSymLink is checked as well because exists() follows links and reports false for a dangling
    // one; the counter starts at 2, giving "…-2.xls", then "…-3.xls".
    for (int i = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++i)
        aside = file.dir().filePath(QStringLiteral("%1-%2%3").arg(stem).arg(i).arg(suffix));
    return aside;
}

WorkbookFileOffer workbookFileOffer(const NotOurWorkbook &problem, const QDateTime &now)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(problem.path()).absoluteFilePath());
    const QString found = problem.kind() == NotOurWorkbook::Foreign
                              ? QStringLiteral("“%1”处的文件不是本软件的成绩工作簿：%2").arg(path, problem.message())
                              : QStringLiteral("“%1”处的文件无法读取：%2").arg(path, problem.message());
    // Only the file name is shown, since the file stays in its own folder.
    const QString aside = QFileInfo(setAsidePath(problem.path(), now)).fileName();
    WorkbookFileOffer offer;
    QStringList paragraphs = {found, QStringLiteral("本软件没有改动它。")};
    const QString backup = newestBackup(problem.path());
    if (!backup.isEmpty()) {
        paragraphs << QStringLiteral("可以打开最新的备份“%1”（保存于 %2），或者新建一个空白成绩工作簿。")
                          .arg(QFileInfo(backup).fileName(),
                               QFileInfo(backup).lastModified().toString(QStringLiteral("yyyy年M月d日 HH:mm")));
        offer.buttons << QStringLiteral("打开最新的备份");
        offer.choices << WorkbookFileChoice::OpenNewestBackup;
    } else {
        paragraphs << QStringLiteral("没有找到备份（文件夹“backups”中没有这个工作簿的备份）。可以新建一个空白成绩工作簿。");
    }
    paragraphs << QStringLiteral("无论选哪一种，找到的文件都会先改名为“%1”留在原来的文件夹中，不会删除。").arg(aside);
    offer.buttons << QStringLiteral("新建工作簿") << QStringLiteral("退出本软件");
    // EndProgram always comes last, and choices stay index for index with buttons.
    offer.choices << WorkbookFileChoice::MakeFreshWorkbook << WorkbookFileChoice::EndProgram;
    offer.text = platform::paragraphs(paragraphs);
    return offer;
}

QString Resolve_Workbook_File(const QString &path, WorkbookFileChoice choice, const QDateTime &when)
{
    if (choice == WorkbookFileChoice::EndProgram)
        return {};
    const QString backup = choice == WorkbookFileChoice::OpenNewestBackup ? newestBackup(path) : QString();
    // Checked again here because the backups are looked up afresh.
    if (choice == WorkbookFileChoice::OpenNewestBackup && backup.isEmpty())
        throw SpreadsheetError(QStringLiteral("没有找到工作簿的备份。"));
    const QString aside = setAsidePath(path, when);
    const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    // QDir::rename is the fallback when QFile::rename fails; the error is thrown before anything
    // has moved.
    if (existed && !QFile::rename(path, aside) && !QDir().rename(path, aside))
        throw SpreadsheetError(QStringLiteral("无法把“%1”改名为“%2”（文件夹是只读的？），所以没有做任何改动。")
                                   .arg(QDir::toNativeSeparators(path), QFileInfo(aside).fileName()));
    if (!backup.isEmpty()) {
        // QFile::copy does not overwrite, which is why the path was emptied first.
        if (!QFile::copy(backup, path)) {
            // On a failed copy, the partial file is removed and the original is moved back,
            // leaving the path as it was.
            QFile::remove(path);
            if (existed && !QFile::rename(aside, path))
                QDir().rename(aside, path);
            throw SpreadsheetError(QStringLiteral("无法把备份“%1”复制为“%2”（磁盘已满？），所以没有做任何改动。")
                                       .arg(QDir::toNativeSeparators(backup), QDir::toNativeSeparators(path)));
        }
        // The copy gets owner read and write permission.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Empty when there was nothing at the path to move.
    return existed ? aside : QString();
}

}  // namespace quorvane
