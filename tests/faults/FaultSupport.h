#pragma once
// Shared pieces of the fault tests: a session of our own (for work that quits
// or kills Calc), file fingerprints and the table of bad inputs.

#include "EndRecorder.h"
#include "OwnSession.h"
#include "MessageBox.h"
#include "Session.h"
#include "SofficeFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quorvane::test {


using quorvane::test::EndRecorder;

// Files in the "backups" folder of `dir`.
inline QStringList workbookBackupsIn(const QString &dir)
{
    return QDir(dir + QStringLiteral("/backups")).entryList(QDir::Files);
}


// Texts a teacher can type (or paste) into any box.
struct BadInput {
    const char *label;
    QString text;
};
inline QList<BadInput> badInputs()
{
    return {
        {"empty", QString()},
        {"blanks", QStringLiteral("   ")},
        {"text", QStringLiteral("五班")},
        {"negative", QStringLiteral("-3")},
        {"fraction", QStringLiteral("2.5")},
        {"huge", QStringLiteral("99999999999999999999")},
        {"formula", QStringLiteral("=1+1")},
        {"hyperlink", QStringLiteral("=HYPERLINK(\"http://example.com\";\"点我\")")},
        {"long", QString(40000, QChar(u'字'))},
        {"mixed scripts", QStringLiteral("Ωmega 数学 Русский ١٢٣ 𠀀")},
    };
}

// A value as typed text would read back from a cell: numbers as numbers.
inline bool readsBackAs(const QVariant &cell, const QString &typed)
{
    const QVariant expected = typedValue(typed);
    if (expected.typeId() == QMetaType::Double)
        return cell.typeId() == QMetaType::Double && cell.toDouble() == expected.toDouble();
    if (typed.isEmpty())
        return !cell.isValid() || cell.toString().isEmpty();
    return cell.toString() == typed;
}

}  // namespace quorvane::test
