#pragma once
// Counting the pages of a PDF that Calc wrote (its page objects are not
// compressed), for tests of how sheets print.

#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace quorvane::test {

inline int pdfPageCount(const QString &path)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(QString::fromLatin1(file.readAll()).count(page)) : 0;
}

}  // namespace quorvane::test
