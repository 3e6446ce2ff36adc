/*
 * Writes settings into a Calc profile's registrymodifications.xcu by splicing registry item text
 * in front of the file's closing tag. When the profile has no such file yet, the text goes into a
 * minimal empty registry instead. Each public setter hands addRegistryItems a marker and its
 * items; if the marker is already in the file, nothing is written, so repeated calls add the items
 * once. The file is written through QSaveFile and replaced whole on commit.
 */
#include "CalcProfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace quorvane {

namespace {

// Holds only the root element, so the insertion below still finds a closing tag in a profile that
// had no file.
const QByteArray EmptyRegistry =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n</oor:items>\n";

}  // namespace

bool addRegistryItems(const QString &profileDir, const QByteArray &marker, const QString &items)
{
    const QString path = profileDir + QStringLiteral("/user/registrymodifications.xcu");
    QByteArray text = EmptyRegistry;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        text = existing.readAll();
        existing.close();
    }
    // Already there: Calc keeps the items when it rewrites the file.
    if (text.contains(marker))
        return true;
    // The last closing tag is used, so the items land at the end of the root element.
    const int end = text.lastIndexOf("</oor:items>");
    if (end < 0)
        return false;  // not a registry file we understand: leave it alone
    text.insert(end, items.toUtf8());
    // The user directory may not exist in a fresh profile. A failure here is not checked; the open
    // below then fails and returns false.
    QDir().mkpath(profileDir + QStringLiteral("/user"));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(text);
    return out.commit();
}

bool turnOffRecentDocumentThumbnails(const QString &profileDir)
{
    return addRegistryItems(profileDir, "<prop oor:name=\"RecentDocsThumbnail\"",
                            QStringLiteral("<item oor:path=\"/org.openoffice.Office.Common/History\">"
                                           "<prop oor:name=\"RecentDocsThumbnail\" oor:op=\"fuse\">"
                                           "<value>false</value></prop></item>\n"));
}

bool useChineseAsDefaultLanguage(const QString &profileDir)
{
    return addRegistryItems(profileDir, "<prop oor:name=\"DefaultLocale\"",
                            QStringLiteral("<item oor:path=\"/org.openoffice.Office.Linguistic/General\">"
                                           "<prop oor:name=\"DefaultLocale\" oor:op=\"fuse\">"
                                           "<value>zh-CN</value></prop></item>\n"));
}

}  // namespace quorvane
