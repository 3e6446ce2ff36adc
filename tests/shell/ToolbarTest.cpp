// The toolbar's hover, colour and paint decisions, its window and buttons,
// dragging, and the menu host's menus.

#include "TempHome.h"
#include "Fonts.h"
#include "Commands.h"
#include "Toolbar.h"
#include "MenuHost.h"
#include "WelcomeWindow.h"
#include "MessageBox.h"
#include "ShellOpen.h"
#include "Twips.h"

#include <QAction>
#include <QFile>
#include <QUrl>
#include <QImage>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <array>

using namespace quorvane;
using namespace quorvane::toolbar;

namespace {

// A bar 330 × 26 pixels whose left edge is at x = 400.
const WinRect Bar{400, 0, 730, 26};
// Bar heights in pixels for the pure decision tests; Compact equals Bar's own height of 26.
constexpr int Compact = 26;
constexpr int Tall = 37;

// PtInRect treats the rectangle as half-open: left and top edges belong to it, right and bottom do
// not.
TEST(PtInRect, LeftAndTopInsideRightAndBottomOutside)
{
    struct Case {
        QPoint point;
        bool inside;
    };
    // Points on the corner 400,0 and on 729,25 are inside; x = 730 and y = 26 fall just outside,
    // as do points one pixel left of or above the bar.
    const Case cases[] = {
        {{400, 0}, true},  {{729, 25}, true}, {{730, 10}, false}, {{500, 26}, false},
        {{399, 10}, false}, {{500, -1}, false}, {{565, 13}, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PtInRect(Bar, c.point), c.inside) << c.point.x() << "," << c.point.y();
        // A repaint puts the bar on top exactly when the cursor is away from it.
        EXPECT_EQ(Repaint_Raises(Bar, c.point), !c.inside) << c.point.x() << "," << c.point.y();
    }
    // With left equal to right and top equal to bottom the rectangle has no area, so even its
    // corner is outside.
    EXPECT_FALSE(PtInRect(WinRect{5, 5, 5, 5}, {5, 5})) << "an empty rectangle holds no point";
}

TEST(Hover, CompactOnTheTopRowsOrInsideTheCompactBarWithTheGripAtTheLeftEdge)
{
    struct Case {
        QPoint cursor;
        int height;
        HoverDecision expected;
    };
    // A default HoverDecision stands for the tall bar with no grip.
    const HoverDecision tall{};
    // Grip needs the cursor within 10 pixels right of the left edge: 410 − 400 = 10 gives grip,
    // 411 − 400 = 11 does not, and a cursor left of the bar gives a negative difference, which
    // also counts.
    const Case cases[] = {
        // top 4 rows, anywhere across the screen
        {{1500, 0}, Tall, {true, false}},
        {{1500, 3}, Tall, {true, false}},
        {{1500, 4}, Tall, tall},
        {{100, 2}, Tall, {true, true}},   // left of the bar: negative difference counts
        {{410, 3}, Tall, {true, true}},   // left edge + 10
        {{411, 3}, Tall, {true, false}},  // left edge + 11
        // inside the remembered rectangle: compact only while already compact
        {{500, 10}, Compact, {true, false}},
        {{405, 20}, Compact, {true, true}},
        {{500, 10}, Tall, tall},
        {{729, 25}, Compact, {true, false}},
        {{730, 10}, Compact, tall},  // right edge is outside
        {{500, 26}, Compact, tall},  // bottom edge is outside
        {{300, 400}, Compact, tall},
    };
    // Hover_Decision takes the cursor, the remembered rectangle, the current height and the
    // compact height, and depends on nothing else.
    for (const Case &c : cases)
        EXPECT_EQ(Hover_Decision(c.cursor, Bar, c.height, Compact), c.expected)
            << c.cursor.x() << "," << c.cursor.y() << " height " << c.height;
}

TEST(FrameColour, BlackWhiteYellowMagentaRedRepeatingEveryFiveTicks)
{
    // The five frame colours in the order the ticks show them.
    const QColor expected[] = {Qt::black, Qt::white, Qt::yellow, Qt::magenta, Qt::red};
    int step = 0;
    for (int tick = 0; tick < 10; ++tick) {
        // Colour_Tick holds no state: each call gets the step and returns a colour with the next
        // step, which the loop feeds back.
        const ColourTick result = Colour_Tick(step);
        EXPECT_EQ(result.colour, expected[tick % 5]) << "tick " << tick;
        step = result.nextStep;
    }
    // Steps near 64 pin where the counter wraps: 64 still advances to 79 while 65 goes back to 15.
    EXPECT_EQ(Colour_Tick(64).colour, classicPaletteColour(0)) << "64 is not yet reset";
    EXPECT_EQ(Colour_Tick(64).nextStep, 79);
    EXPECT_EQ(Colour_Tick(65).nextStep, 15);
}

// Builds a toolbar with both timers stopped, so every hover and colour tick in a test comes from
// the test itself.
class TheToolbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar = new Toolbar;
        bar->Timer1->stop();  // ticks are driven by hand
        bar->Timer2->stop();
    }
    void TearDown() override
    {
        delete bar;
        // Deleting the bar must give back the default pointer and remove its override cursor, even
        // when a test left the grip active.
        EXPECT_EQ(mousePointer(), MousePointer::Default) << "the bar took its pointer with it";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // Moves the real cursor and then runs the hover handler directly, as a Timer1 tick would.
    void tickAt(QPoint cursor)
    {
        QCursor::setPos(cursor);
        bar->Timer1_Timer();
    }
    // The loaded left edge and the two heights in pixels, converted from the twips the toolbar
    // uses: 6495 across, 390 compact, 560 tall.
    int left() const { return platform::twipsToPixelsX(6495); }
    int compactHeight() const { return platform::twipsToPixelsY(390); }
    int tallHeight() const { return platform::twipsToPixelsY(560); }

    Toolbar *bar = nullptr;
};

TEST_F(TheToolbar, LoadsCompactAtTheTopWithItsButtonsAndTimers)
{
    // barHeight is kept in twips, 390, while barRect holds the pixel geometry.
    EXPECT_EQ(bar->geometry(), platform::twipsRect(6495, 0, 4950, 390));
    EXPECT_EQ(bar->barHeight, 390);
    EXPECT_EQ(bar->barRect, winRectOf(bar->geometry()));
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_TRUE(bar->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(bar->windowFlags() & Qt::WindowStaysOnTopHint);
    // The window type is Qt::Tool, which keeps the bar out of the task bar.
    EXPECT_EQ(bar->windowFlags() & Qt::WindowType_Mask, Qt::Tool) << "no task-bar entry";
    // Timer1 drives hover checks every 50 ms, Timer2 the frame colour every second.
    EXPECT_EQ(bar->Timer1->interval(), 50);
    EXPECT_EQ(bar->Timer2->interval(), 1000);
    {
        // Scoped so it is destroyed before TearDown checks the pointer and override cursor.
        Toolbar fresh;  // the fixture stops its bar's timers; a fresh one has them running
        EXPECT_TRUE(fresh.Timer1->isActive());
        EXPECT_TRUE(fresh.Timer2->isActive());
    }

    struct Button {
        QPushButton *button;
        const char16_t *caption;
        QRect twips;
    };
    // Each button's place is given in twips and converted before comparing with its geometry.
    const Button buttons[] = {
        {bar->Button2, u"文件", {240, 0, 855, 375}},   {bar->Button8, u"工具", {1080, 0, 975, 375}},
        {bar->Button1, u"工作表", {2040, 0, 1095, 375}}, {bar->Button5, u"写评语", {3120, 0, 735, 375}},
        {bar->Button7, u"退出", {3840, 0, 735, 375}},
    };
    for (const Button &b : buttons) {
        const QString caption = QString::fromUtf16(b.caption);
        EXPECT_EQ(b.button->text(), caption);
        EXPECT_EQ(b.button->parentWidget(), bar->Picture1);
        EXPECT_EQ(b.button->geometry(),
                  platform::twipsRect(b.twips.x(), b.twips.y(), b.twips.width(), b.twips.height()));
        EXPECT_EQ(b.button->font().family(), platform::SongFontName);
        // Four pixels are kept free around each caption so a caption that only just fits still
        // fails.
        EXPECT_LE(QFontMetrics(b.button->font()).horizontalAdvance(caption), b.button->width() - 4)
            << caption.toStdString() << " is clipped";
    }
    // The panel holding the buttons is 465 twips high, less than the 560-twip tall bar, which
    // leaves a strip along the bottom free.
    EXPECT_EQ(bar->Picture1->geometry(), platform::twipsRect(0, 0, 4920, 465));
    // The "文件" menu opens just below its button's left edge, wherever the mouse is.
    EXPECT_EQ(bar->fileMenuPosition(),
              bar->mapToGlobal(QPoint(platform::twipsToPixelsX(240), platform::twipsToPixelsY(360))));
}

TEST_F(TheToolbar, HoverTicksSwitchHeightPointerAndGrip)
{
    // y lies inside the compact bar; for any compact height above eight pixels it is also below
    // the top four rows, so only the remembered-rectangle rule can make it compact.
    const int y = compactHeight() / 2;
    tickAt({left() + 100, 300});
    EXPECT_EQ(bar->height(), tallHeight()) << "tall while the mouse is elsewhere";
    EXPECT_EQ(bar->cursorPos, QPoint(left() + 100, 300));

    // The remembered-rectangle rule applies only while already compact, so a tall bar stays tall
    // over itself.
    tickAt({left() + 100, y});
    EXPECT_EQ(bar->height(), tallHeight()) << "over the tall bar it stays tall";

    // The top row, 5 pixels right of the left edge, makes the bar compact with the grip: the
    // pointer becomes SizeAll and an override cursor is set.
    tickAt({left() + 5, 0});
    EXPECT_EQ(bar->height(), compactHeight());
    EXPECT_TRUE(bar->gripActive);
    EXPECT_EQ(mousePointer(), MousePointer::SizeAll);
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);

    // Inside the remembered rectangle but away from the left edge, the bar stays compact, the grip
    // goes off and the override cursor is removed.
    tickAt({left() + 100, y});
    EXPECT_EQ(bar->height(), compactHeight()) << "stays compact inside the remembered rectangle";
    EXPECT_FALSE(bar->gripActive);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    tickAt({left() + 5, y});
    EXPECT_TRUE(bar->gripActive);
    // Below the compact bar the next tick makes it tall again, and a tall decision does not touch
    // grip or pointer.
    tickAt({left() + 100, compactHeight() + 50});
    EXPECT_EQ(bar->height(), tallHeight()) << "one tick after leaving it is tall again";
    EXPECT_TRUE(bar->gripActive) << "a tall tick leaves grip and pointer alone";
    EXPECT_EQ(mousePointer(), MousePointer::SizeAll);
}

TEST_F(TheToolbar, ColourTicksFrameTheBarUntilTheNextCompactTick)
{
    // frameColour stays empty until a colour tick sets it.
    EXPECT_FALSE(bar->frameColour);
    // Two colour ticks give black and then white; the step is then 30.
    bar->Timer2_Timer();
    bar->Timer2_Timer();
    EXPECT_EQ(bar->frameColour, QColor(Qt::white));
    EXPECT_EQ(bar->colourStep, 30);
    // The top row at 0,0 gives a compact tick, which clears the frame colour.
    tickAt({0, 0});
    EXPECT_FALSE(bar->frameColour) << "a compact tick repaints the plain blue background";
}

TEST_F(TheToolbar, TheColourFrameShowsAlongTheEdgesThePanelLeavesFree)
{
    // The bar must be tall so its bottom edge lies below the panel and can show the frame.
    tickAt({left() + 100, 300});
    ASSERT_EQ(bar->height(), tallHeight());
    const QRgb blue = qRgb(0, 0, 255);
    // Samples the right edge, the bottom edge and a pixel on the left that the panel covers, from
    // a fresh grab each call.
    auto pixels = [this] {
        const QImage shot = bar->grab().toImage();
        return std::array<QRgb, 3>{shot.pixel(shot.width() - 1, 10),                 // right edge
                                   shot.pixel(shot.width() / 2, shot.height() - 1),  // bottom edge, tall
                                   shot.pixel(1, 10)};                               // left edge, under the panel
    };
    // Before any colour tick all three samples show the blue background.
    EXPECT_EQ(pixels(), (std::array<QRgb, 3>{blue, blue, blue})) << "a frame before the first colour tick";
    bar->Timer2_Timer();
    bar->Timer2_Timer();
    const QRgb white = qRgb(255, 255, 255);
    // After the white tick the free right and bottom edges turn white, while the left sample stays
    // blue because the panel covers it.
    EXPECT_EQ(pixels(), (std::array<QRgb, 3>{white, white, blue}));
}

// Counts the bar's trips to the top of the window stack.
class RaiseCounter : public QObject {
public:
    int raises = 0;
    // Returns false so every event still reaches the bar; the filter only counts z-order changes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            ++raises;
        return false;
    }
};

TEST_F(TheToolbar, APaintWithTheCursorAwayRaisesTheBarAndOneWithTheCursorOverItDoesNot)
{
    // The cursor sits 50 pixels right of and 5 below the bar's top-left corner, inside the bar.
    bar->cursorPos = QPoint(bar->barRect.left + 50, bar->barRect.top + 5);
    bar->show();
    QApplication::processEvents();
    RaiseCounter counter;
    bar->installEventFilter(&counter);

    // repaint paints at once; processEvents then delivers any z-order change the paint caused.
    bar->repaint();
    QApplication::processEvents();
    EXPECT_EQ(counter.raises, 0) << "raised while the cursor is over it";

    // 200 pixels below the bar's bottom the cursor is away, so this paint must raise the bar at
    // least once.
    bar->cursorPos = QPoint(bar->barRect.left + 50, bar->barRect.bottom + 200);
    bar->repaint();
    QApplication::processEvents();
    EXPECT_GE(counter.raises, 1) << "not raised while the cursor is away";
}

TEST_F(TheToolbar, TheFileMenuOpensUnderItsButtonTheOtherTwoAtTheMouse)
{
    bar->show();
    MenuHost *host = MenuHost::instance();
    // The same mouse position is used for every button, so the two menus that open at the mouse
    // share one expected point.
    const QPoint mouse(150, 200);
    struct Case {
        QPushButton *button;
        QMenu *menu;
        QPoint expected;
    };
    const Case cases[] = {
        {bar->Button2, host->mnu_file, bar->fileMenuPosition()},
        {bar->Button8, host->kv_file, mouse},
        {bar->Button1, host->df, mouse},
    };
    for (const Case &c : cases) {
        QCursor::setPos(mouse);
        QMenu *opened = nullptr;
        QPoint openedAt;
        // The button's menu runs its own event loop inside click(), so this zero-delay timer fires
        // while it is open, records which popup is active and where, and closes it so click can
        // return.
        QTimer::singleShot(0, [&] {
            opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (opened) {
                openedAt = opened->pos();
                opened->close();
            }
        });
        c.button->click();  // returns when the menu has closed
        EXPECT_EQ(opened, c.menu) << c.button->text().toStdString();
        // Only the 文件 menu opens at fileMenuPosition; the other two open at the mouse.
        EXPECT_EQ(openedAt, c.expected) << c.button->text().toStdString();
    }
}

TEST_F(TheToolbar, DraggingFromTheGripMovesTheBarAndReleasingPutsItBackAtTheTop)
{
    bar->show();
    // The top row 3 pixels right of the left edge turns the grip on, which dragging requires.
    tickAt({left() + 3, 0});
    ASSERT_TRUE(bar->gripActive);

    auto send = [this](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        // Each event carries both local and global positions; a move reports no changed button,
        // press and release report the left one, and buttons gives what is held.
        QMouseEvent event(type, bar->mapFromGlobal(QPointF(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    // Pressing at left + 3, 5 and moving to left − 197, 105 shifts the mouse by −200, +100, and
    // the bar must move by the same offset, to left − 200, 100.
    send(QEvent::MouseButtonPress, {left() + 3, 5}, Qt::LeftButton);
    send(QEvent::MouseMove, {left() - 197, 105}, Qt::LeftButton);
    EXPECT_EQ(bar->pos(), QPoint(left() - 200, 100));
    // While dragging, the width stays that of barRect and the height stays compact.
    EXPECT_EQ(bar->size(), QSize(bar->barRect.right - bar->barRect.left, compactHeight()));
    // A hover tick during the drag must leave the height alone, even though the cursor is below
    // the top rows.
    tickAt({left() - 197, 105});
    EXPECT_EQ(bar->height(), compactHeight()) << "no height changes while dragging";

    send(QEvent::MouseButtonRelease, {left() - 197, 105}, Qt::NoButton);
    // Releasing puts the bar back at y = 0 while keeping its new x, and barRect follows the
    // geometry so later hover ticks use the new place.
    EXPECT_EQ(bar->pos(), QPoint(left() - 200, 0));
    EXPECT_EQ(bar->barRect, winRectOf(bar->geometry()));
    send(QEvent::MouseMove, {left(), 300}, Qt::NoButton);
    // Once the button is released, a move with no button held must not drag the bar.
    EXPECT_EQ(bar->pos(), QPoint(left() - 200, 0)) << "moving without the button does not drag";
}

TEST_F(TheToolbar, PressingAwayFromTheGripDoesNotDrag)
{
    bar->show();
    // On the top row but 200 pixels from the left edge, the bar turns compact without the grip.
    tickAt({left() + 200, 0});
    ASSERT_FALSE(bar->gripActive);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 5), QPointF(left() + 200, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 50), QPointF(left() + 100, 50), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    // A press and move away from the grip leave the bar where it loaded.
    EXPECT_EQ(bar->pos(), QPoint(left(), 0));
}

TEST(MenuHost, MenusHoldTheirItemsInOrderWithTheirNames)
{
    // instance must return the same host each time, and the host itself is never shown.
    MenuHost *host = MenuHost::instance();
    ASSERT_EQ(MenuHost::instance(), host) << "one menu host";
    EXPECT_FALSE(host->isVisible());

    struct Menu {
        QMenu *menu;
        const char *name;
        const char16_t *title;
        QList<std::pair<const char *, const char16_t *>> items;  // "-" is a separator
    };
    const Menu menus[] = {
        {host->mnu_file, "mnu_file", u"文件",
         {{"mnu_xx1", u"作者"}, {"xx1", u"-"}, {"mnu_xx2", u"升级"}, {"xx2", u"-"},
          {"mnu_xx3", u"数学屏保"}, {"xx3", u"-"}, {"mnu_exit", u"退出"}}},
        {host->kv_file, "kv_file", u"工具",
         {{"kv1", u"设置"}, {"kk9", u"-"}, {"kv2", u"删除班级设置"}, {"k9u", u"-"}, {"kv3", u"重设数据表"},
          // the program's own additions, behind a separator at the end
          {"kv_sepNew", u"-"}, {"kv_archive", u"存档本次考试"}, {"kv_password", u"密码设置"}}},
        {host->df, "df", u"工作表",
         {{"hh1", u"到各班级表"}, {"fg11", u"-"}, {"hh2", u"试卷分析"},
          {"df_sepNew", u"-"}, {"df_importRoster", u"导入学生名单…"}, {"df_importMarks", u"导入考试成绩…"},
          {"df_progress", u"进退步分析"}, {"df_exportPdf", u"导出成绩单PDF"}, {"df_classReport", u"班级成绩分析…"},
          {"df_slips", u"成绩条与家长通知…"}}},
    };
    // Each menu's name and title, then every item in order: name, separator or caption, no
    // shortcut, not checkable, enabled.
    for (const Menu &m : menus) {
        EXPECT_EQ(m.menu->objectName(), QLatin1String(m.name));
        EXPECT_EQ(m.menu->title(), QString::fromUtf16(m.title));
        const QList<QAction *> actions = m.menu->actions();
        ASSERT_EQ(actions.size(), m.items.size()) << m.name;
        for (int i = 0; i < actions.size(); ++i) {
            const QString caption = QString::fromUtf16(m.items[i].second);
            EXPECT_EQ(actions[i]->objectName(), QLatin1String(m.items[i].first));
            EXPECT_EQ(actions[i]->isSeparator(), caption == QLatin1String("-")) << m.items[i].first;
            if (!actions[i]->isSeparator())
                EXPECT_EQ(actions[i]->text(), caption);
            EXPECT_TRUE(actions[i]->shortcut().isEmpty());
            EXPECT_FALSE(actions[i]->isCheckable());
            EXPECT_TRUE(actions[i]->isEnabled());
        }
    }
}

TEST(MenuHost, ItemsRunTheirOwnCommands)
{
    // Keeps the wired commands so they can be put back after the entries are replaced below.
    const Commands wired = commands();
    QString ran;
    // Each recording callback captures ran by reference, so it is only valid inside this test.
    auto record = [&ran](const char *name) { return [&ran, name](QWidget *) { ran = QLatin1String(name); }; };
    Commands &c = commands();
    c.showScreenSaver = record("showScreenSaver");
    c.showSettings = record("showSettings");
    c.showDeleteDialog = record("showDeleteDialog");
    c.resetDataSheet = record("resetDataSheet");
    c.showPaperAnalysis = record("showPaperAnalysis");
    c.showCommentEditor = record("showCommentEditor");
    c.showClassReport = record("showClassReport");

    MenuHost *host = MenuHost::instance();
    const std::pair<QAction *, const char *> items[] = {
        {host->mnu_xx3, "showScreenSaver"}, {host->kv1, "showSettings"},      {host->kv2, "showDeleteDialog"},
        {host->kv3, "resetDataSheet"},      {host->hh2, "showPaperAnalysis"}, {host->df_classReport, "showClassReport"},
    };
    for (const auto &[item, command] : items) {
        ran.clear();
        // trigger runs the connected command at once, so ran is set before the check.
        item->trigger();
        EXPECT_EQ(ran, QLatin1String(command)) << item->objectName().toStdString();
    }
    // Puts the real wiring back for the tests that follow.
    commands() = wired;
}

TEST(MenuHost, AuthorShowsTheAboutBoxAndUpgradeOpensTheHomepage)
{
    // Both live for the whole test, so the about box is recorded and the homepage is not really
    // opened.
    platform::MessageScript script;
    platform::ShellOpenRecorder recorder;
    // 作者 shows one message box whose title carries the program name and version.
    MenuHost::instance()->mnu_xx1->trigger();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("《Quorvane》kv6.3"));
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("kv6.3")));
    // 升级 opens the same homepage address as the welcome window's link.
    MenuHost::instance()->mnu_xx2->trigger();
    EXPECT_EQ(recorder.opened(), QStringList{WelcomeWindow::homepageAddress()});
}

// The help page behind the welcome window's links and 升级 knows every
// button of the toolbar and every command of the menus by its caption, and
// sends the teacher to dialogs, never into a settings file.
TEST(HelpPage, NamesEveryToolbarButtonAndMenuCommand)
{
    // The homepage address is a local file URL, read here as the help page.
    QFile page(QUrl(WelcomeWindow::homepageAddress()).toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    Toolbar bar;
    // Only the buttons' captions are needed, so the timers are stopped and nothing is ticked.
    bar.Timer1->stop();
    bar.Timer2->stop();
    QStringList captions;
    // Captions are gathered from every toolbar button and from each menu's title and non-separator
    // items.
    for (const QPushButton *button : bar.findChildren<QPushButton *>())
        captions << button->text();
    for (const QMenu *menu : MenuHost::instance()->findChildren<QMenu *>()) {
        captions << menu->title();
        for (const QAction *item : menu->actions())
            if (!item->isSeparator())
                captions << item->text();
    }
    // The lower bound keeps the test from passing on an empty caption list if the searches found
    // nothing.
    EXPECT_GE(captions.size(), 20);
    for (const QString &caption : captions)
        EXPECT_TRUE(html.contains(caption)) << "the help page does not name " << caption.toStdString();
    // The page must not send the teacher to a settings file by name, folder or wording.
    for (const QString fileTalk : {"Quorvane.conf", "配置文件", "设置文件", ".config"})
        EXPECT_FALSE(html.contains(fileTalk)) << fileTalk.toStdString();
    // The page must mention these three words, including the 密码设置 menu item.
    for (const QString place : {"backups", "十份", "密码设置"})
        EXPECT_TRUE(html.contains(place)) << place.toStdString();
}

}  // namespace

int main(int argc, char **argv)
{
    quorvane::test::TempHome home;  // never the real user's settings or data
    QApplication app(argc, argv);
    // Installed once before any widget is built, since the button font and caption-width checks
    // depend on it.
    platform::installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
