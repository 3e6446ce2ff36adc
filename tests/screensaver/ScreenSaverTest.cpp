/*
 * Tests the screen saver window: loading shows one start message, then a frameless, always-on-top,
 * full-screen window that draws on a canvas from a 10 ms Timer1. It also checks that close is
 * refused, and that a right click or any key opens one shared unlock dialog. Each fixture's saver
 * draws 0.99 from its random source every time, and the fixture relies on that to keep new flowers
 * from appearing unless a test plants one. TearDown unloads the saver and flushes deferred
 * deletions, so the QPointer going null proves the window is really destroyed. Show_Screen_Saver
 * is checked for showing the message before the window and for keeping one saver at a time.
 */
#include "ScreenSaver.h"
#include "MessageBox.h"
#include "ScriptedRandom.h"
#include "Settings.h"
#include "UnlockDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace quorvane;
using quorvane::screensaver::test::ConstantRandom;

namespace {

// A loaded saver whose births never happen unless a test plants a flower.
class Form51Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The saver owns its random source; ConstantRandom returns the same value on every next()
        // call, so every draw gives the same result on every tick.
        saver = new ScreenSaver(std::make_unique<ConstantRandom>(0.99f));
        // messages is a member, so it already exists here and records the start message that
        // Form_Load shows; each test therefore begins with exactly one recorded message.
        saver->Form_Load(nullptr);
    }
    void TearDown() override
    {
        // A test may already have unloaded or replaced the saver; a deleted saver leaves the
        // QPointer null, and then Unload is skipped.
        if (saver)
            saver->Unload();
        // Flushing DeferredDelete events carries out any pending deleteLater without an event
        // loop, so the isNull check that follows shows whether Unload really destroyed the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(saver.isNull());
    }
    // Counts the UnlockDialog children of the saver, which proves that reopening does not create a
    // second dialog.
    int loginDialogs() const { return int(saver->findChildren<UnlockDialog *>().size()); }

    platform::MessageScript messages;
    QPointer<ScreenSaver> saver;
};

// Six petals with outer radius 30 and inner radius 15, moving 100 pixels in x per tick; the tick
// test reads pixels at exactly these offsets.
screensaver::Flower smallFlower(int x, int y)
{
    screensaver::Flower f;
    f.petalCount = 6;
    f.centreX = x;
    f.centreY = y;
    f.stepX = 100;
    f.outerRadius = 30;
    f.innerRadius = 15;
    f.halfWidth = 20;
    f.zoom = 1;
    f.red = 250, f.green = 120, f.blue = 10;
    return f;
}

}  // namespace

TEST_F(Form51Test, LoadsAfterItsStartMessageAsABorderlessFullScreenWindow)
{
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("《Quorvane》kv6.3"));
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("注意！\n\n鼠标右击可解除屏幕保护！\n\n解除密码为：mq7.1"));
    EXPECT_EQ(saver->windowTitle(), QStringLiteral("Verovedez Uruvava"));
    EXPECT_TRUE(saver->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(saver->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(saver->isFullScreen());
    EXPECT_TRUE(saver->isVisible());
    EXPECT_EQ(saver->Timer1->interval(), 10);
    EXPECT_TRUE(saver->Timer1->isActive());
    EXPECT_EQ(saver->Label1->text(), QStringLiteral("按键盘上任一键结束！"));
    // The caption is part of the drawing, white on dark blue.
    const QRect label = saver->Label1->geometry();
    // One pixel inside the label's corner shows that the caption's background is painted into the
    // canvas image itself.
    EXPECT_EQ(saver->canvas().pixel(label.topLeft() + QPoint(1, 1)), qRgb(0, 0, 64));
    EXPECT_EQ(saver->canvas().size(), saver->screen()->geometry().size());
}

TEST_F(Form51Test, StartMessageHidesAChosenPassword)
{
    platform::setUnlockPassword(QStringLiteral("lehrer-42"));
    // A user-set password is never written out; only the default appears in full.
    EXPECT_TRUE(ScreenSaver::startMessage().endsWith(QStringLiteral("解除密码为：（您设置的解锁密码）")));
    EXPECT_FALSE(ScreenSaver::startMessage().contains(QStringLiteral("lehrer-42")));
    // Puts the setting back so that later tests see the default.
    platform::setUnlockPassword(platform::DefaultUnlockPassword);
    EXPECT_TRUE(ScreenSaver::startMessage().endsWith(QStringLiteral("解除密码为：mq7.1")));
}

TEST_F(Form51Test, OnlyTheUnlockPasswordClosesTheSaver)
{
    // close() returning false means the close event was ignored, so the window and its timer keep
    // running.
    EXPECT_FALSE(saver->close());
    EXPECT_TRUE(saver->isVisible());
    EXPECT_TRUE(saver->Timer1->isActive());
}

TEST_F(Form51Test, OnlyTheRightButtonOpensTheUnlockDialog)
{
    QTest::mouseClick(saver, Qt::LeftButton);
    QTest::mouseClick(saver, Qt::MiddleButton);
    EXPECT_EQ(saver->loginDialog(), nullptr);
    QTest::mouseClick(saver, Qt::RightButton);
    ASSERT_NE(saver->loginDialog(), nullptr);
    EXPECT_TRUE(saver->loginDialog()->isVisible());
}

TEST_F(Form51Test, AnyKeyOpensTheOneUnlockDialog)
{
    const Qt::Key keys[] = {Qt::Key_Shift, Qt::Key_Control, Qt::Key_A, Qt::Key_Escape, Qt::Key_F1, Qt::Key_Space};
    for (Qt::Key key : keys) {
        // Each round starts with no dialog: the previous one is closed and its deletion flushed,
        // so the key must create a new one.
        if (saver->loginDialog())
            saver->loginDialog()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(saver->loginDialog(), nullptr);
        QTest::keyPress(saver, key);
        ASSERT_NE(saver->loginDialog(), nullptr) << key;
        EXPECT_TRUE(saver->loginDialog()->isVisible());
    }

    // Opening again while it is open reuses it.
    UnlockDialog *first = saver->loginDialog();
    // Neither a key nor a right click may open a second dialog while the first is open.
    QTest::keyPress(saver, Qt::Key_B);
    QTest::mouseClick(saver, Qt::RightButton);
    EXPECT_EQ(saver->loginDialog(), first);
    EXPECT_EQ(loginDialogs(), 1);
}

TEST_F(Form51Test, TicksDrawOutlinedBlackPetalsAndLeaveTrails)
{
    const QRect label = saver->Label1->geometry();
    const QPoint start = label.center();
    // Centred on the caption, so the black inside of a petal stands out against the label's dark
    // blue.
    saver->flowers.flowers[0] = smallFlower(start.x(), start.y());
    const QImage before = saver->canvas().copy();

    saver->Timer1_Timer();
    const QImage first = saver->canvas().copy();
    // Offset 30 equals outerRadius, the orange outline; offset 12 lies inside the petal, which is
    // filled black.
    EXPECT_EQ(first.pixel(start + QPoint(30, 0)), qRgb(250, 120, 10));  // tip of the first petal
    EXPECT_EQ(first.pixel(start + QPoint(12, 0)), qRgb(0, 0, 0));      // inside it, over the label
    EXPECT_NE(before.pixel(start + QPoint(12, 0)), qRgb(0, 0, 0));

    // Nothing outside the flower changed.
    const QRect flowerArea(start - QPoint(31, 31), QSize(63, 63));
    // Sampling every seventh pixel keeps the full-screen comparison cheap.
    for (int y = 0; y < first.height(); y += 7)
        for (int x = 0; x < first.width(); x += 7)
            if (!flowerArea.contains(x, y))
                ASSERT_EQ(first.pixel(x, y), before.pixel(x, y)) << x << "," << y;

    // The flower has moved 100 pixels on; its first drawing stays.
    saver->Timer1_Timer();
    // The second tick moves the centre by stepX, so the tip is at 100 + 30 = 130, and the first
    // drawing is left in place as a trail.
    EXPECT_EQ(saver->canvas().copy(flowerArea), first.copy(flowerArea));
    EXPECT_EQ(saver->canvas().pixel(start + QPoint(130, 0)), qRgb(250, 120, 10));
}

TEST_F(Form51Test, SeededSaverFillsFreeSlotsOverTime)
{
    // The constant-source saver is replaced by one with a seeded random source, so flowers can
    // appear.
    saver->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    saver = new ScreenSaver(std::make_unique<screensaver::SeededRandom>(99));
    saver->Form_Load(nullptr);
    // Stops early once three flowers are alive; 2000 ticks is only the upper bound.
    for (int i = 0; i < 2000 && saver->flowers.livingCount() < 3; ++i)
        saver->Timer1_Timer();
    EXPECT_GE(saver->flowers.livingCount(), 3);
}

namespace {

// Notes how many messages had been shown when a screen saver window appeared.
class SaverShowWatch : public QObject {
public:
    explicit SaverShowWatch(const platform::MessageScript &script) : script(script) {}
    int messagesAtShow = -1;
    // Records the message count at the first Show of any ScreenSaver and returns false, so the
    // event is still delivered.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<ScreenSaver *>(watched) && messagesAtShow < 0)
            messagesAtShow = int(script.messages().size());
        return false;
    }

private:
    const platform::MessageScript &script;
};

}  // namespace

TEST(ShowScreenSaverTest, TheStartMessageComesBeforeTheWindow)
{
    platform::MessageScript messages;
    SaverShowWatch watch(messages);
    qApp->installEventFilter(&watch);
    Show_Screen_Saver(nullptr);
    qApp->removeEventFilter(&watch);
    QPointer<ScreenSaver> saver = openScreenSaver();
    ASSERT_NE(saver, nullptr);
    EXPECT_TRUE(saver->isVisible());
    // A count of 1 at Show means the start message had already appeared when the window did.
    EXPECT_EQ(watch.messagesAtShow, 1) << "the window appeared before its start message";
    saver->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(saver.isNull());
}

TEST(ShowScreenSaverTest, OneSaverAtATime)
{
    platform::MessageScript messages;
    Show_Screen_Saver(nullptr);
    QPointer<ScreenSaver> saver = openScreenSaver();
    ASSERT_NE(saver, nullptr);
    // A second call while a saver is open gives back the same window and shows no new message.
    Show_Screen_Saver(nullptr);
    EXPECT_EQ(openScreenSaver(), saver);
    EXPECT_EQ(messages.messages().size(), 1);

    saver->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(saver.isNull());
    // Once the saver is destroyed, openScreenSaver reports none.
    EXPECT_EQ(openScreenSaver(), nullptr);
}
