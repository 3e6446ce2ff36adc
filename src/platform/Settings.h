#pragma once
// The program's own settings: the two passwords. They live in the user's
// config folder ($XDG_CONFIG_HOME/Quorvane/Quorvane.conf), in a file only the
// user may read, and start from their default values.

#include <QString>

namespace quorvane::platform {

inline const QString DefaultWorksheetPassword = QStringLiteral("507wqhtvz2864193");
inline const QString DefaultUnlockPassword = QStringLiteral("mq7.1");

QString settingsFilePath();
QString worksheetPassword();  // protects "写评语"
QString unlockPassword();     // ends the screen saver
void setWorksheetPassword(const QString &password);
void setUnlockPassword(const QString &password);

}  // namespace quorvane::platform
