/*
 * Opens addresses through xdg-open, or only records them while a test's ShellOpenRecorder lives,
 * failing each one at once when the recorder asks to. A started process reports failure through
 * its signals after the call has returned, and deletes itself when done. openOrExplain turns such
 * a failure into a message naming the address in a form the teacher can type.
 */
#include "ShellOpen.h"

#include "MessageBox.h"

#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <QWidget>

namespace quorvane::platform {

namespace {
struct Recorder {
    QStringList opened;
    bool fail = false;
};
Recorder *recorder = nullptr;
}  // namespace

void openWithDesktop(const QString &address, std::function<void()> failed)
{
    if (recorder) {
        recorder->opened.append(address);
        if (recorder->fail && failed)
            failed();
        return;
    }
    // xdg-open reports "no program for it" by its exit code, and may stay as
    // long as the program it started runs; the process object is left to
    // itself then (not parented, so quitting never kills the viewer).
    auto *process = new QProcess;
    // Both handlers share one copy of the callback, moved in once.
    auto report = std::make_shared<std::function<void()>>(std::move(failed));
    QObject::connect(process, &QProcess::errorOccurred, [process, report](QProcess::ProcessError error) {
        // A crash also ends in finished, which reports it there.
        if (error != QProcess::FailedToStart)
            return;
        if (*report)
            (*report)();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, [process, report](int code, QProcess::ExitStatus status) {
        if ((status != QProcess::NormalExit || code != 0) && *report)
            (*report)();
        process->deleteLater();
    });
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral("xdg-open"), {address});
}

QString shownAddress(const QString &address)
{
    const QUrl url(address);
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme() == QLatin1String("mailto"))
        return url.path();
    return address;
}

void openOrExplain(QWidget *owner, const QString &address)
{
    // The owner may be gone by the time the failure arrives; the guarded pointer then gives the
    // message box no parent.
    QPointer<QWidget> parent(owner);
    openWithDesktop(address, [parent, address] {
        const bool mail = QUrl(address).scheme() == QLatin1String("mailto");
        msgBox(parent,
               paragraphs({mail ? QStringLiteral("这台电脑上没有找到可以写邮件的程序。")
                                : QStringLiteral("这台电脑上没有找到可以打开这个页面的浏览器。"),
                           (mail ? QStringLiteral("请用您的邮箱写信给：%1") : QStringLiteral("请自己打开：%1"))
                               .arg(shownAddress(address))}),
               ProgramTitle);
    });
}

// Creates the one module-wide recorder; opened() reaches it through that pointer, so it holds only
// while an instance lives.
ShellOpenRecorder::ShellOpenRecorder(bool fail) { recorder = new Recorder{{}, fail}; }
ShellOpenRecorder::~ShellOpenRecorder()
{
    delete recorder;
    recorder = nullptr;
}
QStringList ShellOpenRecorder::opened() const { return recorder->opened; }

}  // namespace quorvane::platform
