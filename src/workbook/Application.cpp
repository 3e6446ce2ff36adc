// Starting, connecting to and ending our own soffice.

#include "UnoSession.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <QUuid>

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

void seedProfile(const QString &profileDir)
{
    QDir().mkpath(profileDir + QStringLiteral("/user"));
    QFile file(profileDir + QStringLiteral("/user/registrymodifications.xcu"));
    if (file.exists() || !file.open(QIODevice::WriteOnly))
        return;
    file.write(ProfileDefaults);
}

uno::Reference<uno::XComponentContext> localContext()
{
    static uno::Reference<uno::XComponentContext> context = [] {
        ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" LO_PROGRAM_DIR "/fundamentalrc", 0);
        return cppu::defaultBootstrap_InitialComponentContext();
    }();
    return context;
}

pid_t spawnSoffice(const Application::Options &options, const QString &profileDir,
                   const QString &pipeName)
{
    QList<QByteArray> args = {
        SofficeBinary, "--norestore", "--nologo", "--nodefault", "--nolockcheck",
        "--accept=pipe,name=" + pipeName.toUtf8() + ";urp;StarOffice.ComponentContext",
        "-env:UserInstallation=" + QUrl::fromLocalFile(profileDir).toEncoded(),
    };
    if (options.headless)
        args << "--headless" << "--invisible";
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool endWithProgram = options.endWithProgram;
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();  // its own process group, so ending it reaches every child
        if (endWithProgram) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(1);
        }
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

}  // namespace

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
    if (disconnected || e.Message.indexOf("bridge") >= 0 || e.Message.indexOf("Bridge") >= 0)
        throw SpreadsheetError(what + QStringLiteral("：LibreOffice Calc 已退出或已断开连接。"));
    const QString detail = toQ(e.Message).trimmed();
    throw SpreadsheetError(detail.isEmpty() ? what + QStringLiteral("。")
                                            : what + QStringLiteral("（") + detail + QStringLiteral("）。"));
}

std::unique_ptr<Application> Application::create(const Options &options)
{
    auto session = std::make_shared<UnoSession>();
    QString profileDir = options.profileDir;
    if (profileDir.isEmpty()) {
        session->tempProfile.emplace(QDir::tempPath() + QStringLiteral("/quorvane-soffice-XXXXXX"));
        if (!session->tempProfile->isValid())
            throw SpreadsheetError(QStringLiteral("无法为 LibreOffice Calc 创建临时配置目录。"));
        profileDir = session->tempProfile->path();
    }
    seedProfile(profileDir);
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

    int restarts = 0;
    session->pid = spawnSoffice(options, profileDir, session->pipeName);
    if (session->pid < 0)
        throw SpreadsheetError(failure + QStringLiteral("：无法创建进程。"));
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
                session->exited = false;
                session->pid = spawnSoffice(options, profileDir, session->pipeName);
                continue;
            }
            throw SpreadsheetError(failure + QStringLiteral("：soffice 启动后立即退出。"));
        }
        if (timer.elapsed() > options.connectTimeoutMs) {
            session->kill();
            throw SpreadsheetError(failure + QStringLiteral("：等待 %1 秒仍无响应。")
                                                 .arg(options.connectTimeoutMs / 1000));
        }
        QThread::msleep(100);
    }
    try {
        session->desktop = css::frame::Desktop::create(session->context);
    } catch (const uno::Exception &e) {
        session->kill();
        rethrowUno(failure, e);
    }
    return std::unique_ptr<Application>(new Application(std::move(session)));
}

Application::Application(std::shared_ptr<UnoSession> session) : session_(std::move(session)) {}

Application::~Application()
{
    try {
        quit();
    } catch (...) {
    }
}

bool Application::isRunning() const { return session_->running(); }
qint64 Application::processId() const { return session_->pid; }

void Application::quit()
{
    if (!session_->running())
        return;
    // Close what closes without a question first, so Calc removes its lock
    // files; a visible workbook with unsaved changes is left to Calc's own
    // quit, which asks the teacher whether to save.
    for (const auto &model : session_->models) {
        try {
            uno::Reference<css::util::XModifiable> modifiable(model, uno::UNO_QUERY);
            const bool modified = modifiable.is() && modifiable->isModified();
            uno::Reference<css::util::XCloseable> closeable(model, uno::UNO_QUERY);
            if (closeable.is() && (!modified || session_->headless))
                closeable->close(true);
        } catch (const uno::Exception &) {
            // already closed, or Calc going down: terminate() below settles it
        }
    }
    bool terminated = true;
    try {
        terminated = session_->desktop.is() && session_->desktop->terminate();
    } catch (const uno::Exception &) {
        // the bridge goes down while soffice ends
    }
    session_->models.clear();
    session_->calculationHeld.clear();
    session_->copied.reset();
    if (!terminated && !session_->headless) {
        // The teacher kept Calc open (cancelled its save question): their
        // unsaved work stays with them; our process is otherwise ended.
        return;
    }
    if (!session_->waitForExit(15000))
        session_->kill();
}

}  // namespace quorvane
