#pragma once
// Opens an address (web page, mailto:, local file) with the desktop's "open"
// action, as the contact labels, the "升级" menu item and the PDF export do.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace quorvane::platform {

// Hands `address` to the desktop (xdg-open). `failed` runs, possibly later,
// when the desktop cannot open it: no xdg-open, or no browser, mail or PDF
// program behind it. A program that opens it may keep running; it is not
// waited for.
void openWithDesktop(const QString &address, std::function<void()> failed = {});

// What to show the teacher for an address: a local file's path, a mail
// address without "mailto:", any other address as it stands.
QString shownAddress(const QString &address);

// Opens `address`; when that fails, says so in a message box that names the
// page's path, so the teacher can open it by hand.
void openOrExplain(QWidget *owner, const QString &address);

// For tests: addresses are recorded instead of opened while a recorder lives;
// with `fail` set every open fails at once.
class ShellOpenRecorder {
public:
    explicit ShellOpenRecorder(bool fail = false);
    ~ShellOpenRecorder();
    QStringList opened() const;
};

}  // namespace quorvane::platform
