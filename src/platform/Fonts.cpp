/*
 * Maps the Song face name the windows ask for, and its Latin name, onto the CJK faces this system
 * has, in order of preference; songFont then asks for that name at a given size.
 */
#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace quorvane::platform {

void installFontSubstitutions()
{
    // Song (Ming) faces first, then any CJK face, so Chinese always renders.
    const QStringList faces = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
                               QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")};
    QStringList installed;
    const QStringList families = QFontDatabase::families();
    for (const QString &face : faces)
        if (families.contains(face))
            installed << face;
    // With none found the whole list is used, so the substitution list is never empty.
    if (installed.isEmpty())
        installed = faces;
    QFont::insertSubstitutions(SongFontName, installed);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), installed);
}

QFont songFont(double pointSize)
{
    QFont font(SongFontName);
    font.setPointSizeF(pointSize);
    return font;
}

}  // namespace quorvane::platform
