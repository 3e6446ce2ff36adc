#include "ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace quorvane::platform {

namespace {
QStringList *recorded = nullptr;
}

bool shellOpen(QWidget *, const QString &address)
{
    if (recorded) {
        recorded->append(address);
        return true;
    }
    const QUrl url = QUrl::fromUserInput(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}

ShellOpenRecorder::ShellOpenRecorder() { recorded = new QStringList; }
ShellOpenRecorder::~ShellOpenRecorder()
{
    delete recorded;
    recorded = nullptr;
}
QStringList ShellOpenRecorder::opened() const { return *recorded; }

}  // namespace quorvane::platform
