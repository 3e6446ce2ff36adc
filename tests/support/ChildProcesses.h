#pragma once
// The processes this test started that still run (our soffices), read from
// /proc, so a test can prove it left none behind.

#include <QDir>
#include <QFile>
#include <QList>

#include <unistd.h>

namespace quorvane::test {

inline QList<int> childProcesses()
{
    QList<int> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == ::getpid() && fields[0] != "Z")
            children << pid;
    }
    return children;
}

}  // namespace quorvane::test
