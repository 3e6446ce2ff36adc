// The lock holds, on a real X server with a window manager: while the screen
// saver runs the toolbar never stands above it and its commands do nothing,
// a second program start does not take the screen, and the window manager's
// close does not close the toolbar away. The test starts its own Xvfb and
// openbox (and skips when they are not installed).

#include "Commands.h"
#include "EndRecorder.h"
#include "Form1.h"
#include "Form51.h"
#include "MessageBox.h"
#include "ScreenLock.h"
#include "Session.h"
#include "SingleInstance.h"
#include "TempHome.h"
#include "WindowsDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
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
        if (Form51 *saver = openScreenSaver())
            saver->Unload();
        delete Form1::instance();
        QTest::qWait(100);
    }
};

TEST_F(ScreenLock, TheToolbarStaysBelowTheSaverAndDoesNothing)
{
    platform::MessageScript script;
    test::EndRecorder ended;
    int editorOpened = 0;
    commands().showCommentEditor = [&](QWidget *) { ++editorOpened; };
    Form1 *toolbar = Form1::showToolbar();
    QTest::qWait(500);
    Show_Screen_Saver(nullptr);
    Form51 *saver = openScreenSaver();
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
    Form1 *toolbar = Form1::showToolbar();
    Show_Screen_Saver(nullptr);
    Form51 *saver = openScreenSaver();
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
    Form1 *toolbar = Form1::showToolbar();
    QTest::qWait(500);
    windowManagerClose(toolbar);
    QTest::qWait(1000);
    ASSERT_TRUE(Form1::instance()) << "the toolbar was closed away";
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_EQ(ended.calls, 0);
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
        // A display number of its own, far from the ones people use by hand.
        for (int n = 200 + ::getpid() % 500; n < 1000 && display.isEmpty(); ++n) {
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
