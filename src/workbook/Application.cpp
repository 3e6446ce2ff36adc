// Starting, connecting to and ending our own soffice.

#include "UnoSession.h"

#include "CalcFonts.h"
#include "CalcProfile.h"
#include "FailureCause.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane {

namespace {

const char *const SofficeBinary = LO_PROGRAM_DIR "/soffice.bin";

// A fresh profile starts quietly and in Chinese: no tip of the day, no "what's
// new", no question about keeping the .xls format when the teacher saves in Calc.
const char *const ProfileDefaults = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Save/Document"><prop oor:name="WarnAlienFormat" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/RecoveryInfo"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Linguistic/General"><prop oor:name="UILocale" oor:op="fuse"><value>zh-CN</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>zh-CN</value></prop></item>
<item oor:path="/org.openoffice.Office.Linguistic/General"><prop oor:name="DefaultLocale_CJK" oor:op="fuse"><value>zh-CN</value></prop></item>
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>99.0</value></prop></item>
</oor:items>
)";

// The defaults are written only when the profile has no registry file yet, so settings changed in
// an existing profile are kept. A file that cannot be opened is skipped without an error.
void seedProfile(const QString &profileDir)
{
    QDir().mkpath(profileDir + QStringLiteral("/user"));
    QFile file(profileDir + QStringLiteral("/user/registrymodifications.xcu"));
    if (file.exists() || !file.open(QIODevice::WriteOnly))
        return;
    file.write(ProfileDefaults);
}

// The static lambda bootstraps the UNO context once per process. setenv's last argument 0 keeps a
// URE_BOOTSTRAP already set in the environment.
uno::Reference<uno::XComponentContext> localContext()
{
    static uno::Reference<uno::XComponentContext> context = [] {
        // A Calc that dies leaves the bridge writing into a closed pipe (a
        // reference released, a call on its way): that write must fail and
        // end the bridge, not end this program with SIGPIPE.
        ::signal(SIGPIPE, SIG_IGN);
        ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" LO_PROGRAM_DIR "/fundamentalrc", 0);
        return cppu::defaultBootstrap_InitialComponentContext();
    }();
    return context;
}

// The profile folder becomes an absolute file URL. sofficesOf looks for this exact string in a
// process's arguments, so both uses must build it the same way.
QString profileUrlArgument(const QString &profileDir)
{
    return QStringLiteral("-env:UserInstallation=") +
           QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(profileDir).absoluteFilePath()).toEncoded());
}

// argv is built from the QByteArrays before fork, so the child only makes system calls before
// execv. On fork failure the -1 is returned for the caller to report.
pid_t spawnSoffice(const Application::Options &options, const QString &profileDir,
                   const QString &pipeName)
{
    QList<QByteArray> args = {
        SofficeBinary, "--norestore", "--nologo", "--nodefault", "--nolockcheck",
        "--accept=pipe,name=" + pipeName.toUtf8() + ";urp;StarOffice.ComponentContext",
        profileUrlArgument(profileDir).toUtf8(),
    };
    if (options.headless)
        args << "--headless" << "--invisible";
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The options and the parent's pid are copied into locals before fork, so the child reads
    // plain values.
    const bool endWithProgram = options.endWithProgram;
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();  // its own process group, so ending it reaches every child
        if (endWithProgram) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent died between fork and prctl, no death signal will ever arrive, so the
            // child leaves instead of outliving it.
            if (::getppid() != parent)
                ::_exit(1);
        }
        // soffice's standard input and output go to /dev/null. If exec fails, _exit(127) ends the
        // child, and running() then sees it gone.
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execv(SofficeBinary, argv.data());
        ::_exit(127);
    }
    return pid;
}

// /proc's cmdline separates arguments with NUL. The trailing NUL adds one empty element, which the
// callers' checks ignore.
QStringList commandLineOf(const QString &pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList args;
    for (const QByteArray &arg : file.readAll().split('\0'))
        args << QString::fromUtf8(arg);
    return args;
}

bool ownedByUs(const QString &pid)
{
    return QFileInfo(QStringLiteral("/proc/") + pid).ownerId() == ::getuid();
}

// The process that listens on our private pipe: the soffice that answers
// our calls. -1 when it cannot be told.
qint64 pipeListener(const QString &pipeName)
{
    // Each /proc/net/unix line ends with the socket's path, and its seventh field is the inode.
    // The last line whose path ends in this user's and pipe's name wins.
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray suffix = QStringLiteral("/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipeName).toUtf8();
    QByteArray inode;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields.last().endsWith(suffix))
            inode = fields[6];
    }
    if (inode.isEmpty())
        return -1;
    const QString socket = QStringLiteral("socket:[%1]").arg(QString::fromLatin1(inode));
    // The listener is the process of ours with a descriptor whose link reads "socket:[inode]".
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (!pid.toLongLong() || !ownedByUs(pid))
            continue;
        const QString fds = QStringLiteral("/proc/%1/fd/").arg(pid);
        for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char target[64] = {};
            const ssize_t n = ::readlink(QString(fds + fd).toLocal8Bit().constData(), target, sizeof target - 1);
            if (n > 0 && QLatin1String(target, n) == socket)
                return pid.toLongLong();
        }
    }
    return -1;
}

// Calc's lock file fields are separated by unescaped commas and end at an
// unescaped semicolon: user, system user, host, time, profile folder URL.
QStringList lockFileFields(const QByteArray &content)
{
    // Starts with one empty field, so content without commas gives one field. A backslash takes
    // the next character literally: "a\,b,c;x" gives "a,b" and "c".
    QStringList fields(1);
    const QString text = QString::fromUtf8(content);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size())
            fields.last() += text[++i];
        else if (c == u',')
            fields << QString();
        else if (c == u';')
            break;
        else
            fields.last() += c;
    }
    return fields;
}

// Calc tells its listeners when it terminates (quit from its own menu, or
// ours); the bridge going down disposes the listener.
class TerminateFlag : public cppu::WeakImplHelper1<css::frame::XTerminateListener> {
public:
    explicit TerminateFlag(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    void SAL_CALL queryTermination(const css::lang::EventObject &) override {}
    // Both the termination notice and disposing set the shared flag, which the session also holds
    // as terminating and isRunning reads. queryTermination never vetoes.
    void SAL_CALL notifyTermination(const css::lang::EventObject &) override { *flag_ = true; }
    void SAL_CALL disposing(const css::lang::EventObject &) override { *flag_ = true; }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace

// Matches processes of this user, other than this one, whose first argument contains "soffice" and
// whose arguments include this exact profile argument.
QList<qint64> sofficesOf(const QString &profileDir)
{
    const QString profileArgument = profileUrlArgument(profileDir);
    QList<qint64> found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (!pid.toLongLong() || pid.toLongLong() == ::getpid() || !ownedByUs(pid))
            continue;
        const QStringList args = commandLineOf(pid);
        if (!args.isEmpty() && args.first().contains(QStringLiteral("soffice")) && args.contains(profileArgument))
            found << pid.toLongLong();
    }
    return found;
}

// SIGKILL is sent to each, then /proc is polled every 20 ms, at most 250 times, so about 5
// seconds.
void endSofficesOf(const QString &profileDir)
{
    const QList<qint64> pids = sofficesOf(profileDir);
    for (qint64 pid : pids)
        ::kill(pid_t(pid), SIGKILL);
    // They are not our children: wait until /proc no longer lists them.
    for (int i = 0; i < 250 && !sofficesOf(profileDir).isEmpty(); ++i)
        QThread::msleep(20);
}

// The lock file is ".~lock.<name>#" beside the workbook. It is removed only when its host is this
// one (or this name followed by a domain) and its profile URL is our profile folder or its "user"
// subfolder. If our folder does not exist, its canonical path is empty and nothing is removed.
bool clearOwnStaleLock(const QString &path, const QString &profileDir)
{
    const QFileInfo info(path);
    const QString lockFile = info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + u'#');
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList fields = lockFileFields(file.read(64 * 1024));
    file.close();
    if (fields.size() < 5)
        return false;
    const QString host = fields[2];
    const QString profileUser = QFileInfo(QUrl(fields[4]).toLocalFile()).canonicalFilePath();
    const QString ours = QFileInfo(profileDir).canonicalFilePath();
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    const QString thisHost = QString::fromLocal8Bit(name);
    const bool sameHost = host == thisHost || host.startsWith(thisHost + u'.');
    const bool ourProfile =
        !ours.isEmpty() && (profileUser == ours || profileUser == ours + QStringLiteral("/user"));
    if (!sameHost || !ourProfile)
        return false;
    return QFile::remove(lockFile);
}

// Candidates are regular files named "lu….tmp" owned by this user. Any of them still open in one
// of our processes is kept. The return value counts the files actually removed.
int removeOwnSaveLeftovers(const QString &folder)
{
    static const QRegularExpression tempName(QStringLiteral("^lu[0-9A-Za-z_]+\\.tmp$"));
    QStringList leftovers;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        if (tempName.match(file.fileName()).hasMatch() && file.ownerId() == ::getuid() && !file.isSymLink())
            leftovers << file.canonicalFilePath();
    if (leftovers.isEmpty())
        return 0;
    // A file some process still has open is someone's save in progress.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (!pid.toLongLong() || !ownedByUs(pid))
            continue;
        const QString fds = QStringLiteral("/proc/%1/fd/").arg(pid);
        for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char target[4096] = {};
            const ssize_t n = ::readlink(QString(fds + fd).toLocal8Bit().constData(), target, sizeof target - 1);
            if (n > 0)
                leftovers.removeAll(QString::fromLocal8Bit(target, n));
        }
    }
    int removed = 0;
    for (const QString &file : leftovers)
        removed += QFile::remove(file) ? 1 : 0;
    return removed;
}

// The child is reaped without blocking. ECHILD (already reaped, or not our child) also counts as
// exited, and the exited flag stays set once set.
bool UnoSession::running()
{
    if (pid <= 0 || exited)
        return false;
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD))
        exited = true;
    return !exited;
}

// setsid made soffice a group leader, so -pid reaches its whole group. The pid itself is signalled
// as well, then the method waits up to 5 seconds.
void UnoSession::kill()
{
    if (pid <= 0)
        return;
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    waitForExit(5000);
}

bool UnoSession::waitForExit(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (running()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

[[noreturn]] void rethrowUno(const QString &what, const uno::Exception &e, bool disconnected)
{
    // Any message mentioning the bridge is reported as Calc having quit or disconnected, not as a
    // cause.
    if (disconnected || e.Message.indexOf("bridge") >= 0 || e.Message.indexOf("Bridge") >= 0)
        throw SpreadsheetError(what + QStringLiteral("：LibreOffice Calc 已退出或已断开连接。"));
    // Calc's own text is English and technical: the cause in words first.
    const QString detail = toQ(e.Message).trimmed();
    throw SpreadsheetError(detail.isEmpty() ? what + QStringLiteral("。")
                                            : what + QStringLiteral("：") + platform::calcCause(detail) + QStringLiteral("。"));
}

// The order is: profile, unique pipe name (pid plus UUID), spawn, then polling the pipe every 100
// ms until the context resolves. After that the owner of the pipe is checked, and finally the
// desktop and its termination listener are set up.
std::unique_ptr<Application> Application::create(const Options &options)
{
    auto session = std::make_shared<UnoSession>();
    QString profileDir = options.profileDir;
    if (profileDir.isEmpty()) {
        // Without a profile folder, a fresh temporary one is made from the XXXXXX pattern and held
        // by the session.
        session->tempProfile.emplace(QDir::tempPath() + QStringLiteral("/quorvane-soffice-XXXXXX"));
        if (!session->tempProfile->isValid())
            throw SpreadsheetError(QStringLiteral("无法为 LibreOffice Calc 创建临时配置目录。"));
        profileDir = session->tempProfile->path();
    }
    seedProfile(profileDir);
    addSongFaceReplacement(profileDir);
    turnOffRecentDocumentThumbnails(profileDir);
    useChineseAsDefaultLanguage(profileDir);
    session->headless = options.headless;
    session->pipeName = QStringLiteral("quorvane-%1-%2")
                            .arg(::getpid())
                            .arg(QUuid::createUuid().toString(QUuid::Id128));

    const QString failure = QStringLiteral("无法启动 LibreOffice Calc");
    uno::Reference<uno::XComponentContext> local;
    try {
        local = localContext();
    } catch (const uno::Exception &e) {
        rethrowUno(failure, e);
    }
    auto resolver = css::bridge::UnoUrlResolver::create(local);
    const rtl::OUString url = toOU(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext")
                                       .arg(session->pipeName));

    // restarts++ < 2 allows two restarts: a third early exit throws.
    int restarts = 0;
    session->pid = spawnSoffice(options, profileDir, session->pipeName);
    if (session->pid < 0)
        throw SpreadsheetError(failure + QStringLiteral("：无法创建进程，") + platform::systemCause(errno) + QStringLiteral("。"));
    QElapsedTimer timer;
    timer.start();
    while (!session->context.is()) {
        try {
            auto object = resolver->resolve(url);
            session->context.set(object, uno::UNO_QUERY);
            break;
        } catch (const css::connection::NoConnectException &) {
        } catch (const uno::Exception &) {
        }
        if (!session->running()) {
            // soffice may end once on a fresh profile and ask to be started
            // again; more than that is a real failure.
            if (restarts++ < 2) {
                // running() latches exited, so the flag must be cleared before the new process can
                // be watched.
                session->exited = false;
                session->pid = spawnSoffice(options, profileDir, session->pipeName);
                continue;
            }
            // An unexecutable binary is reported as Calc not installed; otherwise soffice started
            // and ended.
            throw SpreadsheetError(::access(SofficeBinary, X_OK) != 0
                                       ? failure + QStringLiteral("：这台电脑上没有找到 LibreOffice Calc（%1）。请先安装它。")
                                                       .arg(QString::fromLocal8Bit(SofficeBinary))
                                       : failure + QStringLiteral("：LibreOffice Calc 启动后立即退出。"));
        }
        if (detail::betweenCalls)
            detail::betweenCalls();
        // A timeout kills the process rather than leaving it starting in the background.
        if (timer.elapsed() > options.connectTimeoutMs) {
            session->kill();
            throw SpreadsheetError(failure + QStringLiteral("：等待 %1 秒仍无响应。")
                                                 .arg(options.connectTimeoutMs / 1000));
        }
        QThread::msleep(100);
    }
    // Another soffice on the same profile takes over our request and the one
    // we started ends: calls would then reach a Calc we do not own.
    const qint64 listener = pipeListener(session->pipeName);
    // A listener of -1 (cannot be told) passes as long as our own process still runs.
    if ((listener > 0 && listener != session->pid) || !session->running()) {
        session->kill();
        throw SpreadsheetError(failure + QStringLiteral("：另一个 LibreOffice 正在使用本软件的配置目录“%1”。"
                                                        "请关闭它（或重新启动电脑）后再试。")
                                             .arg(QDir::toNativeSeparators(profileDir)));
    }
    try {
        session->desktop = css::frame::Desktop::create(session->context);
        session->desktop->addTerminateListener(new TerminateFlag(session->terminating));
    } catch (const uno::Exception &e) {
        session->kill();
        rethrowUno(failure, e);
    }
    return std::unique_ptr<Application>(new Application(std::move(session)));
}

Application::Application(std::shared_ptr<UnoSession> session) : session_(std::move(session)) {}

// If quit returns false because the teacher kept Calc open, the process is killed anyway.
// Exceptions are swallowed, since a destructor must not throw.
Application::~Application()
{
    try {
        if (!quit())
            kill();
    } catch (...) {
    }
}

void Application::waitForIdle() { quorvane::waitForIdle(*session_); }

bool Application::isRunning() const { return session_->running() && !*session_->terminating; }
bool Application::headless() const { return session_->headless; }

// The held models and the copied state are dropped before the process is killed.
void Application::kill()
{
    session_->models.clear();
    session_->copied.reset();
    session_->kill();
}
qint64 Application::processId() const { return session_->pid; }

// Returns false only when Calc refused to terminate and is still running; every other path ends
// with the process gone.
bool Application::quit()
{
    if (!session_->running())
        return true;
    // Close what closes without a question first, so Calc removes its lock
    // files; a visible workbook with unsaved changes is left to Calc's own
    // quit, which asks the teacher whether to save.
    for (const auto &model : session_->models) {
        try {
            uno::Reference<css::util::XModifiable> modifiable(model, uno::UNO_QUERY);
            const bool modified = modifiable.is() && modifiable->isModified();
            uno::Reference<css::util::XCloseable> closeable(model, uno::UNO_QUERY);
            // Headless, nobody can answer a save question, so modified workbooks are closed too.
            if (closeable.is() && (!modified || session_->headless))
                closeable->close(true);
        } catch (const uno::Exception &) {
            // already closed, or Calc going down: terminate() below settles it
        }
    }
    bool terminated = true;
    try {
        // With no desktop, terminated is false; the running check below then decides.
        terminated = session_->desktop.is() && session_->desktop->terminate();
    } catch (const uno::Exception &) {
        // the bridge goes down while soffice ends
    }
    if (!terminated && session_->running()) {
        // The teacher cancelled Calc's save question: their work stays open
        // and so does everything of ours.
        return false;
    }
    session_->models.clear();
    session_->calculationHeld.clear();
    session_->copied.reset();
    // Calc gets 15 seconds to end on its own before it is killed.
    if (!session_->waitForExit(15000))
        session_->kill();
    return true;
}

}  // namespace quorvane
