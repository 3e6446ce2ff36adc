/*
 * Turns typed text into one file or folder name character by character, then trims dots and blanks
 * at both ends around the length cut.
 */
#include "FileNames.h"

namespace quorvane::platform {

QString safeFileName(const QString &text, const QString &fallback, int maxLength)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    for (const QChar c : text.simplified()) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        safe += forbidden.contains(c) ? QChar(u'_') : c;
    }
    while (safe.startsWith(u'.') || safe.startsWith(u' '))
        safe.remove(0, 1);
    safe.truncate(maxLength);
    // Trimmed again after the cut, which can leave a dot at the end: "a.b" cut to 2 becomes "a".
    while (safe.endsWith(u'.') || safe.endsWith(u' '))
        safe.chop(1);
    return safe.isEmpty() ? fallback : safe;
}

}  // namespace quorvane::platform
