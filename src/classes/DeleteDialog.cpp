/*
 * Shows the warning dialog for deleting the class set-up and runs the deletion when "确定" is
 * pressed. Only one dialog is reachable, through a guarded pointer. WA_DeleteOnClose deletes it
 * after it closes, which nulls the pointer, so the next call to Show_Delete_Dialog builds a new
 * dialog. The confirm handler runs the deletion inside session::runHandler, closes the dialog, and
 * shows the report only when the handler completed.
 */
#include "DeleteDialog.h"

#include "DeleteClassSettings.h"
#include "Fonts.h"
#include "MessageBox.h"
#include "Session.h"
#include "Twips.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace quorvane {

using platform::twipsRect;

namespace {

// QPointer turns null once the closed dialog is deleted, so a stale dialog is never shown again.
QPointer<DeleteDialog> theDialog;

QLabel *label(QWidget *parent, const QString &text, const char *name, double pointSize, const QColor &colour)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(platform::songFont(pointSize));
    l->setAlignment(Qt::AlignCenter);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

}  // namespace

DeleteDialog::DeleteDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserForm1"));
    setWindowTitle(QStringLiteral("删除班级设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Sizes and positions are given in twips and converted by the platform helpers, so the layout
    // is stated once in those units.
    setFixedSize(platform::twipsSize(5400, 3300));
    setFont(platform::songFont(9));

    Label3 = label(this, QStringLiteral("警     告!"), "Label3", 18, Qt::red);
    Label3->setGeometry(twipsRect(120, 180, 5160, 600));
    Label1 = label(this, QStringLiteral("您真的要删除以前的班级设置吗!"), "Label1", 12, QColor(0, 128, 128));
    Label1->setGeometry(twipsRect(120, 960, 5160, 420));
    Label2 = label(this, QStringLiteral("它会将您以前班级中的所有资料删除!"), "Label2", 12, Qt::red);
    Label2->setGeometry(twipsRect(120, 1440, 5160, 420));
    CommandButton1 = new QPushButton(QStringLiteral("确定"), this);
    CommandButton1->setObjectName(QStringLiteral("CommandButton1"));
    CommandButton1->setFont(platform::songFont(12));
    CommandButton1->setGeometry(twipsRect(840, 2280, 1440, 540));
    CommandButton2 = new QPushButton(QStringLiteral("退出"), this);
    CommandButton2->setObjectName(QStringLiteral("CommandButton2"));
    CommandButton2->setFont(platform::songFont(12));
    CommandButton2->setGeometry(twipsRect(3120, 2280, 1440, 540));
    CommandButton2->setDefault(true);  // Enter does not delete by accident

    connect(CommandButton1, &QPushButton::clicked, this, &DeleteDialog::CommandButton1_Click);
    connect(CommandButton2, &QPushButton::clicked, this, &DeleteDialog::CommandButton2_Click);
}

void DeleteDialog::CommandButton1_Click()
{
    DeletionReport report;
    // The message is shown only when runHandler reports success. Otherwise report stays
    // default-built and is never shown.
    const bool done = session::runHandler(this, [&] {
        // Checks xlApp before it is dereferenced, so a missing spreadsheet program becomes a
        // SpreadsheetError inside the handler rather than a crash.
        if (!xlApp)
            throw SpreadsheetError(QStringLiteral("电子表格程序没有运行。"));
        report = Delete_Class_Settings(*xlApp, *wb);
    });
    // The parent is taken before close(). The result box is owned by that parent, since this
    // dialog is closing and is queued for deletion.
    QWidget *owner = parentWidget();
    close();
    if (done)
        platform::msgBox(owner, deletionMessage(report), platform::ProgramTitle);
}

void DeleteDialog::CommandButton2_Click() { close(); }

void Show_Delete_Dialog(QWidget *parent)
{
    // A dialog that is still open is reused: raise and activateWindow bring it to the front
    // instead of opening a second one.
    if (!theDialog)
        theDialog = new DeleteDialog(parent);
    theDialog->show();
    theDialog->raise();
    theDialog->activateWindow();
}

// Returns null once the dialog has been closed and deleted.
DeleteDialog *deleteDialog() { return theDialog; }

}  // namespace quorvane
