#include "CalcFonts.h"

#include "CalcProfile.h"

namespace quorvane {

namespace {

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

}  // namespace

bool addSongFaceReplacement(const QString &profileDir)
{
    return addRegistryItems(profileDir, "<node oor:name=\"QuorvaneSong0\"", replacementItems());
}

}  // namespace quorvane
