#pragma once
// For tests of the dialogs the menus open: the test's own workbook as the
// session's `wb`, the menu commands wired, message boxes scripted, and every
// dialog still open deleted after the test. Needs the program's commands
// (quorvane_app).

#include "MessageBox.h"
#include "Session.h"
#include "SofficeFixture.h"
#include "WireCommands.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace quorvane::test {

class DialogWorkbookTest : public WorkbookTest {
protected:
    // The end of a test's SetUp, once the workbook holds what the test needs.
    void openSession()
    {
        wb.emplace(workbook());
        Wire_Commands();
    }
    void TearDown() override
    {
        QList<QPointer<QDialog>> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(w))
                open << dialog;
        qDeleteAll(open);
        wb.reset();
        WorkbookTest::TearDown();
    }
    // The texts of the messages shown since the last call.
    QStringList messages()
    {
        QStringList texts;
        for (const auto &m : script.messages())
            texts << m.text;
        script.clear();
        return texts;
    }
    platform::MessageScript script;
};

}  // namespace quorvane::test
