/*
 * A single depth counter shared by nested BusyCursor scopes means only the outermost one sets the
 * wait pointer and only its end restores it.
 */
#include "BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace quorvane::platform {

namespace {
int busyDepth = 0;
}

BusyCursor::BusyCursor()
{
    if (busyDepth++ == 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    if (--busyDepth == 0)
        QGuiApplication::restoreOverrideCursor();
}

NormalCursor::NormalCursor()
{
    if (busyDepth > 0) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        // Recorded so the destructor pops only an arrow this object pushed, since outside any
        // BusyCursor nothing was pushed.
        pushed_ = true;
    }
}

NormalCursor::~NormalCursor()
{
    if (pushed_)
        QGuiApplication::restoreOverrideCursor();
}

bool busy() { return busyDepth > 0; }

}  // namespace quorvane::platform
