#pragma once
// Opens an address (web page, mailto:, local file) with the desktop's "open"
// action, as the contact labels and the "升级" menu item do. The result is
// not examined by callers.

#include <QString>
#include <QStringList>

class QWidget;

namespace quorvane::platform {

bool shellOpen(QWidget *owner, const QString &address);

// For tests: addresses are recorded instead of opened while a recorder lives.
class ShellOpenRecorder {
public:
    ShellOpenRecorder();
    ~ShellOpenRecorder();
    QStringList opened() const;
};

}  // namespace quorvane::platform
