#pragma once
// For tests of work that quits or kills Calc: a session of its own (its own
// headless soffice as `xlApp`, a copy of the template as `wb`).

#include "FileHash.h"
#include "Session.h"
#include "SofficeFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace quorvane::test {

class OwnSession {
public:
    OwnSession()
    {
        path = dir_.filePath(QStringLiteral("Quorvanekv6.3.xls"));
        if (!QFile::copy(SofficeEnvironment::templatePath(), path))
            throw SpreadsheetError(QStringLiteral("cannot copy the template"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        Application::Options options;
        // QUORVANE_TEST_VISIBLE=1 shows this Calc on $DISPLAY, as the teacher's is.
        options.headless = qEnvironmentVariableIntValue("QUORVANE_TEST_VISIBLE") != 1;
        options.endWithProgram = true;
        xlApp = Application::create(options);
        wb.emplace(xlApp->open(path));
    }
    ~OwnSession() { session::release(); }
    OwnSession(const OwnSession &) = delete;
    OwnSession &operator=(const OwnSession &) = delete;
    QString dir() const { return dir_.path(); }
    QString path;

private:
    QTemporaryDir dir_;
};

}  // namespace quorvane::test
