#include "Backup.h"

#include "FailureCause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

namespace quorvane {

namespace {

const QString BackupFolder = QStringLiteral("backups");
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");
// The copies in the order the program made them, one file name a line. The
// stamp in a name is the clock's word only: a clock set back would make a new
// copy look oldest.
const QString OrderFile = QStringLiteral(".order");

constexpr auto OwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto OwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QString suffixOf(const QFileInfo &file) { return file.suffix().isEmpty() ? QString() : u'.' + file.suffix(); }

// Copies are named <stem>-<stamp>[-<n>]<suffix>; two in the same second get
// n = 2, 3 …; anything else in the folder is not ours and is left alone.
QRegularExpression backupName(const QFileInfo &file)
{
    return QRegularExpression(QStringLiteral("^%1-(\\d{8}-\\d{6})(?:-(\\d+))?%2$")
                                  .arg(QRegularExpression::escape(file.completeBaseName()),
                                       QRegularExpression::escape(suffixOf(file))));
}

QStringList recordedOrder(const QDir &folder)
{
    QFile file(folder.filePath(OrderFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void recordOrder(const QDir &folder, const QStringList &names)
{
    QSaveFile file(folder.filePath(OrderFile));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(OwnerOnlyFile);
    file.write(names.join(u'\n').toUtf8() + '\n');
    file.commit();
}

// File names of the workbook's copies, oldest first: copies the order file
// does not know (made before it existed) by their stamps, then the recorded
// ones in the order they were made.
QStringList copiesInOrder(const QString &path)
{
    const QFileInfo file(path);
    const QDir folder(file.dir().filePath(BackupFolder));
    const QRegularExpression pattern = backupName(file);
    QStringList present;
    for (const QString &name : folder.entryList(QDir::Files))
        if (pattern.match(name).hasMatch())
            present << name;
    QStringList recorded;
    for (const QString &name : recordedOrder(folder))
        if (present.contains(name) && !recorded.contains(name))
            recorded << name;
    struct Unrecorded {
        QString stamp;
        int n;
        QString name;
    };
    std::vector<Unrecorded> older;
    for (const QString &name : present) {
        if (recorded.contains(name))
            continue;
        const auto m = pattern.match(name);
        older.push_back({m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(), name});
    }
    std::sort(older.begin(), older.end(), [](const Unrecorded &a, const Unrecorded &b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.n < b.n;
    });
    QStringList names;
    for (const Unrecorded &c : older)
        names << c.name;
    return names + recorded;
}

// The file's bytes into a new file readable by its owner only. Empty when
// it is written whole; otherwise why not, in words (and no file is left).
QString copyPrivately(const QString &from, const QString &to)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly))
        return platform::fileCause(source);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return platform::fileCause(target);
    target.setPermissions(OwnerOnlyFile);
    QString cause;
    while (cause.isEmpty() && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty())
            cause = platform::fileCause(source);
        else if (target.write(chunk) != chunk.size())
            cause = platform::fileCause(target);
    }
    if (cause.isEmpty() && !target.flush())
        cause = platform::fileCause(target);
    if (cause.isEmpty() && target.size() != source.size())
        cause = QStringLiteral("复制的文件不完整");
    target.close();
    if (!cause.isEmpty())
        QFile::remove(to);
    return cause;
}

}  // namespace

QStringList workbookBackups(const QString &path)
{
    const QDir folder(QFileInfo(path).dir().filePath(BackupFolder));
    QStringList paths;
    for (const QString &name : copiesInOrder(path))
        paths << folder.filePath(name);
    return paths;
}

QString Back_Up_Workbook_File(const QString &path, const QString &refusal, const QDateTime &when)
{
    const QFileInfo file(path);
    const QString failed = refusal + QStringLiteral("：无法备份工作簿“%1”").arg(file.filePath());
    QDir folder = file.dir();
    if (!file.exists())
        throw SpreadsheetError(failed + QStringLiteral("，文件不存在。"));
    const bool existed = QFileInfo(folder.filePath(BackupFolder)).isDir();
    if (!folder.mkpath(BackupFolder) || !folder.cd(BackupFolder)) {
        const QFileInfo inTheWay(folder.filePath(BackupFolder));
        const int error = errno;
        throw SpreadsheetError(failed + QStringLiteral("，不能建立文件夹“%1”：%2。")
                                            .arg(inTheWay.filePath(),
                                                 inTheWay.exists() && !inTheWay.isDir()
                                                     ? QStringLiteral("那里已有一个同名的文件")
                                                     : platform::systemCause(error)));
    }
    if (!existed)
        QFile::setPermissions(folder.path(), OwnerOnlyFolder);
    const QString stem = file.completeBaseName() + u'-' + when.toString(StampFormat);
    const QString suffix = suffixOf(file);
    QString copy = folder.filePath(stem + suffix);
    for (int i = 2; QFileInfo::exists(copy); ++i)
        copy = folder.filePath(QStringLiteral("%1-%2%3").arg(stem).arg(i).arg(suffix));
    // A copy cut short (disk full) is no backup: it goes, and the command is refused.
    if (const QString cause = copyPrivately(file.filePath(), copy); !cause.isEmpty())
        throw SpreadsheetError(failed + QStringLiteral("，不能写入“%1”：%2。").arg(copy, cause));

    // The new copy is the newest whatever the clock says; the oldest beyond
    // the newest ten go.
    QStringList names = copiesInOrder(path);
    const QString made = QFileInfo(copy).fileName();
    names.removeAll(made);
    names << made;
    while (names.size() > KeptBackups)
        QFile::remove(folder.filePath(names.takeFirst()));
    recordOrder(folder, names);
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
