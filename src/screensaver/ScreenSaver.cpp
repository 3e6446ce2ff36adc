/*
 * Runs the full-screen flower saver and its unlock path. Show_Screen_Saver keeps a single
 * instance; Form_Load shows the start message, then the window, seeds the random source, starts
 * the 10 ms timer and creates the LockHold. Each tick has FlowerField fill petals, Draw_Petals
 * paints them into the persistent image drawing, and only the changed rectangle is repainted,
 * which paintEvent copies from that image. A key or a right click opens the UnlockDialog; its
 * unlocked signal runs Unload, which sets the flag closeEvent requires before the window closes
 * and is deleted.
 */
#include "ScreenSaver.h"

#include "FlowerPainter.h"
#include "Fonts.h"
#include "MessageBox.h"
#include "ScreenLock.h"
#include "Settings.h"
#include "Twips.h"
#include "UnlockDialog.h"
#include "LockHold.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>

namespace quorvane {

namespace {
// The QPointer clears itself when the closed saver is deleted, so the next Show_Screen_Saver makes
// a new one.
QPointer<ScreenSaver> theScreenSaver;
}  // namespace

ScreenSaver::ScreenSaver(std::unique_ptr<screensaver::RandomSource> randomSource)
    : QWidget(nullptr), random(std::move(randomSource))
{
    // Deleted once closed; the destructor also clears the screen-locked flag.
    setAttribute(Qt::WA_DeleteOnClose);
    // Every paint fills its whole area, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("Form51"));
    setFocusPolicy(Qt::StrongFocus);

    // The caption is painted into the drawing once, so the flowers may
    // paint over it; the label itself stays off screen.
    Label1 = new QLabel(QStringLiteral("按键盘上任一键结束！"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_DontShowOnScreen);
    Label1->setAutoFillBackground(true);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 64));
    palette.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(palette);
    Label1->setFont(platform::songFont(36));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(platform::twipsRect(240, 1560, 7215, 1095));
    Label1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(0);  // not ticking until the load
    connect(Timer1, &QTimer::timeout, this, &ScreenSaver::Timer1_Timer);
}

ScreenSaver::~ScreenSaver() { platform::setScreenLocked(false); }

// The default password is no secret; one the teacher chose is not shown.
QString ScreenSaver::startMessage()
{
    const QString password = platform::unlockPasswordIsDefault() ? platform::DefaultUnlockPassword
                                                                 : QStringLiteral("（您设置的解锁密码）");
    return platform::paragraphs({QStringLiteral("注意！"), QStringLiteral("鼠标右击可解除屏幕保护！"),
                                 QStringLiteral("解除密码为：") + password});
}

void ScreenSaver::Form_Load(QWidget *messageParent)
{
    platform::msgBox(messageParent, startMessage(), platform::ProgramTitle);

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Verovedez Uruvava"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024×768 drawing and window are used.
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    drawing = QImage(screenRect.size(), QImage::Format_RGB32);
    drawing.fill(Qt::black);
    Label1->render(&drawing, Label1->pos());

    setGeometry(screenRect);
    // While this flag is set, returnFocusNow does not pull Calc forward.
    platform::setScreenLocked(true);
    showFullScreen();
    raise();
    activateWindow();
    setFocus();

    // A source given to the constructor, such as a scripted one, is kept.
    if (!random)
        random = std::make_unique<screensaver::SeededRandom>(screensaver::SeededRandom::clockSeed());
    Timer1->setInterval(10);
    Timer1->start();

    // The front is the unlock dialog while it is visible, otherwise the saver; the hold is a child
    // of the saver.
    lockHold = new screensaver::LockHold(this, [this]() -> QWidget * {
        if (login && login->isVisible())
            return login;
        return this;
    });
}

void ScreenSaver::Timer1_Timer()
{
    // Grown before the tick, so petals placed within the current client size land inside the
    // image.
    growCanvasTo(size());
    petals.clear();
    flowers.tick(*random, {width(), height()}, petals);
    // The rectangle is empty when nothing was painted, and then no repaint is asked for.
    const QRect changed = screensaver::Draw_Petals(drawing, petals);
    if (!changed.isEmpty())
        update(changed);
}

void ScreenSaver::Unload()
{
    // Must come before close, or closeEvent ignores the close.
    unlocked = true;
    platform::setScreenLocked(false);
    // Deleting the hold releases the grabs before the window goes, and the QPointer then reads
    // null.
    delete lockHold;
    Timer1->stop();
    close();
}

void ScreenSaver::Show_Unlock_Dialog()
{
    // Made once and reused; after the user closes it, its WA_DeleteOnClose deletion nulls the
    // QPointer and the next key makes a new one.
    if (!login) {
        login = new UnlockDialog(this);
        connect(login, &UnlockDialog::unlocked, this, &ScreenSaver::Unload);
    }
    login->show();
    login->raise();
    login->activateWindow();
    // Brought back at once rather than at the next 100 ms check, so the dialog gets the focus and
    // the grabs are renewed.
    if (lockHold)
        lockHold->bringBack();
}

void ScreenSaver::Form_MouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        Show_Unlock_Dialog();
}

void ScreenSaver::Form_KeyDown() { Show_Unlock_Dialog(); }

void ScreenSaver::mousePressEvent(QMouseEvent *event)
{
    Form_MouseDown(event->button());
    event->accept();
}

void ScreenSaver::keyPressEvent(QKeyEvent *event)
{
    Form_KeyDown();
    event->accept();
}

void ScreenSaver::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, Qt::black);  // beyond the drawing, if the window outgrew it
    // Copies only the exposed part; where the window is larger than the image nothing is drawn,
    // and the black fill stays.
    painter.drawImage(area.topLeft(), drawing, area);
}

void ScreenSaver::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    growCanvasTo(size());
}

void ScreenSaver::growCanvasTo(QSize size)
{
    // Only grows, never shrinks, and does nothing before Form_Load makes the image. Example: image
    // 1920×1080, window 2000×1000, gives a 2000×1080 image with the old drawing at the top left.
    if (drawing.isNull() || (size.width() <= drawing.width() && size.height() <= drawing.height()))
        return;
    QImage larger(size.expandedTo(drawing.size()), QImage::Format_RGB32);
    larger.fill(Qt::black);
    // The temporary painter ends with the statement, before the image is moved.
    QPainter(&larger).drawImage(0, 0, drawing);
    drawing = std::move(larger);
}

void ScreenSaver::closeEvent(QCloseEvent *event)
{
    // Only the unlock password ends the saver, not the window manager.
    if (!unlocked) {
        // A close from the window manager or a shortcut leaves the window open.
        event->ignore();
        return;
    }
    Timer1->stop();
    if (login)
        login->close();
    QWidget::closeEvent(event);
}

void Show_Screen_Saver(QWidget *parent)
{
    // A second request only brings the open saver forward.
    if (theScreenSaver) {
        theScreenSaver->raise();
        theScreenSaver->activateWindow();
        return;
    }
    // No random source given, so Form_Load seeds one from the clock.
    theScreenSaver = new ScreenSaver;
    theScreenSaver->Form_Load(parent);
}

ScreenSaver *openScreenSaver() { return theScreenSaver; }

}  // namespace quorvane
