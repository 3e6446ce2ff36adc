#include "ClassCount.h"

#include "Layout.h"

#include <cmath>

namespace quorvane {

using namespace layout;

std::optional<int> wholeClassCount(const QVariant &cellValue)
{
    if (!cellValue.isValid())
        return std::nullopt;
    if (cellValue.typeId() == QMetaType::QString)
        return wholeClassCount(cellValue.toString());
    bool ok = false;
    const double n = cellValue.toDouble(&ok);
    // The upper bound is far beyond any workbook's sheet limit; it only keeps
    // the conversion to int sound.
    if (!ok || n < 1 || n > 100000 || n != std::floor(n))
        return std::nullopt;
    return int(n);
}

std::optional<int> wholeClassCount(const QString &typed)
{
    const QVariant stored = typedValue(typed);
    if (stored.typeId() != QMetaType::Double)
        return std::nullopt;
    return wholeClassCount(stored);
}

QString classCountRefusal(const QString &typed)
{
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
            stored.isValid() ? QStringLiteral("“%1”").arg(stored.toString()) : QStringLiteral("（空）");
        throw SpreadsheetError(QStringLiteral("“%1”%2 中的班级数目%3不是正整数，%4。\n\n请先用“设置”填写班级数目。")
                                   .arg(MainSheet, ClassCountCell.toUpper(), shown, consequence));
    }
    return *count;
}

}  // namespace quorvane
