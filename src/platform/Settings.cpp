#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace quorvane::platform {

namespace {

const QString WorksheetKey = QStringLiteral("Passwords/WorksheetPassword");
const QString UnlockKey = QStringLiteral("Passwords/UnlockPassword");

// The file is made readable by the user only before anything is written to it.
QString privateFile()
{
    const QString path = settingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Writes the default the first time, so the teacher finds the key to change.
QString value(const QString &key, const QString &defaultValue)
{
    const QString path = privateFile();
    QSettings settings(path, QSettings::IniFormat);
    if (!settings.contains(key)) {
        settings.setValue(key, defaultValue);
        settings.sync();
    }
    return settings.value(key, defaultValue).toString();
}

void store(const QString &key, const QString &v)
{
    QSettings settings(privateFile(), QSettings::IniFormat);
    settings.setValue(key, v);
    settings.sync();
}

}  // namespace

QString settingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quorvane/Quorvane.conf");
}

QString worksheetPassword() { return value(WorksheetKey, DefaultWorksheetPassword); }
QString unlockPassword() { return value(UnlockKey, DefaultUnlockPassword); }
void setWorksheetPassword(const QString &password) { store(WorksheetKey, password); }
void setUnlockPassword(const QString &password) { store(UnlockKey, password); }

}  // namespace quorvane::platform
