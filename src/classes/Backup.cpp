#include "Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace quorvane {

namespace {

const QString BackupFolder = QStringLiteral("backups");
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");

QString suffixOf(const QFileInfo &file) { return file.suffix().isEmpty() ? QString() : u'.' + file.suffix(); }

// Copies are named <stem>-<stamp>[-<n>]<suffix>; two in the same second get
// n = 2, 3 …; anything else in the folder is not ours and is left alone.
QRegularExpression backupName(const QFileInfo &file)
{
    return QRegularExpression(QStringLiteral("^%1-(\\d{8}-\\d{6})(?:-(\\d+))?%2$")
                                  .arg(QRegularExpression::escape(file.completeBaseName()),
                                       QRegularExpression::escape(suffixOf(file))));
}

}  // namespace

QStringList workbookBackups(const QString &path)
{
    const QFileInfo file(path);
    const QDir folder(file.dir().filePath(BackupFolder));
    const QRegularExpression pattern = backupName(file);
    struct Copy {
        QString stamp;
        int n;
        QString path;
    };
    std::vector<Copy> copies;
    for (const QString &name : folder.entryList(QDir::Files)) {
        const auto m = pattern.match(name);
        if (m.hasMatch())
            copies.push_back({m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(),
                              folder.filePath(name)});
    }
    std::sort(copies.begin(), copies.end(), [](const Copy &a, const Copy &b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.n < b.n;
    });
    QStringList paths;
    for (const Copy &c : copies)
        paths << c.path;
    return paths;
}

QString Back_Up_Workbook_File(const QString &path, const QString &refusal, const QDateTime &when)
{
    const QFileInfo file(path);
    const QString failed = refusal + QStringLiteral("：无法备份工作簿“%1”").arg(file.filePath());
    QDir folder = file.dir();
    if (!file.exists())
        throw SpreadsheetError(failed + QStringLiteral("，文件不存在。"));
    if (!folder.mkpath(BackupFolder) || !folder.cd(BackupFolder))
        throw SpreadsheetError(failed + QStringLiteral("，不能建立文件夹“%1”。").arg(folder.filePath(BackupFolder)));
    const QString stem = file.completeBaseName() + u'-' + when.toString(StampFormat);
    const QString suffix = suffixOf(file);
    QString copy = folder.filePath(stem + suffix);
    for (int i = 2; QFileInfo::exists(copy); ++i)
        copy = folder.filePath(QStringLiteral("%1-%2%3").arg(stem).arg(i).arg(suffix));
    // A copy cut short (disk full) is no backup: it goes, and the command is refused.
    if (!QFile::copy(file.filePath(), copy) || QFileInfo(copy).size() != file.size()) {
        QFile::remove(copy);
        throw SpreadsheetError(failed + QStringLiteral("，不能写入“%1”。").arg(copy));
    }
    const QStringList copies = workbookBackups(path);
    for (qsizetype i = 0; i + KeptBackups < copies.size(); ++i)
        QFile::remove(copies[i]);
    return copy;
}

QString Prepare_Destructive_Command(const Workbook &wb, const QString &refusal)
{
    if (wb.readOnly())
        throw SpreadsheetError(refusal + QStringLiteral("：工作簿“%1”以只读方式打开，修改不能保存。")
                                             .arg(wb.path()));
    return Back_Up_Workbook_File(wb.path(), refusal);
}

}  // namespace quorvane
