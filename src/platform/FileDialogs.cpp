/*
 * Widens Qt's own file dialogs so that the detail list shows each column whole. An
 * application-wide event filter sees each dialog as it is shown and switches it to the detail
 * view. Once per dialog, it also hooks the file model's folder-loaded signal. The show and every
 * later folder load each queue fitColumns for the next turn of the event loop, when the view has
 * its rows. fitColumns only makes a dialog wider, never narrower, and never past a screen-based
 * limit.
 */
#include "FileDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

namespace quorvane::platform {

namespace {

void fitColumns(QFileDialog *dialog)
{
    // Only the widget-based dialog has this view; a dialog without it is left as it is.
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView *header = view->header();
    header->setStretchLastSection(false);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The name takes the room left, but never less than its longest entry.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // sizeHintForColumn is called through QAbstractItemView, where it is public; the 24 pixels are
    // room beyond the longest name.
    const int nameWidth =
        std::max(header->sectionSizeHint(0), static_cast<QAbstractItemView *>(view)->sizeHintForColumn(0)) + 24;
    int others = 0;
    for (int column = 1; column < header->count(); ++column)
        others += header->isSectionHidden(column) ? 0 : header->sectionSize(column);
    // The room beside the list: the places on the left, frames and margins.
    const int beside = dialog->width() - view->viewport()->width();
    const int wanted = nameWidth + others + beside;
    const QScreen *screen = dialog->screen();
    // Example: name 300, other columns 250 and 220 beside give 770, so a 600-pixel dialog grows to
    // 770; on a 1920-wide screen it is capped at 1728.
    const int limit = screen ? screen->availableGeometry().width() * 9 / 10 : 1200;
    if (dialog->width() < wanted)
        dialog->resize(std::min(wanted, limit), dialog->height());
}

class ColumnFit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
                dialog->setViewMode(QFileDialog::Detail);
                // The property marks a dialog already hooked, so showing it again does not connect
                // the signal a second time.
                if (!dialog->property("quorvaneColumnsFitted").toBool()) {
                    dialog->setProperty("quorvaneColumnsFitted", true);
                    if (auto *model = dialog->findChild<QFileSystemModel *>())
                        connect(model, &QFileSystemModel::directoryLoaded, dialog,
                                [dialog] { QTimer::singleShot(0, dialog, [dialog] { fitColumns(dialog); }); });
                }
                QTimer::singleShot(0, dialog, [dialog] { fitColumns(dialog); });
            }
        }
        return false;
    }
};

}  // namespace

void installFileDialogColumnFit(QApplication &app) { app.installEventFilter(new ColumnFit(&app)); }

}  // namespace quorvane::platform
