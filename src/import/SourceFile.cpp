// The school's file, read through Calc itself: Calc knows .xls, .xlsx and
// .ods far better than we could, and its text import reads a CSV once it is
// told the encoding and the separator, which we find out first.

#include "SourceFile.h"

#include "UnoSession.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

namespace quorvane::import {

namespace {

using css::beans::PropertyValue;

constexpr int MaxRows = 20000;    // a grade is about a thousand students
constexpr int MaxColumns = 256;
constexpr int TextImportColumns = 256;
constexpr qint64 MaxFileBytes = 64ll * 1024 * 1024;

PropertyValue property(const char *name, const uno::Any &value)
{
    PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// Calc's text import: the separator, '"' as quote, the encoding, from line 1,
// every column formatted as text (a number stays as written, "0301" keeps its
// zero and "=…" is never a formula), Chinese locale, quoted fields as text,
// no special-number detection, formulas not evaluated.
rtl::OUString textImportOptions(QChar separator, const QString &encoding)
{
    QStringList formats;
    for (int c = 1; c <= TextImportColumns; ++c)
        formats << QStringLiteral("%1/2").arg(c);
    const int charset = encoding == QLatin1String("GB18030") ? 85 : 76;  // rtl text encodings
    return toOU(QStringLiteral("%1,34,%2,1,%3,2052,true,false,false,false,false,false,false")
                    .arg(int(separator.unicode()))
                    .arg(charset)
                    .arg(formats.join(u'/')));
}

void closeDocument(const uno::Reference<css::lang::XComponent> &component)
{
    if (!component.is())
        return;
    try {
        uno::Reference<css::util::XCloseable> closeable(component, uno::UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
        else
            component->dispose();
    } catch (const uno::Exception &) {
        // already gone: nothing of ours stays open
    }
}

QList<QStringList> readFirstSheet(const uno::Reference<css::sheet::XSpreadsheetDocument> &document,
                                  const QString &what)
{
    uno::Reference<css::container::XIndexAccess> sheets(document->getSheets(), uno::UNO_QUERY_THROW);
    if (sheets->getCount() < 1)
        return {};
    uno::Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(0), uno::UNO_QUERY_THROW);
    auto cursor = sheet->createCursor();
    uno::Reference<css::sheet::XUsedAreaCursor> used(cursor, uno::UNO_QUERY_THROW);
    used->gotoEndOfUsedArea(false);
    uno::Reference<css::sheet::XCellRangeAddressable> addressable(cursor, uno::UNO_QUERY_THROW);
    const auto end = addressable->getRangeAddress();
    if (end.EndRow >= MaxRows || end.EndColumn >= MaxColumns)
        throw SpreadsheetError(what + QStringLiteral("：第一个工作表的数据区太大（超过 %1 行或 %2 列），"
                                                     "不像一份名单或成绩表。")
                                          .arg(MaxRows)
                                          .arg(MaxColumns));
    uno::Reference<css::sheet::XCellRangeData> data(
        sheet->getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow), uno::UNO_QUERY_THROW);
    const auto array = data->getDataArray();
    QList<QStringList> rows;
    rows.reserve(array.getLength());
    for (const auto &line : array) {
        QStringList row;
        row.reserve(line.getLength());
        for (const uno::Any &cell : line) {
            double number;
            rtl::OUString text;
            if (cell >>= number)
                row << cellText(number);
            else if (cell >>= text)
                row << toQ(text);
            else
                row << QString();
        }
        rows << row;
    }
    // Trailing rows without any content (formatted but empty) are not data.
    while (!rows.isEmpty() && std::all_of(rows.last().begin(), rows.last().end(),
                                          [](const QString &c) { return c.trimmed().isEmpty(); }))
        rows.removeLast();
    return rows;
}

}  // namespace

bool isTextFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("csv") || suffix == QLatin1String("txt");
}

QString detectTextEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(bytes).operator QString();
    return utf8.hasError() ? QStringLiteral("GB18030") : QStringLiteral("UTF-8");
}

QChar detectSeparator(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines << line;
        if (lines.size() == 20)
            break;
    }
    // The best separator splits most lines into the same number (≥ 2) of
    // fields; ties go to tab, then comma (a Chinese name never holds either).
    QChar best = u',';
    int bestScore = 0;
    for (QChar candidate : {QChar(u'\t'), QChar(u','), QChar(u';')}) {
        QMap<int, int> lineCounts;  // fields per line → lines
        for (const QString &line : lines)
            ++lineCounts[int(line.count(candidate)) + 1];
        int score = 0;
        for (auto it = lineCounts.begin(); it != lineCounts.end(); ++it)
            if (it.key() >= 2)
                score = std::max(score, it.value());
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

QString plainText(const QString &cell)
{
    QString out;
    out.reserve(cell.size());
    for (QChar c : cell) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)  // full-width ASCII forms
            out += QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000 || u == 0xFEFF || u == 0x00A0)
            out += u == 0xFEFF ? QString() : QStringLiteral(" ");
        else
            out += c;
    }
    return out.trimmed();
}

SourceTable Read_Source_File(Application &app, const QString &path)
{
    const QFileInfo info(path);
    const QString what = QStringLiteral("无法读取文件“%1”").arg(info.fileName());
    if (!info.exists() || !info.isFile())
        throw SpreadsheetError(what + QStringLiteral("：文件不存在。"));
    if (!info.isReadable())
        throw SpreadsheetError(what + QStringLiteral("：没有读取权限。"));
    if (info.size() == 0)
        throw SpreadsheetError(what + QStringLiteral("：文件是空的。"));
    if (info.size() > MaxFileBytes)
        throw SpreadsheetError(what + QStringLiteral("：文件太大，不像一份名单或成绩表。"));

    SourceTable table;
    table.path = info.absoluteFilePath();
    QList<PropertyValue> args = {
        property("Hidden", uno::Any(true)),
        property("ReadOnly", uno::Any(true)),                    // no lock file beside the school's file
        property("MacroExecutionMode", uno::Any(sal_Int16(0))),  // never run macros
        property("UpdateDocMode", uno::Any(sal_Int16(0))),       // never update external links
    };
    if (isTextFile(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw SpreadsheetError(what + QStringLiteral("：%1。").arg(file.errorString()));
        const QByteArray bytes = file.read(MaxFileBytes);
        table.encoding = detectTextEncoding(bytes);
        auto decoder = QStringDecoder(table.encoding == QLatin1String("UTF-8") ? "UTF-8" : "GB18030");
        table.separator = detectSeparator(decoder.decode(bytes.left(64 * 1024)));
        args << property("FilterName", uno::Any(rtl::OUString("Text - txt - csv (StarCalc)")))
             << property("FilterOptions", uno::Any(textImportOptions(table.separator, table.encoding)));
    }

    const auto session = app.uno();
    uno::Reference<css::lang::XComponent> component;
    try {
        unoCall(what, [&] {
            uno::Reference<css::frame::XComponentLoader> loader(session->desktop, uno::UNO_QUERY_THROW);
            const auto url = toOU(QString::fromUtf8(QUrl::fromLocalFile(table.path).toEncoded()));
            component = loader->loadComponentFromURL(
                url, "_blank", 0, uno::Sequence<PropertyValue>(args.data(), sal_Int32(args.size())));
        });
    } catch (const SpreadsheetError &) {
        if (!session->running())
            throw;
        // Without anyone to ask, Calc refuses a file with an open password
        // the same way as a damaged one.
        throw SpreadsheetError(what + QStringLiteral("：文件已损坏、设有打开密码，或不是电子表格。"));
    }
    uno::Reference<css::sheet::XSpreadsheetDocument> document(component, uno::UNO_QUERY);
    if (!document.is()) {
        closeDocument(component);
        throw SpreadsheetError(what + (component.is() ? QStringLiteral("：它不是电子表格。")
                                                      : QStringLiteral("：文件已损坏、设有打开密码，或不是电子表格。")));
    }
    try {
        table.rows = unoCall(what, [&] { return readFirstSheet(document, what); });
    } catch (...) {
        closeDocument(component);
        throw;
    }
    closeDocument(component);
    if (table.rows.isEmpty())
        throw SpreadsheetError(what + QStringLiteral("：第一个工作表是空的。"));
    return table;
}

}  // namespace quorvane::import
