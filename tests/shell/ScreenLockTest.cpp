// The lock holds, on a real X server with a window manager: while the screen
// saver runs the toolbar never stands above it and its commands do nothing,
// a second program start does not take the screen, and the window manager's
// close does not close the toolbar away. The test starts its own Xvfb and
// openbox (and skips when they are not installed).

#include "Commands.h"
#include "EndRecorder.h"
#include "CalcWindow.h"
#include "Toolbar.h"
#include "WelcomeWindow.h"
#include "StartSession.h"
#include "ScreenSaver.h"
#include "MessageBox.h"
#include "ScreenLock.h"
#include "Session.h"
#include "SingleInstance.h"
#include "Spreadsheet.h"
#include "TempHome.h"
#include "WindowsDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <QTest>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvane;

namespace {

QString display;

// Our windows from bottom to top, as the window manager stacks them.
QList<WId> stackingOrder()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-display"), display, QStringLiteral("-root"),
                                          QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(5000);
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
    QList<WId> order;
    for (const QString &id : out.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        order << WId(id.trimmed().toULongLong(nullptr, 16));
    return order;
}

bool above(QWidget *upper, QWidget *lower)
{
    const QList<WId> order = stackingOrder();
    return order.indexOf(upper->winId()) > order.indexOf(lower->winId()) && order.contains(lower->winId());
}

WId activeWindow()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-display"), display, QStringLiteral("-root"),
                                          QStringLiteral("_NET_ACTIVE_WINDOW")});
    xprop.waitForFinished(5000);
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
    return WId(out.section(u'#', 1).trimmed().section(u',', 0, 0).toULongLong(nullptr, 16));
}

void sendRootMessage(WId window, const QByteArray &name, uint32_t data0, uint32_t data1)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.constData()), nullptr);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom->atom;
    event.data.data32[0] = data0;
    event.data.data32[1] = data1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    free(atom);
}

// What a pager (or any program) can ask of the window manager: make this window active.
void forceActivation(WId window) { sendRootMessage(window, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME); }

void pressKeys(const QString &keys)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

// What openbox does on Alt+F4: a close request from the window manager.
void windowManagerClose(QWidget *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    const QByteArray name = "_NET_CLOSE_WINDOW";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.constData()), nullptr);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom->atom;
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2;  // from a pager, as a user's request
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    free(atom);
}

class ScreenLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (display.isEmpty())
            GTEST_SKIP() << "no Xvfb with openbox";
    }
    void TearDown() override
    {
        if (ScreenSaver *saver = openScreenSaver())
            saver->Unload();
        delete Toolbar::instance();
        QTest::qWait(100);
    }
};

TEST_F(ScreenLock, TheToolbarStaysBelowTheSaverAndDoesNothing)
{
    platform::MessageScript script;
    test::EndRecorder ended;
    int editorOpened = 0;
    commands().showCommentEditor = [&](QWidget *) { ++editorOpened; };
    Toolbar *toolbar = Toolbar::showToolbar();
    QTest::qWait(500);
    Show_Screen_Saver(nullptr);
    ScreenSaver *saver = openScreenSaver();
    ASSERT_TRUE(saver);
    QTest::qWait(500);
    ASSERT_TRUE(platform::screenLocked());
    EXPECT_TRUE(above(saver, toolbar));

    // Another window takes the keyboard (the saver leaves the window
    // manager's full-screen layer), and the bar repaints every second with
    // the cursor away: still below.
    QWidget elsewhere;
    elsewhere.setGeometry(100, 100, 200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    QTest::qWait(300);
    QCursor::setPos(toolbar->screen(), QPoint(600, 500));
    for (int i = 0; i < 3; ++i) {
        toolbar->repaint();
        QTest::qWait(1100);
        EXPECT_TRUE(above(saver, toolbar)) << "after repaint " << i;
    }
    // Its buttons do nothing; a later start's request is turned down.
    toolbar->Button7->click();
    toolbar->Button5->click();
    EXPECT_EQ(ended.calls, 0);
    EXPECT_EQ(editorOpened, 0);
    EXPECT_FALSE(Bring_Program_Forward());
    QTest::qWait(300);
    EXPECT_TRUE(above(saver, toolbar));
    EXPECT_TRUE(saver->isVisible());

    // Unlocked, the bar comes back on top at its next repaint.
    saver->Unload();
    QTest::qWait(300);
    EXPECT_FALSE(platform::screenLocked());
    commands().showCommentEditor = nullptr;
}

TEST_F(ScreenLock, ASecondStartWhileLockedShowsNothing)
{
    platform::MessageScript script;
    auto first = Claim_Single_Instance(Get_Windows_Dir());
    ASSERT_TRUE(first);
    Toolbar *toolbar = Toolbar::showToolbar();
    Show_Screen_Saver(nullptr);
    ScreenSaver *saver = openScreenSaver();
    QTest::qWait(500);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(QUORVANE_BINARY));
    for (int i = 0; i < 600 && second.state() != QProcess::NotRunning; ++i)
        QTest::qWait(50);
    ASSERT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitCode(), 0);
    QTest::qWait(300);
    EXPECT_TRUE(above(saver, toolbar));
    ASSERT_TRUE(openScreenSaver());
    EXPECT_TRUE(platform::screenLocked());
}

TEST_F(ScreenLock, TheWindowManagersCloseLeavesTheToolbar)
{
    test::EndRecorder ended;
    Toolbar *toolbar = Toolbar::showToolbar();
    QTest::qWait(500);
    windowManagerClose(toolbar);
    QTest::qWait(1000);
    ASSERT_TRUE(Toolbar::instance()) << "the toolbar was closed away";
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_EQ(ended.calls, 0);
}

// Nothing gets past the lock: Alt+Tab, a click and a window manager's
// activation of the toolbar or of Calc leave the saver on top and active,
// and keys typed then reach the saver (its unlock dialog opens).
TEST_F(ScreenLock, AltTabAndForcedActivationLeaveTheSaverInFrontWithTheKeys)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no xdotool";
    std::optional<platform::MessageScript> script(std::in_place);  // the saver's start message
    Toolbar *toolbar = Toolbar::showToolbar();
    Application::Options options;
    options.endWithProgram = true;
    auto calc = Application::create(options);
    Workbook book = calc->newWorkbook();
    calc->setVisible(true);
    QList<WId> before;
    for (int i = 0; i < 100; ++i) {
        QTest::qWait(100);
        before = stackingOrder();
        if (before.size() >= 2)
            break;
    }
    WId calcWindow = 0;
    for (WId w : before)
        if (w != toolbar->winId())
            calcWindow = w;
    ASSERT_TRUE(calcWindow) << "Calc's window did not show";

    Show_Screen_Saver(nullptr);
    ScreenSaver *saver = openScreenSaver();
    ASSERT_TRUE(saver);
    QTest::qWait(800);
    // The saver, or its unlock dialog once a key has opened it.
    auto saverInFront = [&](const char *after) {
        const WId front = saver->loginDialog() && saver->loginDialog()->isVisible() ? saver->loginDialog()->winId()
                                                                                     : saver->winId();
        const QList<WId> order = stackingOrder();
        ASSERT_FALSE(order.isEmpty());
        EXPECT_TRUE(order.last() == front || order.last() == saver->winId()) << "something above the saver after " << after;
        EXPECT_GT(order.indexOf(saver->winId()), order.indexOf(toolbar->winId())) << after;
        EXPECT_GT(order.indexOf(saver->winId()), order.indexOf(calcWindow)) << after;
        EXPECT_EQ(activeWindow(), front) << "the saver is not active after " << after;
    };
    saverInFront("showing");

    for (int i = 1; i <= 3; ++i) {
        pressKeys(QStringLiteral("alt+Tab"));
        QTest::qWait(400);
        saverInFront("Alt+Tab");
    }
    // Alt+Tab came to the saver as keys and opened the unlock dialog; closed,
    // the saver itself is the front again.
    if (saver->loginDialog() && saver->loginDialog()->isVisible())
        saver->loginDialog()->close();
    QTest::qWait(300);
    forceActivation(toolbar->winId());
    QTest::qWait(600);
    saverInFront("activating the toolbar");
    forceActivation(calcWindow);
    QTest::qWait(600);
    saverInFront("activating Calc");

    // Keys typed now come to the saver: its unlock dialog opens, in front.
    pressKeys(QStringLiteral("a"));
    QTest::qWait(600);
    ASSERT_TRUE(saver->loginDialog() && saver->loginDialog()->isVisible()) << "the key went elsewhere";
    EXPECT_EQ(activeWindow(), saver->loginDialog()->winId());
    forceActivation(calcWindow);
    QTest::qWait(600);
    EXPECT_EQ(activeWindow(), saver->loginDialog()->winId()) << "Calc took the unlock dialog's keyboard";
    const QList<WId> order = stackingOrder();
    ASSERT_FALSE(order.isEmpty());
    EXPECT_TRUE(order.last() == saver->loginDialog()->winId() || order.last() == saver->winId());
    EXPECT_LT(order.indexOf(calcWindow), order.indexOf(saver->winId()));
    EXPECT_LT(order.indexOf(toolbar->winId()), order.indexOf(saver->winId()));

    // A wrong password's message is the front while it waits: the lock does
    // not push the unlock dialog over it.
    saver->loginDialog()->activateWindow();
    QTest::qWait(200);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("wrong")});
    bool messageInFront = false;
    QTimer::singleShot(300, [&] {
        QWidget *message = QApplication::activeModalWidget();
        messageInFront = message && activeWindow() == message->winId();
        QTimer::singleShot(600, [&, message] {
            messageInFront = messageInFront && QApplication::activeModalWidget() == message &&
                             activeWindow() == message->winId();
            if (message)
                message->close();
        });
    });
    script.reset();  // a real message box this time
    saver->loginDialog()->cmdOK->click();
    EXPECT_TRUE(messageInFront) << "the wrong-password message was pushed back";

    saver->Unload();
    QTest::qWait(300);
    book.close();
    calc->quit();
}

// The window manager frames Calc's window a moment after it shows: the
// placement waits for the frame, so that Calc's title bar is right below the
// toolbar in every start, not only in most.
TEST_F(ScreenLock, CalcsTitleBarIsBelowTheToolbarInTwentyStarts)
{
    platform::MessageScript script;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv63/Quorvanekv6.3.xls"));
    WelcomeWindow welcome;  // shown while Calc starts, as in the program
    welcome.show();
    Toolbar *toolbar = Toolbar::showToolbar();
    QTest::qWait(500);
    Application::Options options;
    options.endWithProgram = true;
    options.profileDir = dir.filePath(QStringLiteral("profile"));
    const int wantedTop = calcWindowRect(toolbar->screen()->availableGeometry()).top();
    QStringList misplaced;
    for (int start = 1; start <= 20; ++start) {
        ASSERT_NO_THROW(Start_Session(path, options, &welcome));
        std::optional<QRect> frame;
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(100);
            frame = windowManagerFrame(wb->windowId());
            if (frame && frame->top() == wantedTop && i >= 15)
                break;  // settled: no later move came
        }
        if (!frame || frame->top() != wantedTop)
            misplaced << QStringLiteral("start %1: frame at %2").arg(start).arg(frame ? frame->top() : -1);
        session::release();
    }
    EXPECT_TRUE(misplaced.isEmpty()) << misplaced.join(u'\n').toStdString();
}

// A private X server with openbox for this test program; ended by pid.
struct PrivateDisplay {
    pid_t xvfb = -1, openbox = -1;
    bool start()
    {
        const QString xvfbPath = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openboxPath = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfbPath.isEmpty() || openboxPath.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            return false;
        // A display number of its own, far from the ones people use by hand
        // (or the one QUORVANE_TEST_DISPLAY names, e.g. ":12").
        const int asked = qEnvironmentVariable("QUORVANE_TEST_DISPLAY").mid(1).toInt();
        const int first = asked > 0 ? asked : 200 + ::getpid() % 500;
        const int last = asked > 0 ? asked + 1 : 1000;
        for (int n = first; n < last && display.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            const QByteArray name = ':' + QByteArray::number(n);
            xvfb = ::fork();
            if (xvfb == 0) {
                const int devnull = ::open("/dev/null", O_RDWR);
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
                ::execl(xvfbPath.toLocal8Bit().constData(), "Xvfb", name.constData(), "-screen", "0",
                        "1280x900x24", "-nolisten", "tcp", nullptr);
                ::_exit(127);
            }
            for (int i = 0; i < 200; ++i) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    display = QString::fromLatin1(name);
                    break;
                }
                if (::waitpid(xvfb, nullptr, WNOHANG) == xvfb)
                    break;
                ::usleep(50000);
            }
            if (display.isEmpty() && ::waitpid(xvfb, nullptr, WNOHANG) == 0) {
                ::kill(xvfb, SIGTERM);
                ::waitpid(xvfb, nullptr, 0);
            }
        }
        if (display.isEmpty())
            return false;
        qputenv("DISPLAY", display.toLocal8Bit());
        openbox = ::fork();
        if (openbox == 0) {
            const int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::execl(openboxPath.toLocal8Bit().constData(), "openbox", nullptr);
            ::_exit(127);
        }
        ::sleep(1);
        return true;
    }
    ~PrivateDisplay()
    {
        for (pid_t pid : {openbox, xvfb})
            if (pid > 0) {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
    }
};

}  // namespace

int main(int argc, char **argv)
{
    quorvane::test::TempHome home;
    PrivateDisplay x;
    if (x.start())
        qputenv("QT_QPA_PLATFORM", "xcb");
    else
        display.clear();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
