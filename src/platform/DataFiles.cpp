/*
 * Picks the installed copy beside the executable first, then the source folder set at build time,
 * else names the installed location.
 */
#include "DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef QUORVANE_SOURCE_DATA_DIR
// Empty when the build defines none, which turns the source-tree fallback off.
#define QUORVANE_SOURCE_DATA_DIR ""
#endif

namespace quorvane::platform {

QString installedDataDir()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quorvane"));
}

QString dataFilePath(const QString &name)
{
    const QString installed = installedDataDir() + QLatin1Char('/') + name;
    if (QFileInfo::exists(installed))
        return installed;
    const QString source = QStringLiteral(QUORVANE_SOURCE_DATA_DIR) + QLatin1Char('/') + name;
    if (!QStringLiteral(QUORVANE_SOURCE_DATA_DIR).isEmpty() && QFileInfo::exists(source))
        return source;
    return installed;
}

}  // namespace quorvane::platform
