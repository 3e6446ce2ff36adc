#include "SingleInstance.h"

#include "Toolbar.h"
#include "WelcomeWindow.h"
#include "MessageBox.h"
#include "ScreenLock.h"
#include "Session.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <unistd.h>

namespace quorvane {

namespace {
const QByteArray ShowRequest = "show\n";
const QByteArray ShownReply = "shown\n";
const QByteArray LockedReply = "locked\n";
}  // namespace

SingleInstance::SingleInstance(const QString &dataDir) : dataDir_(QDir(dataDir).absolutePath()) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath() const { return dataDir_ + QStringLiteral("/quorvane.lock"); }

QString SingleInstance::serverName() const
{
    const QByteArray key = QCryptographicHash::hash(dataDir_.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("quorvane-%1-%2").arg(::getuid()).arg(QString::fromLatin1(key));
}

bool SingleInstance::claim()
{
    QDir().mkpath(dataDir_);
    lock_ = std::make_unique<QLockFile>(lockFilePath());
    // A lock whose process has ended is stale and taken over; no time limit.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName());  // left by a killed run; we hold the lock
    server_->listen(serverName());
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
    return true;
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() != ShowRequest)
                return socket->disconnectFromServer();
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
            while (!socket.canReadLine() && socket.waitForReadyRead(int(std::max<qint64>(100, timeoutMs - timer.elapsed()))))
                ;
            const QByteArray reply = socket.readLine();
            if (reply == ShownReply)
                return Answer::Shown;
            if (reply == LockedReply)
                return Answer::Locked;
            return Answer::NoAnswer;
        }
        QThread::msleep(100);
    }
    return Answer::NoAnswer;
}

QString alreadyRunningMessage()
{
    return platform::paragraphs({QStringLiteral("Quorvane 已经在运行。"),
                                 QStringLiteral("请在屏幕上方的蓝色工具栏里继续工作；同一时间只能运行一个 Quorvane。")});
}

std::unique_ptr<SingleInstance> Claim_Single_Instance(const QString &dataDir)
{
    auto instance = std::make_unique<SingleInstance>(dataDir);
    if (instance->claim()) {
        instance->onShowRequest = Bring_Program_Forward;
        return instance;
    }
    // The screen saver holds the screen: this start shows nothing at all.
    if (instance->askRunningToShow() == SingleInstance::Answer::NoAnswer)
        platform::msgBox(nullptr, alreadyRunningMessage(), platform::ProgramTitle);
    return nullptr;
}

bool Bring_Program_Forward()
{
    if (platform::screenLocked())
        return false;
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
    if (Toolbar::instance() && wb) {
        try {
            wb->activate();
        } catch (const SpreadsheetError &) {
            // the next command says what became of Calc
        }
    }
    return true;
}

}  // namespace quorvane
