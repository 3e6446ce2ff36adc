/*
 * Turns names the teacher typed into file and folder names through safeFileName. It also writes
 * parent messages as CSV text, with every field passed through csvField. The file is saved through
 * QSaveFile, so the target is replaced only when commit succeeds.
 */
#include "SlipFiles.h"

#include <QSaveFile>

namespace quorvane::slips {

QString studentPdfName(const QString &id, const QString &name)
{
    const QString safeId = safeFileName(id, {});
    const QString safeName = safeFileName(name, {});
    // The hyphen only joins two non-empty parts. Id "2024031" with name "张三" gives "2024031-张三", a
    // name alone gives "张三", and two empty parts fall back to 学生 below.
    QString base = safeId.isEmpty() || safeName.isEmpty() ? safeId + safeName : safeId + u'-' + safeName;
    if (base.isEmpty())
        base = QStringLiteral("学生");
    return base + QStringLiteral(".pdf");
}

QString slipFolderName(const QString &className, const QString &exam)
{
    return QStringLiteral("成绩条-%1-%2").arg(safeFileName(className, QStringLiteral("班级")),
                                              safeFileName(exam, QStringLiteral("考试")));
}

QString csvField(const QString &text)
{
    QString field = text;
    // The apostrophe goes on before the quoting test, so "=1,2" becomes "'=1,2" and is then quoted
    // as well.
    if (!field.isEmpty() && QStringLiteral("=+-@\t\r").contains(field.front()))
        field.prepend(u'\'');
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

QString writeMessagesCsv(const QString &path, const QList<MessageRow> &rows)
{
    QString text = QStringLiteral("学号,姓名,班级,通知\r\n");
    for (const MessageRow &r : rows)
        text += csvField(r.id) + u',' + csvField(r.name) + u',' + csvField(r.className) + u',' + csvField(r.message) +
                QStringLiteral("\r\n");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString());
    file.write("\xEF\xBB\xBF");
    file.write(text.toUtf8());
    // Until commit succeeds, the file at path stays as it was.
    if (!file.commit())
        return QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString());
    return {};
}

}  // namespace quorvane::slips
