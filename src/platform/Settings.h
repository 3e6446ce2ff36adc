#pragma once
// The program's own settings: the two passwords. They live in the user's
// config folder ($XDG_CONFIG_HOME/Quorvane/Quorvane.conf), in a file only the
// user may read, section [Passwords]. A value is read exactly as it stands
// after the "=", to the end of its line (blanks, commas and quotes
// included); a value the program writes in double quotes (one that could
// not stand as it is) is read without them. A missing or empty value means
// the default. Reading never writes the file; every write is checked and
// says why it failed, in words for the teacher (a file marked read-only is
// not written).

#include <QString>

namespace quorvane::platform {

inline const QString DefaultWorksheetPassword = QStringLiteral("507wqhtvz2864193");
inline const QString DefaultUnlockPassword = QStringLiteral("mq7.1");

QString settingsFilePath();
QString worksheetPassword();  // protects "写评语"
QString unlockPassword();     // ends the screen saver
bool unlockPasswordIsDefault();
// Store a password in the file; why not (a password refused by
// passwordProblem, a file that could not be written), or empty when it is
// stored. A refused or failed write leaves the file as it was.
QString setWorksheetPassword(const QString &password);
QString setUnlockPassword(const QString &password);

// The template of the parent messages ("成绩条与家长通知…"), section
// [Messages]; empty when none is kept. Line breaks are kept as "\n" (and a
// backslash as "\\") so the value stays on one line.
QString parentMessageTemplate();
QString setParentMessageTemplate(const QString &text);  // why it could not be kept, or empty

// Writes any missing password key with its default, so the file shows the
// teacher both keys from the first start on; why it could not, or empty.
QString writeMissingPasswords();

// Why `password` cannot be a password here (empty, a line break or another
// control character), or empty when it can.
QString passwordProblem(const QString &password);

// How a value is written after the "=", and read back.
QString encodeSettingValue(const QString &value);
QString decodeSettingValue(const QString &raw);

}  // namespace quorvane::platform
