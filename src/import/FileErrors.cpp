// The causes a file operation reports, put in the teacher's words.

#include "FileErrors.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

namespace quorvane::import {

namespace {

QString withDetail(const QString &cause, const QFileDevice &file)
{
    const QString detail = file.errorString();
    return detail.isEmpty() ? cause : QStringLiteral("%1（%2）").arg(cause, detail);
}

}  // namespace

QString fileReadProblem(const QFileDevice &file)
{
    const QFileInfo info(file.fileName());
    QString cause;
    if (!info.exists())
        cause = QStringLiteral("文件不存在");
    else if (info.isDir())
        cause = QStringLiteral("这是一个文件夹，不是文件");
    else if (!info.isReadable() || file.error() == QFileDevice::PermissionsError)
        cause = QStringLiteral("没有读取这个文件的权限");
    else
        cause = QStringLiteral("文件读不出来，可能已损坏，或在移动硬盘、网络上而连接已断开");
    return withDetail(cause, file);
}

QString fileWriteProblem(const QFileDevice &file)
{
    const QFileInfo info(file.fileName());
    const QFileInfo folder(info.absolutePath());
    QString cause;
    if (!folder.exists())
        cause = QStringLiteral("文件夹不存在");
    else if (info.isDir())
        cause = QStringLiteral("这是一个文件夹，不是文件");
    else if ((info.exists() && !info.isWritable()) || (!info.exists() && !folder.isWritable()) ||
             file.error() == QFileDevice::PermissionsError)
        cause = QStringLiteral("没有写入权限");
    else if (file.error() == QFileDevice::WriteError || file.error() == QFileDevice::ResourceError)
        cause = QStringLiteral("写入失败，磁盘可能已满");
    else
        cause = QStringLiteral("文件打不开，可能正被别的程序占用");
    return withDetail(cause, file);
}

}  // namespace quorvane::import
