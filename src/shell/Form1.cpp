/*
 * Keeps at most one floating toolbar alive through a guarding pointer: showToolbar builds it on
 * the first call, and because the toolbar deletes itself on close, a later call builds a fresh
 * one.
 */
#include "Form1.h"

#include "Twips.h"

#include <QPointer>

namespace quorvane {

namespace {
QPointer<Form1> theToolbar;
}

Form1::Form1(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("background: #0000ff;"));
    setGeometry(platform::twipsRect(6495, 0, 4950, 390));
}

Form1 *Form1::instance() { return theToolbar; }

Form1 *Form1::showToolbar()
{
    if (!theToolbar)
        theToolbar = new Form1;
    theToolbar->show();
    return theToolbar;
}

}  // namespace quorvane
