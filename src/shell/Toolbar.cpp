/*
 * An always-on-top frameless bar at the top of the screen that switches between a compact and a
 * tall height as the pointer moves. Timer1 polls the pointer every 50 ms and applies
 * Hover_Decision to set the height and the grip pointer. Timer2 steps a frame colour each second
 * and repaints, and each repaint made while the pointer is off the bar queues a raise. Dragging
 * from the grip moves the bar; on release the bar returns to the top and compact height, and
 * barRect, the remembered geometry the hover tests use, is updated. The menu and comment buttons
 * do nothing while the screen is locked; the exit button has no such check.
 */
#include "Toolbar.h"

#include "BusyCursor.h"
#include "Commands.h"
#include "Fonts.h"
#include "MenuHost.h"
#include "ScreenLock.h"
#include "Session.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace quorvane {

using platform::twipsRect;
using platform::twipsToPixelsX;
using platform::twipsToPixelsY;

namespace toolbar {

// Converts to right/bottom-exclusive edges: a rect at x 10 with width 100 gives right 110.
WinRect winRectOf(const QRect &rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// Right and bottom lie outside: with right 110, x 110 is not in the rect.
bool PtInRect(const WinRect &rect, QPoint point)
{
    return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top &&
           point.y() < rect.bottom;
}

namespace {
MousePointer currentPointer = MousePointer::Default;
}

void setMousePointer(MousePointer pointer)
{
    // Repeated requests change nothing, so a pointer set on every Timer1 tick pushes the override
    // cursor only once.
    if (pointer == currentPointer)
        return;
    // Any other pointer pops the override cursor pushed for SizeAll.
    if (pointer == MousePointer::SizeAll)
        QGuiApplication::setOverrideCursor(Qt::SizeAllCursor);
    else
        QGuiApplication::restoreOverrideCursor();
    currentPointer = pointer;
}

MousePointer mousePointer() { return currentPointer; }

HoverDecision Hover_Decision(QPoint cursorPos, const WinRect &barRect, int windowHeightPixels,
                             int compactHeightPixels)
{
    const bool inside = PtInRect(barRect, cursorPos);
    // Compact when the pointer is on the top TopEdgeRows rows, or when the bar is already at
    // compact height with the pointer inside it; in every other case the result is not compact and
    // Timer1 makes the bar tall.
    const bool compact =
        cursorPos.y() <= TopEdgeRows || (windowHeightPixels == compactHeightPixels && inside);
    if (!compact)
        return {};
    // Left of the bar on the top rows the difference is negative: still the grip.
    return {true, cursorPos.x() - barRect.left <= GripWidthPixels};
}

QColor classicPaletteColour(int index)
{
    static const QColor palette[16] = {
        {0, 0, 0},       {0, 0, 128},     {0, 128, 0},   {0, 128, 128},
        {128, 0, 0},     {128, 0, 128},   {128, 128, 0}, {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},     {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},     {255, 0, 255},   {255, 255, 0}, {255, 255, 255},
    };
    // The double modulo keeps negative indices in range: -1 gives 15 and 17 gives 1.
    return palette[((index % 16) + 16) % 16];
}

ColourTick Colour_Tick(int colourStep)
{
    // Steps above 64 start over at 0, and each tick adds 15. From 0 the steps run 0, 15, 30, 45,
    // 60, then 75 becomes 0, giving colour indices 0, 15, 14, 13, 12 and then 0 again.
    if (colourStep > 64)
        colourStep = 0;
    return {classicPaletteColour(colourStep % 16), colourStep + 15};
}

bool Repaint_Raises(const WinRect &barRect, QPoint cursorPos) { return !PtInRect(barRect, cursorPos); }

}  // namespace toolbar

namespace {
// Becomes null once the bar is deleted, which happens on close because of WA_DeleteOnClose.
// instance() then returns null, and showToolbar makes a new bar.
QPointer<Toolbar> theToolbar;
const QColor PureBlue(0, 0, 255);

QPushButton *toolbarButton(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(platform::songFont(9));
    button->setGeometry(geometry);
    // The buttons never take keyboard focus.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
}  // namespace

Toolbar::Toolbar(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Starts compact at the top edge of the screen.
    setGeometry(twipsRect(toolbar::InitialLeftTwips, 0, toolbar::WidthTwips, toolbar::CompactHeightTwips));

    // The buttons sit on a panel taller than the compact bar: compact clips
    // it, tall shows a strip of the window's own background below it. The
    // panel shares the bar's blue, so the teacher sees a blue bar.
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(0, 0, 4920, 465));
    Picture1->setAutoFillBackground(true);
    // The panel uses the Window role, which the palette set below makes blue.
    Picture1->setBackgroundRole(QPalette::Window);

    Button2 = toolbarButton(Picture1, "Button2", QStringLiteral("文件"), twipsRect(240, 0, 855, 375));
    Button8 = toolbarButton(Picture1, "Button8", QStringLiteral("工具"), twipsRect(1080, 0, 975, 375));
    Button1 = toolbarButton(Picture1, "Button1", QStringLiteral("工作表"), twipsRect(2040, 0, 1095, 375));
    Button5 = toolbarButton(Picture1, "Button5", QStringLiteral("写评语"), twipsRect(3120, 0, 735, 375));
    Button7 = toolbarButton(Picture1, "Button7", QStringLiteral("退出"), twipsRect(3840, 0, 735, 375));
    connect(Button2, &QPushButton::clicked, this, &Toolbar::Button2_Click);
    connect(Button8, &QPushButton::clicked, this, &Toolbar::Button8_Click);
    connect(Button1, &QPushButton::clicked, this, &Toolbar::Button1_Click);
    connect(Button5, &QPushButton::clicked, this, &Toolbar::Button5_Click);
    connect(Button7, &QPushButton::clicked, this, &Toolbar::Button7_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    connect(Timer1, &QTimer::timeout, this, &Toolbar::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Toolbar::Timer2_Timer);

    // Load.
    Timer1->setInterval(50);
    Timer2->setInterval(1000);
    setAutoFillBackground(true);
    QPalette blue = palette();
    blue.setColor(QPalette::Window, PureBlue);
    setPalette(blue);
    // Runs before the timers start, so barRect is valid for the first hover test.
    Get_Windows_Rect();
    Timer1->start();
    Timer2->start();
}

Toolbar::~Toolbar()
{
    // The size-all pointer belongs to the bar; it goes with it.
    toolbar::setMousePointer(toolbar::MousePointer::Default);
}

Toolbar *Toolbar::instance() { return theToolbar; }

Toolbar *Toolbar::showToolbar()
{
    if (!theToolbar)
        theToolbar = new Toolbar;
    theToolbar->show();
    return theToolbar;
}

void Toolbar::setHeightTwips(int twips) { resize(width(), twipsToPixelsY(twips)); }

void Toolbar::Get_Windows_Rect()
{
    // Resets to compact height and takes barRect from the frame after the move to y 0, so barRect
    // keeps whatever horizontal place a drag left.
    barHeight = toolbar::CompactHeightTwips;
    setHeightTwips(barHeight);
    move(x(), 0);
    barRect = toolbar::winRectOf(frameGeometry());
}

QPoint Toolbar::fileMenuPosition() const
{
    // At the file button's left edge, 30 twips above the bottom of the bar's compact height.
    return mapToGlobal(QPoint(twipsToPixelsX(240), twipsToPixelsY(barHeight - 30)));
}

void Toolbar::Timer1_Timer()
{
    // Stored on every tick, even while dragging or busy, because paintEvent uses it to decide
    // whether to raise the bar.
    cursorPos = QCursor::pos();
    if (dragOffset || platform::busy())
        return;  // dragging: heights wait for the release; busy: the busy pointer stays
    const auto decision = toolbar::Hover_Decision(cursorPos, barRect, height(), twipsToPixelsY(barHeight));
    if (decision.compact) {
        if (frameColour) {  // a fresh blue background: the frame waits for the next colour tick
            frameColour.reset();
            update();
        }
        // Compact height is applied on every compact tick; resizing to the same size changes
        // nothing.
        setHeightTwips(barHeight);
        gripActive = decision.gripActive;
        toolbar::setMousePointer(gripActive ? toolbar::MousePointer::SizeAll : toolbar::MousePointer::Default);
    } else {
        setHeightTwips(toolbar::TallHeightTwips);
    }
}

void Toolbar::Timer2_Timer()
{
    const auto tick = toolbar::Colour_Tick(colourStep);
    frameColour = tick.colour;
    // colourStep stays within 0 to 79, since Colour_Tick resets any value above 64.
    colourStep = qint16(tick.nextStep);
    update();
}

void Toolbar::paintEvent(QPaintEvent *event)
{
    // The base class paints the blue background first; the frame is drawn over it.
    QWidget::paintEvent(event);
    if (frameColour) {
        // Drawn on the window itself, so it shows only along the edges the
        // button panel leaves free.
        QPainter painter(this);
        QPen pen(*frameColour);
        pen.setWidth(3);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // A 3-pixel pen centred 1.5 pixels inside each edge covers exactly the outer 3 pixels.
        painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    if (toolbar::Repaint_Raises(barRect, cursorPos))
        QMetaObject::invokeMethod(this, &Toolbar::setTopmost, Qt::QueuedConnection);
}

void Toolbar::setTopmost()
{
    // On top at its current place and size; the keyboard stays with Calc,
    // where the teacher types marks. Never above the screen saver.
    if (!platform::screenLocked())
        raise();
}

// The window manager's close (Alt+F4) would leave the program running with
// no way out: only the exit sequence closes the bar.
void Toolbar::closeEvent(QCloseEvent *event)
{
    // Only a spontaneous close is refused, and only until the session has ended; a close the
    // program itself requests goes through.
    if (event->spontaneous() && !session::ended()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void Toolbar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && gripActive) {
        // The offset from barRect's top-left is kept so the bar follows the pointer without
        // jumping.
        dragOffset = event->globalPosition().toPoint() - QPoint(barRect.left, barRect.top);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Toolbar::mouseMoveEvent(QMouseEvent *event)
{
    if (dragOffset) {
        const QPoint topLeft = event->globalPosition().toPoint() - *dragOffset;
        // The size comes from barRect, so during the drag the bar keeps the size last recorded
        // there.
        setGeometry(QRect(topLeft, QSize(barRect.right - barRect.left, barRect.bottom - barRect.top)));
        update();
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void Toolbar::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragOffset && event->button() == Qt::LeftButton) {
        dragOffset.reset();
        Get_Windows_Rect();  // back to the top, compact, and remembered where it now is
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void Toolbar::Button2_Click()
{
    if (platform::screenLocked())
        return;
    activateWindow();
    setFocus();
    // The file menu opens under the file button; the other two menus open at the pointer.
    MenuHost::instance()->mnu_file->exec(fileMenuPosition());
}

void Toolbar::Button8_Click()
{
    if (platform::screenLocked())
        return;
    activateWindow();
    setFocus();
    MenuHost::instance()->kv_file->exec(QCursor::pos());
}

void Toolbar::Button1_Click()
{
    if (platform::screenLocked())
        return;
    activateWindow();
    setFocus();
    MenuHost::instance()->df->exec(QCursor::pos());
}

void Toolbar::Button5_Click()
{
    // The comment editor command runs with no parent window.
    if (!platform::screenLocked())
        runCommand(commands().showCommentEditor, nullptr);
}

// Exit runs even while the screen is locked. Its return value is ignored: when the teacher
// cancels, the bar simply stays.
void Toolbar::Button7_Click() { Exit_Sequence(this); }

}  // namespace quorvane
