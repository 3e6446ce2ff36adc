#pragma once
// Every test program runs on throw-away user folders: the settings file
// (passwords) and the data folder of the real user are never read or written,
// so a teacher's changed password cannot make a test fail.

#include <QByteArray>
#include <QTemporaryDir>

namespace quorvane::test {

class TempHome {
public:
    TempHome()
    {
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

}  // namespace quorvane::test
