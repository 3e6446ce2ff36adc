#pragma once
// Shared pieces of the fault tests: a session of our own (for work that quits
// or kills Calc), file fingerprints and the table of bad inputs.

#include "EndRecorder.h"
#include "MessageBox.h"
#include "Session.h"
#include "SofficeFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quorvane::test {

// Its own headless soffice as the session's `xlApp`, with a copy of the
// template (saved once, so it is a file Calc wrote) as `wb`.
class OwnSession {
public:
    OwnSession()
    {
        path = dir_.filePath(QStringLiteral("Quorvanekv6.3.xls"));
        if (!QFile::copy(SofficeEnvironment::templatePath(), path))
            throw SpreadsheetError(QStringLiteral("cannot copy the template"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        Application::Options options;
        options.headless = true;
        options.endWithProgram = true;
        xlApp = Application::create(options);
        wb.emplace(xlApp->open(path));
    }
    ~OwnSession() { session::release(); }
    QString dir() const { return dir_.path(); }
    QString path;

private:
    QTemporaryDir dir_;
};

using quorvane::test::EndRecorder;

// Files in the "backups" folder of `dir`.
inline QStringList workbookBackupsIn(const QString &dir)
{
    return QDir(dir + QStringLiteral("/backups")).entryList(QDir::Files);
}

inline QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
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
