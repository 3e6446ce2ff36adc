/*
 * Keeps one running program per user and data folder by pairing a lock file in that folder with a
 * local socket server whose name is derived from the folder. claim() makes the folder and takes
 * the lock, and only once it holds the lock does it open the server. From then on, answer()
 * replies to each later start's show request by calling onShowRequest. A later start whose claim
 * comes back HeldElsewhere calls askRunningToShow(), which keeps retrying the connection until its
 * timeout. Claim_Single_Instance ties these steps together and shows the message for each start
 * that must end.
 */
#include "SingleInstance.h"

#include "Toolbar.h"
#include "WelcomeWindow.h"
#include "FailureCause.h"
#include "MessageBox.h"
#include "ScreenLock.h"
#include "Session.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace quorvane {

namespace {
// The protocol is one line each way: a later start sends this request, and the running program
// answers with one of the two replies below. Each ends in a newline because both sides read whole
// lines.
const QByteArray ShowRequest = "show\n";
const QByteArray ShownReply = "shown\n";
const QByteArray LockedReply = "locked\n";
}  // namespace

// The folder is made absolute so that the lock path and the server name come out the same whatever
// working directory a start ran from.
SingleInstance::SingleInstance(const QString &dataDir) : dataDir_(QDir(dataDir).absolutePath()) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath() const { return dataDir_ + QStringLiteral("/quorvane.lock"); }

QString SingleInstance::serverName() const
{
    // The name depends on the user id and on the first 16 hex digits of a SHA-1 of the absolute
    // folder path. Two users, or two data folders of one user, therefore get different servers,
    // while every start on the same folder computes the same name.
    const QByteArray key = QCryptographicHash::hash(dataDir_.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("quorvane-%1-%2").arg(::getuid()).arg(QString::fromLatin1(key));
}

SingleInstance::Claim SingleInstance::claim()
{
    // Cleared first so that a cause left by an earlier claim never shows alongside a later result.
    cause_.clear();
    std::error_code made;
    // create_directories reports no error when the folder already exists; only a real failure sets
    // `made` and ends the claim as Impossible.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(dataDir_).toStdString()), made);
    if (made) {
        cause_ = platform::systemCause(made.value());
        return Claim::Impossible;
    }
    lock_ = std::make_unique<QLockFile>(lockFilePath());
    // A lock whose process has ended is stale and taken over; no time limit.
    lock_->setStaleLockTime(0);
    // tryLock(0) does not wait, so a lock held by a live process gives HeldElsewhere at once.
    if (!lock_->tryLock(0)) {
        // The error is read before reset() destroys the lock object that holds it.
        const QLockFile::LockError error = lock_->error();
        lock_.reset();
        // A folder in the lock file's place would read as a program running for ever.
        if (QFileInfo(lockFilePath()).isDir()) {
            cause_ = platform::withTechnicalText(platform::systemCause(EISDIR), lockFilePath());
            return Claim::Impossible;
        }
        // Only LockFailedError means another process holds the lock; a permission or unknown error
        // falls through to lockFailureCause().
        if (error == QLockFile::LockFailedError)
            return Claim::HeldElsewhere;
        cause_ = lockFailureCause();
        return Claim::Impossible;
    }
    // The server is opened only after the lock is taken, so only the holder listens. It is owned
    // by this object through the Qt parent.
    server_ = new QLocalServer(this);
    // UserAccessOption limits who may connect to the same user as this process.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName());  // left by a killed run; we hold the lock
    server_->listen(serverName());
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
    return Claim::Taken;
}

// QLockFile says only "permission" or "unknown": the system's own answer for
// the folder, else what writing a small file there runs into (a full disk).
QString SingleInstance::lockFailureCause() const
{
    // The folder's write permission is tested first, and errno then gives the system's own reason.
    if (::access(QFile::encodeName(dataDir_).constData(), W_OK) != 0)
        return platform::systemCause(errno);
    // XXXXXX is replaced with a unique name, and the probe file is removed when it goes out of
    // scope.
    QTemporaryFile probe(dataDir_ + QStringLiteral("/quorvane-XXXXXX.probe"));
    // Writing 64 bytes and flushing surfaces a full disk, which creating an empty file may not.
    if (!probe.open() || probe.write(QByteArray(64, '\n')) < 0 || !probe.flush())
        return platform::fileCause(probe);
    return QStringLiteral("原因不明");
}

void SingleInstance::answer()
{
    // Every waiting connection is taken in one pass, since one newConnection signal may stand for
    // several.
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        // Each socket deletes itself once its client disconnects, so no list of sockets is kept.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // readyRead may arrive with only part of a line; the handler waits until a whole line
            // is there.
            if (!socket->canReadLine())
                return;
            // Anything other than the exact show request closes the connection without a reply.
            if (socket->readLine() != ShowRequest)
                return socket->disconnectFromServer();
            // Without a handler the reply is "locked", which the asking start treats as a quiet
            // end.
            const bool shown = onShowRequest ? onShowRequest() : false;
            socket->write(shown ? ShownReply : LockedReply);
            socket->flush();
        });
    }
}

SingleInstance::Answer SingleInstance::askRunningToShow(int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    // The running program may be starting this very moment: try a while.
    while (timer.elapsed() < timeoutMs) {
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (socket.waitForConnected(1000)) {
            socket.write(ShowRequest);
            socket.flush();
            // Waits for a whole reply line, giving each wait the time left but never less than 100
            // ms. For example, with timeoutMs 5000 and 4950 ms gone, the wait is still 100 ms.
            while (!socket.canReadLine() && socket.waitForReadyRead(int(std::max<qint64>(100, timeoutMs - timer.elapsed()))))
                ;
            const QByteArray reply = socket.readLine();
            if (reply == ShownReply)
                return Answer::Shown;
            if (reply == LockedReply)
                return Answer::Locked;
            // A reply that is neither known line, or no reply at all, counts as no answer, and no
            // new connection is tried.
            return Answer::NoAnswer;
        }
        // No server yet: the holder may be between taking the lock and listening, so wait 100 ms
        // and retry until the time is up.
        QThread::msleep(100);
    }
    return Answer::NoAnswer;
}

QString alreadyRunningMessage()
{
    return platform::paragraphs({QStringLiteral("Quorvane 已经在运行。"),
                                 QStringLiteral("请在屏幕上方的蓝色工具栏里继续工作；同一时间只能运行一个 Quorvane。")});
}

QString lockImpossibleMessage(const QString &dataDir, const QString &cause)
{
    return platform::paragraphs(
        {QStringLiteral("Quorvane 无法启动：无法在数据文件夹里建立锁文件（它保证同一时间只运行一个 Quorvane）。"),
         QStringLiteral("数据文件夹：%1").arg(QDir::toNativeSeparators(dataDir)),
         QStringLiteral("原因：%1").arg(cause),
         QStringLiteral("请确认这个文件夹可以写入（磁盘没有满，也不是只读的），然后重新启动本软件。")});
}

// The instance is kept only when it holds the lock; in both other cases the nullptr returned tells
// the caller this start must end.
std::unique_ptr<SingleInstance> Claim_Single_Instance(const QString &dataDir)
{
    auto instance = std::make_unique<SingleInstance>(dataDir);
    switch (instance->claim()) {
    case SingleInstance::Claim::Taken:
        instance->onShowRequest = Bring_Program_Forward;
        return instance;
    case SingleInstance::Claim::Impossible:
        platform::msgBox(nullptr, lockImpossibleMessage(QDir(dataDir).absolutePath(), instance->cause()),
                         platform::ProgramTitle);
        return nullptr;
    case SingleInstance::Claim::HeldElsewhere:
        break;
    }
    // The screen saver holds the screen: this start shows nothing at all.
    if (instance->askRunningToShow() == SingleInstance::Answer::NoAnswer)
        platform::msgBox(nullptr, alreadyRunningMessage(), platform::ProgramTitle);
    // Shown and Locked both end quietly; only NoAnswer shows the already-running message.
    return nullptr;
}

bool Bring_Program_Forward()
{
    // A false return makes the asking start reply "locked", so that start ends without showing
    // anything.
    if (platform::screenLocked())
        return false;
    // The toolbar comes first; when there is none, a visible welcome window is raised instead.
    QWidget *front = Toolbar::instance();
    if (!front) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<WelcomeWindow *>(w) && w->isVisible())
                front = w;
    }
    if (front) {
        front->raise();
        front->activateWindow();
    }
    // The workbook's window is activated only while the toolbar and the workbook both exist, after
    // the program's own window has been raised.
    if (Toolbar::instance() && wb) {
        try {
            wb->activate();
        } catch (const SpreadsheetError &) {
            // the next command says what became of Calc
        }
    }
    // Returns true even when there was no window to raise.
    return true;
}

}  // namespace quorvane
