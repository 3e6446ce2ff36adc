/*
 * Reads a class count, typed or stored in a cell, as a whole number from 1 to MaxClasses, and
 * words the refusals when it is not one. Typed text is first made plain (full-width digits, point
 * and space become ASCII, then trimmed) and handed to typedValue; only a double result counts, and
 * countFrom then checks that it is whole and in range. A cell's text goes down the same path, and
 * its numbers go straight to countFrom. storedClassCount applies this to h24 and throws when it
 * fails.
 */
#include "ClassCount.h"

#include "WelcomeWindow.h"
#include "Layout.h"

#include <cmath>

namespace quorvane {

using namespace layout;

namespace {

// Full-width digits and point as plain ones, blanks of either width trimmed.
QString plainNumberText(const QString &typed)
{
    QString text;
    text.reserve(typed.size());
    for (QChar c : typed) {
        const char16_t u = c.unicode();
        // Each full-width digit maps by its offset from '０': '３' minus '０' is 3, so '0' + 3 gives
        // '3'. One character out for each in keeps the reserve exact.
        if (u >= u'０' && u <= u'９')
            text += QChar(u'0' + (u - u'０'));
        else if (u == u'．')
            text += u'.';
        else if (u == u'\u3000')
            text += u' ';
        else
            text += c;
    }
    return text.trimmed();
}

std::optional<int> countFrom(double n)
{
    // Rejects NaN and infinity, fractions (2.5 floors to 2, which differs), anything below 1 and
    // anything above MaxClasses.
    if (!std::isfinite(n) || n != std::floor(n) || n < 1 || n > MaxClasses)
        return std::nullopt;
    return int(n);
}

QString contactAddress()
{
    QString address = WelcomeWindow::emailAddress();
    // Strips the 7-character "mailto:" prefix, so the message shows a bare address.
    if (address.startsWith(QStringLiteral("mailto:")))
        address.remove(0, 7);
    return address;
}

}  // namespace

std::optional<double> typedClassCount(const QString &typed)
{
    const QVariant stored = typedValue(plainNumberText(typed));
    // Any result of typedValue other than a double, such as text, counts as no number.
    if (stored.typeId() != QMetaType::Double)
        return std::nullopt;
    return stored.toDouble();
}

std::optional<int> wholeClassCount(const QString &typed)
{
    const auto n = typedClassCount(typed);
    return n ? countFrom(*n) : std::nullopt;
}

std::optional<int> wholeClassCount(const QVariant &cellValue)
{
    if (!cellValue.isValid())
        return std::nullopt;
    // Text in the cell is read as if it had been typed, so "１２" stored as text counts as 12.
    if (cellValue.typeId() == QMetaType::QString)
        return wholeClassCount(cellValue.toString());
    bool ok = false;
    const double n = cellValue.toDouble(&ok);
    return ok ? countFrom(n) : std::nullopt;
}

QString tooManyClassesMessage()
{
    return QStringLiteral("对不起!目前本软件还不支持15个以上班级，请与作者联系：") + contactAddress() +
           QStringLiteral("!");
}

std::optional<QString> classCountRefusal(const QString &typed)
{
    const auto n = typedClassCount(typed);
    // "16" falls through to the too-many message. "五", "2.5", "0" and "-3" get the general
    // message.
    if (n && countFrom(*n))
        return std::nullopt;
    if (n && *n > MaxClasses)
        return tooManyClassesMessage();
    // A blank entry shows as （空） rather than as empty quotes.
    const QString shown = typed.trimmed().isEmpty() ? QStringLiteral("（空）") : QStringLiteral("“%1”").arg(typed);
    return QStringLiteral("班级数目%1不是正整数，没有做任何设置。\n\n请在“班级数目(<=15)”中填写 1 到 15 之间的整数。")
        .arg(shown);
}

int storedClassCount(const Workbook &wb, const QString &consequence)
{
    const QVariant stored = wb.sheets(MainSheet).range(ClassCountCell).value2();
    const auto count = wholeClassCount(stored);
    if (!count) {
        const QString shown =
            stored.isValid() ? QStringLiteral("“%1”").arg(cellText(stored)) : QStringLiteral("（空）");
        throw SpreadsheetError(QStringLiteral("“%1”%2 中的班级数目%3不是 1 到 %4 之间的整数，%5。\n\n请先用“设置”填写班级数目。")
                                   .arg(MainSheet, ClassCountCell.toUpper(), shown)
                                   .arg(MaxClasses)
                                   .arg(consequence));
    }
    return *count;
}

}  // namespace quorvane
