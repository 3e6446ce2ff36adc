/*
 * Helpers shared by the history dialogs: buttons carrying object names, the bottom button row, and
 * a wrapper that runs a dialog's command through the session handler.
 */
#include "HistoryDialogParts.h"

#include "Session.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace quorvane::history {

QPushButton *namedButton(QWidget *parent, const QString &caption, const QString &objectName)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

QHBoxLayout *buttonRow(QPushButton *action, QPushButton *close)
{
    // The action becomes the default button, so Enter triggers it.
    action->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(action);
    row->addWidget(close);
    return row;
}

bool runOnWorkbook(QWidget *dialog, const std::function<void()> &work)
{
    return session::runHandler(dialog, [&] {
        // Screen updating is turned off only when xlApp exists, and before the command runs.
        if (xlApp)
            xlApp->setScreenUpdating(false);
        work();
    });
}

}  // namespace quorvane::history
