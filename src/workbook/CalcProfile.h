#pragma once
// Settings the program keeps in its own Calc user profile. Calc reads them
// when it starts, so they are written into the profile's
// registrymodifications.xcu before our soffice runs, for new profiles and
// for ones earlier versions made alike.

#include <QByteArray>
#include <QString>

namespace quorvane {

// Inserts `items` (registry <item> elements) into the profile in
// `profileDir` unless its file already contains `marker`; every other
// setting stays as it is. False when the file cannot be read or written,
// or is not a registry file.
bool addRegistryItems(const QString &profileDir, const QByteArray &marker, const QString &items);

// Calc keeps a thumbnail of every saved workbook for its Start Center, and a
// visible Calc draws it on every save: 0.1–0.4 s of each saving command on
// a full workbook. Our profile keeps the workbook in the recent list with
// Calc's generic icon instead.
bool turnOffRecentDocumentThumbnails(const QString &profileDir);

// A workbook's default language is Chinese (中文 (中国)): an .xls carries
// none of its own, so Calc takes the profile's, and its status bar, spelling
// and number formats then match the teacher's.
bool useChineseAsDefaultLanguage(const QString &profileDir);

}  // namespace quorvane
