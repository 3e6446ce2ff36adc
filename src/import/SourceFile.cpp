// The school's file, read through Calc itself: Calc knows .xls, .xlsx and
// .ods far better than we could, and its text import reads a CSV once it is
// told the separator. A text file is decoded here first, in the encoding
// found or chosen, and handed to Calc as UTF-8, so the preview's warning
// about stray characters speaks of exactly the text Calc reads.

#include "SourceFile.h"

#include "FileErrors.h"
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
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <optional>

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

// Calc's text import: the separator, '"' as quote, UTF-8 (rtl encoding 76),
// from line 1, every column formatted as text (a number stays as written,
// "0301" keeps its zero and "=…" is never a formula), Chinese locale, quoted
// fields as text, no special-number detection, formulas not evaluated.
rtl::OUString textImportOptions(QChar separator)
{
    QStringList formats;
    for (int c = 1; c <= TextImportColumns; ++c)
        formats << QStringLiteral("%1/2").arg(c);
    return toOU(QStringLiteral("%1,34,76,1,%2,2052,true,false,false,false,false,false,false")
                    .arg(int(separator.unicode()))
                    .arg(formats.join(u'/')));
}

// Zero bytes at odd (little-endian) or even (big-endian) offsets in most
// pairs of the first kilobytes: UTF-16 without a byte-order mark. A binary
// file has its zeros at both.
std::optional<bool> utf16LittleEndian(const QByteArray &bytes)
{
    const qsizetype n = std::min<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    if (n < 4)
        return std::nullopt;
    qsizetype evenZeros = 0, oddZeros = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        evenZeros += bytes[i] == '\0';
        oddZeros += bytes[i + 1] == '\0';
    }
    const qsizetype pairs = n / 2;
    if (oddZeros * 5 >= pairs && evenZeros * 50 < pairs)
        return true;
    if (evenZeros * 5 >= pairs && oddZeros * 50 < pairs)
        return false;
    return std::nullopt;
}

// A character that has no place in a name list or a mark sheet: the decoder's
// replacement character, a control character other than tab and line ends,
// or a private-use one (what Big5 or Shift-JIS bytes become in GB18030).
bool strayCharacter(char16_t u)
{
    return u == 0xFFFD || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u <= 0x9F) ||
           (u >= 0xE000 && u <= 0xF8FF);
}

qsizetype strayCharacters(const QString &text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return strayCharacter(c.unicode()); });
}

// A cell's number as the text a teacher reads. Whole numbers beyond 15
// digits are written out in full, never in e-notation, and noted by the caller.
QString numberText(double number) { return std::abs(number) >= 1e15 && std::isfinite(number) ? QString::number(number, 'f', 0) : cellText(number); }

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
                                  const QString &what, QSet<std::pair<int, int>> &longNumbers)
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
            if (cell >>= number) {
                if (std::abs(number) >= 1e15)
                    longNumbers.insert({int(rows.size()), int(row.size())});
                row << numberText(number);
            } else if (cell >>= text)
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
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || utf16LittleEndian(bytes))
        return QStringLiteral("UTF-16");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(bytes).operator QString();
    if (!utf8.hasError())
        return QStringLiteral("UTF-8");
    const QByteArray head = bytes.left(256 * 1024);
    if (strayCharacters(decodeText(head, QStringLiteral("GB18030"))) > 0 &&
        strayCharacters(decodeText(head, QStringLiteral("Big5"))) == 0)
        return QStringLiteral("Big5");
    return QStringLiteral("GB18030");
}

QString decodeText(const QByteArray &bytes, const QString &encoding)
{
    if (encoding == QLatin1String("UTF-16")) {
        // Qt reads the byte-order mark; without one, the zero bytes tell.
        const bool big = !bytes.startsWith("\xFF\xFE") &&
                         (bytes.startsWith("\xFE\xFF") || utf16LittleEndian(bytes) == false);
        QStringDecoder decoder(big ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                               QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    const QByteArray name = encoding == QLatin1String("Shift-JIS") ? QByteArrayLiteral("Shift_JIS")
                            : encoding == QLatin1String("Big5")    ? QByteArrayLiteral("windows-950")
                                                                   : encoding.toLatin1();
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return {};
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString textEncodingWarning(const QByteArray &bytes, const QString &encoding)
{
    const QString text = decodeText(bytes, encoding);
    const qsizetype stray = strayCharacters(text);
    if (stray == 0)
        return {};
    const bool binary = bytes.contains('\0') && encoding != QLatin1String("UTF-16");
    return QStringLiteral("文件看起来不是 %1 编码的文本：%2里有 %3 个无法识别的字符或控制字符。"
                          "请在“编码”里换一种编码，看预览里的姓名是否正常；%4")
        .arg(encoding, binary ? QStringLiteral("它含有二进制数据，") : QStringLiteral("文字"))
        .arg(stray)
        .arg(binary ? QStringLiteral("如果它本来就不是文本文件（比如改了扩展名的图片），请选择学校导出的表格文件。")
                    : QStringLiteral("在那之前不要对应各列。"));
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

SourceTable Read_Source_File(Application &app, const QString &path, const QString &encoding)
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
    QString loadPath = table.path;
    QTemporaryDir decoded;  // the text file as UTF-8, for Calc; removed after the load
    if (isTextFile(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw SpreadsheetError(what + QStringLiteral("：%1。").arg(fileReadProblem(file)));
        const QByteArray bytes = file.read(MaxFileBytes);
        if (file.error() != QFileDevice::NoError)
            throw SpreadsheetError(what + QStringLiteral("：%1。").arg(fileReadProblem(file)));
        table.encoding = TextEncodings.contains(encoding) ? encoding : detectTextEncoding(bytes);
        table.textWarning = textEncodingWarning(bytes, table.encoding);
        const QString text = decodeText(bytes, table.encoding);
        table.separator = detectSeparator(text.left(64 * 1024));
        QFile utf8(decoded.filePath(QStringLiteral("source.csv")));
        if (!decoded.isValid() || !utf8.open(QIODevice::WriteOnly) || utf8.write(text.toUtf8()) < 0 || !utf8.flush())
            throw SpreadsheetError(what + QStringLiteral("：临时文件夹里%1。").arg(fileWriteProblem(utf8)));
        utf8.close();
        loadPath = utf8.fileName();
        args << property("FilterName", uno::Any(rtl::OUString("Text - txt - csv (StarCalc)")))
             << property("FilterOptions", uno::Any(textImportOptions(table.separator)));
    }

    const auto session = app.uno();
    uno::Reference<css::lang::XComponent> component;
    try {
        unoCall(what, [&] {
            uno::Reference<css::frame::XComponentLoader> loader(session->desktop, uno::UNO_QUERY_THROW);
            const auto url = toOU(QString::fromUtf8(QUrl::fromLocalFile(loadPath).toEncoded()));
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
        table.rows = unoCall(what, [&] { return readFirstSheet(document, what, table.longNumbers); });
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
