// A1 addresses and typed values, without a spreadsheet.

#include "Spreadsheet.h"

#include <QRegularExpression>

#include <cmath>

namespace quorvane {

namespace {

constexpr int MaxRow = 1048575;   // 0-based, Calc's last row
constexpr int MaxColumn = 16383;  // 0-based, Calc's last column

// Reads the letters as base 26 with no zero digit, upper or lower case alike: "AB" gives 1·26 + 2
// = 28, and subtracting one makes it 0-based 27. Empty letters give -1.
int columnIndex(const QString &letters)  // "A" → 0
{
    int n = 0;
    for (QChar c : letters)
        n = n * 26 + (c.toUpper().unicode() - u'A' + 1);
    return n - 1;
}

}  // namespace

// Takes a 1-based column, as a1Address passes it: 28 gives (27 % 26) → 'B', then n = 27 / 26 = 1
// gives 'A', so "AB". Zero or less gives empty text.
QString columnLetters(int column)
{
    QString letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

CellArea parseA1(const QString &address)
{
    static const QRegularExpression cell(QStringLiteral(R"(^\$?([A-Za-z]{1,3})\$?([0-9]{1,7})$)"));
    static const QRegularExpression column(QStringLiteral(R"(^\$?([A-Za-z]{1,3})$)"));
    static const QRegularExpression row(QStringLiteral(R"(^\$?([0-9]{1,7})$)"));
    const auto bad = [&] { return SpreadsheetError(QStringLiteral("单元格地址“%1”无效。").arg(address)); };

    // An empty address still splits into one empty part, which matches no pattern and throws.
    const QStringList parts = address.trimmed().split(u':');
    if (parts.isEmpty() || parts.size() > 2)
        throw bad();
    CellArea area;
    bool first = true;
    for (const QString &part : parts) {
        int r0, r1, c0, c1;
        // A whole column ("B") or a whole row ("5") is accepted only as one end of a two-part
        // range.
        if (auto m = cell.match(part); m.hasMatch()) {
            c0 = c1 = columnIndex(m.captured(1));
            r0 = r1 = m.captured(2).toInt() - 1;
        } else if (auto m = column.match(part); m.hasMatch() && parts.size() == 2) {
            c0 = c1 = columnIndex(m.captured(1));
            r0 = 0;
            r1 = MaxRow;
        } else if (auto m = row.match(part); m.hasMatch() && parts.size() == 2) {
            r0 = r1 = m.captured(1).toInt() - 1;
            c0 = 0;
            c1 = MaxColumn;
        } else {
            throw bad();
        }
        // Row "0" becomes -1 and is rejected here. So are seven-digit rows past the last row and
        // letters past "XFD", such as "ZZZ" = 18277.
        if (r0 < 0 || r1 > MaxRow || c1 > MaxColumn)
            throw bad();
        if (first) {
            area = {r0, c0, r1, c1};
            first = false;
        } else {
            // The area is the bounding box of both ends, so "B5:A1" comes back as A1:B5, and "B:3"
            // spans from row 1 of column B to the last column of row 3.
            area = {std::min(area.firstRow, r0), std::min(area.firstColumn, c0),
                    std::max(area.lastRow, r1), std::max(area.lastColumn, c1)};
        }
    }
    return area;
}

QString a1Address(const CellArea &a)
{
    const QString start = columnLetters(a.firstColumn + 1) + QString::number(a.firstRow + 1);
    if (a.firstRow == a.lastRow && a.firstColumn == a.lastColumn)
        return start;
    return start + u':' + columnLetters(a.lastColumn + 1) + QString::number(a.lastRow + 1);
}

// Text that reads as a number becomes that number, as if typed; everything
// else stays text (a leading "=" included).
QVariant typedValue(const QString &text)
{
    // The pattern requires a digit, so "1.", ".5" and "2e3" count as numbers but "1,000", "inf"
    // and "0x10" stay text. If the conversion still fails, the text is kept.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (number.match(text).hasMatch()) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (ok)
            return v;
    }
    return text;
}

QString cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double) {
        const double v = value.toDouble();
        // Whole values below 1e15 print as integers: 42.0 gives "42".
        if (v == std::floor(v) && std::abs(v) < 1e15)
            return QString::number(qint64(v));
        // A whole number of 16 to 21 digits (a long 学号 typed as a number)
        // reads as the digits the cell holds, never in e-notation.
        if (v == std::floor(v) && std::abs(v) < 1e21)
            return QString::number(v, 'f', 0);
        // Fractions keep 15 significant digits, so 0.1 + 0.2 prints "0.3". Whole values of 1e21
        // and above also fall through to here and print in e-notation.
        return QString::number(v, 'g', 15);
    }
    return value.toString();
}

}  // namespace quorvane
