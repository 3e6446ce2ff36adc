#include "CalcFonts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace quorvane {

namespace {

QString registryFile(const QString &profileDir)
{
    return profileDir + QStringLiteral("/user/registrymodifications.xcu");
}

// Calc's font replacement table: the table switched on, and one pair per
// name. "Always" applies it even where a face of that name turns up later,
// so screen and print look the same on every machine.
QString replacementItems()
{
    const QString path = QStringLiteral("/org.openoffice.Office.Common/Font/Substitution");
    auto prop = [](const QString &name, const QString &value) {
        return QStringLiteral("<prop oor:name=\"%1\" oor:op=\"fuse\"><value>%2</value></prop>").arg(name, value);
    };
    QString items = QStringLiteral("<item oor:path=\"%1\">%2</item>\n").arg(path, prop(QStringLiteral("Replacement"), QStringLiteral("true")));
    int n = 0;
    for (const QString &face : {SongFaceName, SongFaceLatinName}) {
        items += QStringLiteral("<item oor:path=\"%1/FontPairs\"><node oor:name=\"QuorvaneSong%2\" oor:op=\"replace\">%3%4%5%6</node></item>\n")
                     .arg(path)
                     .arg(n++)
                     .arg(prop(QStringLiteral("Always"), QStringLiteral("true")),
                          prop(QStringLiteral("OnScreenOnly"), QStringLiteral("false")),
                          prop(QStringLiteral("ReplaceFont"), face),
                          prop(QStringLiteral("SubstituteFont"), InstalledSongFace));
    }
    return items;
}

const QByteArray EmptyRegistry =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n</oor:items>\n";

}  // namespace

bool addSongFaceReplacement(const QString &profileDir)
{
    const QString path = registryFile(profileDir);
    QByteArray text = EmptyRegistry;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        text = existing.readAll();
        existing.close();
    }
    // Already there: Calc keeps the pairs when it rewrites the file.
    if (text.contains("<node oor:name=\"QuorvaneSong0\""))
        return true;
    const int end = text.lastIndexOf("</oor:items>");
    if (end < 0)
        return false;  // not a registry file we understand: leave it alone
    text.insert(end, replacementItems().toUtf8());
    QDir().mkpath(profileDir + QStringLiteral("/user"));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(text);
    return out.commit();
}

}  // namespace quorvane
