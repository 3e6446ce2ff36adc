/*
 * Builds the program's fixed paths from the user's generic data location: the data folder, its
 * "system32/" subfolder, the workbook file below that, and Calc's profile folder.
 */
#include "WindowsDir.h"

#include <QStandardPaths>

namespace quorvane {

QString Get_Windows_Dir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorvane") +
           QStringLiteral("/");
}

QString systemDirOf(const QString &windowsDir) { return windowsDir + QStringLiteral("system32/"); }

QString workbookPathOf(const QString &systemDir) { return systemDir + QStringLiteral("kv63/Quorvanekv6.3.xls"); }

// Unlike the other paths, this one has no trailing slash.
QString calcProfileDir() { return Get_Windows_Dir() + QStringLiteral("calc-profile"); }

}  // namespace quorvane
