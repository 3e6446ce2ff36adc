#pragma once
// A file's fingerprint, to prove a file on disk did or did not change.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

namespace quorvane::test {

inline QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

}  // namespace quorvane::test
