// The causes a file operation reports, put in the teacher's words.

#include "FileErrors.h"

#include "FailureCause.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

namespace quorvane::import {

// Picks one cause by testing the path itself in a fixed order, so the first match wins: a missing
// path is reported as missing even if the device also holds a permission error. The error code on
// the device only settles the permission case, and it is only reached after the existence and
// folder checks.
QString fileReadProblem(const QFileDevice &file)
{
    const QFileInfo info(file.fileName());
    QString cause;
    if (!info.exists())
        cause = QStringLiteral("文件不存在");
    else if (info.isDir())
        cause = platform::systemCause(EISDIR);
    else if (!info.isReadable() || file.error() == QFileDevice::PermissionsError)
        cause = QStringLiteral("没有读取这个文件的权限");
    else
        cause = QStringLiteral("文件读不出来，可能已损坏，或在移动硬盘、网络上而连接已断开");
    // Whatever cause was picked, the device's own errorString() is passed along with it.
    return platform::withTechnicalText(cause, file.errorString());
}

QString fileWriteProblem(const QFileDevice &file)
{
    const QFileInfo info(file.fileName());
    const QFileInfo folder(info.absolutePath());
    QString cause;
    // The folder is tested first because a missing folder would also make the later writability
    // tests fail. A file that does not exist yet is judged by whether its folder is writable.
    // Write and resource errors on the device are read as a full disk, and anything else falls
    // through to the file being held by another program.
    if (!folder.exists())
        cause = QStringLiteral("文件夹不存在");
    else if (info.isDir())
        cause = platform::systemCause(EISDIR);
    else if ((info.exists() && !info.isWritable()) || (!info.exists() && !folder.isWritable()) ||
             file.error() == QFileDevice::PermissionsError)
        cause = QStringLiteral("没有写入权限");
    else if (file.error() == QFileDevice::WriteError || file.error() == QFileDevice::ResourceError)
        cause = QStringLiteral("写入失败，磁盘可能已满");
    else
        cause = QStringLiteral("文件打不开，可能正被别的程序占用");
    return platform::withTechnicalText(cause, file.errorString());
}

}  // namespace quorvane::import
