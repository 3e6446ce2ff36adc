/*
 * Teaches GoogleTest to print a QString as quoted text and a QVariant as "(empty)", as a quoted
 * string, or as its type name with its value.
 */
#pragma once
// Readable Qt values in GoogleTest failure messages.

#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

inline void PrintTo(const QVariant &v, std::ostream *os)
{
    if (!v.isValid() || v.isNull())
        *os << "(empty)";
    else if (v.typeId() == QMetaType::QString)
        *os << '"' << v.toString().toStdString() << '"';
    else
        *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
