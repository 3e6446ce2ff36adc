#pragma once
// Files as the school hands them over, written by the tests themselves:
// spreadsheets saved through Calc, text files in the encodings schools use.

#include "Layout.h"
#include "SofficeFixture.h"
#include "UnoSession.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>

#include <QFile>
#include <QStringEncoder>
#include <QUrl>

namespace quorvane::test {

// A workbook whose first sheet holds `rows` from A1, stored at `path` with
// Calc's `filter` ("Calc MS Excel 2007 XML", "calc8" …), with an open
// password when one is given.
inline void writeSpreadsheet(const QString &path, const CellTable &rows, const QString &filter,
                             const QString &password = {})
{
    Workbook book = SofficeEnvironment::app().newWorkbook();
    int columns = 0;
    for (const CellRow &r : rows)
        columns = std::max(columns, int(r.size()));
    CellTable square = rows;
    for (CellRow &r : square)
        while (r.size() < columns)
            r << QVariant();
    // Texts stay texts ("0105" and an 18-digit 考号 as a register holds them),
    // numbers stay numbers.
    uno::Sequence<uno::Sequence<uno::Any>> data(square.size());
    for (int r = 0; r < square.size(); ++r) {
        data.getArray()[r].realloc(columns);
        for (int c = 0; c < columns; ++c) {
            const QVariant &v = square[r][c];
            data.getArray()[r].getArray()[c] = v.typeId() == QMetaType::QString ? uno::Any(toOU(v.toString()))
                                               : v.isValid()                     ? uno::Any(v.toDouble())
                                                                                 : uno::Any(rtl::OUString());
        }
    }
    const Range range = book.sheets(1).range(QStringLiteral("A1:%1%2").arg(columnLetters(columns)).arg(rows.size()));
    uno::Reference<css::sheet::XCellRangeData>(range.impl()->range, uno::UNO_QUERY_THROW)->setDataArray(data);
    std::vector<css::beans::PropertyValue> args(1);
    args[0].Name = "FilterName";
    args[0].Value <<= toOU(filter);
    if (!password.isEmpty()) {
        args.emplace_back();
        args.back().Name = "Password";
        args.back().Value <<= toOU(password);
    }
    uno::Reference<css::frame::XStorable> storable(book.impl()->model, uno::UNO_QUERY_THROW);
    storable->storeToURL(toOU(QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())),
                         uno::Sequence<css::beans::PropertyValue>(args.data(), sal_Int32(args.size())));
    book.close();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw SpreadsheetError(QStringLiteral("cannot write ") + path);
}

// The start of a PNG picture and some of its pixel bytes: what a teacher
// sends when a screenshot is renamed to .csv.
inline QByteArray pictureBytes()
{
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1f\xf3\xff"
                   "a",
                   33);
    for (int i = 0; i < 200; ++i)
        png += char(i * 37 % 256);
    return png;
}

inline QByteArray gb18030(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

}  // namespace quorvane::test
