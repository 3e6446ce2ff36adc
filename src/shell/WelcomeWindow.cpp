/*
 * Shows the welcome window: a version line, three clickable contact labels and a start button,
 * centred on the primary screen once shown. The labels report to this window's event filter, and a
 * mouse release on one of them opens its address. The start button runs Start_Session on the
 * workbook path built from the data folder. When starting fails, it offers repair choices or a
 * retry. Once a start succeeds, it marks the window started, begins watching Calc, shows the
 * toolbar, emits sessionStarted and closes. Closing without a successful start ends the program.
 */
#include "WelcomeWindow.h"

#include "DataFiles.h"
#include "Toolbar.h"
#include "Fonts.h"
#include "MessageBox.h"
#include "Session.h"
#include "ShellOpen.h"
#include "StartSession.h"
#include "Twips.h"
#include "StartupProgress.h"
#include "WindowsDir.h"
#include "WorkbookFileOffer.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace quorvane {

using platform::twipsRect;

namespace {
// Builds a link-styled label with a pointing-hand cursor; its clicks are handled by the window's
// eventFilter, not by the label.
QLabel *contactLabel(QWidget *parent, const QString &text, QRect geometry)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
    return label;
}
}  // namespace

QString WelcomeWindow::homepageAddress()
{
    // Points at help.html among the program's data files as a local file URL, not at a web page.
    return QUrl::fromLocalFile(platform::dataFilePath(QStringLiteral("help.html"))).toString();
}
QString WelcomeWindow::emailAddress() { return QStringLiteral("mailto:team@quorvane.example"); }
QString WelcomeWindow::guestbookAddress()
{
    // The guestbook is the "#guestbook" anchor of that same local help page.
    return homepageAddress() + QStringLiteral("#guestbook");
}

WelcomeWindow::WelcomeWindow(QWidget *parent) : QWidget(parent)
{
    // Closing the window also deletes it, through Qt's deferred deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("欢迎使用"));
    setFont(platform::songFont(9));
    // Sizes come in twips and are turned into pixels by the platform helpers, as are all
    // geometries below.
    setFixedSize(platform::twipsSize(5850, 4485));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(360, 120, 4815, 1215));
    Label1 = new QLabel(QStringLiteral("   [Quorvane]通用版 版本 kv6.3"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(240, 240, 3735, 375));

    Label6 = contactLabel(this, QStringLiteral("给作者写信"), twipsRect(1200, 2040, 2295, 255));
    Label6->setObjectName(QStringLiteral("Label6"));
    Label5 = contactLabel(this, QStringLiteral("访问 Quorvane 主页"), twipsRect(1200, 2400, 3495, 255));
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setToolTip(QStringLiteral("单击到我的主页看看！"));
    Label7 = contactLabel(this, QStringLiteral("到留言簿提出您的意见和建议"), twipsRect(1200, 2760, 4335, 255));
    Label7->setObjectName(QStringLiteral("Label7"));
    // Each label's events go to eventFilter, which maps the label to its address.
    for (QLabel *label : {Label5, Label6, Label7})
        label->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("确    定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(1800, 3480, 1575, 495));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &WelcomeWindow::Command1_Click);

    // Load: where the workbook lives.
    windowsDir = Get_Windows_Dir();
    // systemDir is windowsDir plus "system32/"; Command1_Click builds the workbook path from it.
    systemDir = systemDirOf(windowsDir);
    calcOptions = programCalcOptions();
}

void WelcomeWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without a primary screen, the window stays where Qt placed it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // frameGeometry includes the title bar, so the whole window is centred, not only its
        // client area; this runs after the base showEvent.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Closed without starting: nothing else of the program is open, so it ends.
// (The toolbar is a tool window, which Qt does not count as a reason to stay.)
void WelcomeWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // started_ turns true only after a successful start, so closing then leaves the program
    // running with its toolbar.
    if (!started_)
        session::endProgram();
}

bool WelcomeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release is acted on, so each click opens its address once, not on both press and
    // release.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label5)
            platform::openOrExplain(this, homepageAddress());
        else if (watched == Label6)
            platform::openOrExplain(this, emailAddress());
        else if (watched == Label7)
            platform::openOrExplain(this, guestbookAddress());
    }
    // The event still goes on to the label's own handling.
    return QWidget::eventFilter(watched, event);
}

QString startFailedMessage(const QString &reason)
{
    // The reason comes first, then the prompt; startFailedButtons puts "try again" at index 0.
    return platform::paragraphs({reason, QStringLiteral("可以再试一次，或者退出本软件。")});
}

QStringList startFailedButtons() { return {QStringLiteral("再试一次"), QStringLiteral("退出本软件")}; }

// A start that fails never leads back to this window with the same message:
// the teacher chooses how to go on, or ends the program.
void WelcomeWindow::Command1_Click()
{
    // Disabled so that a second click cannot start again while this one runs; every normal way out
    // of this method ends in close().
    Command1->setEnabled(false);
    const QString path = workbookPathOf(systemDir);
    // Repeats until Start_Session succeeds (break) or the teacher chooses to end; continue retries
    // after a repair.
    for (;;) {
        QString failure;
        {
            // The progress display lives only in this block, so it is gone before the retry box
            // appears; the NotOurWorkbook branch asks while still inside the block, which is why
            // it calls finish() itself.
            StartupProgress progress(this);
            try {
                Start_Session(path, calcOptions, this);
                break;
            } catch (const NotOurWorkbook &e) {
                progress.finish();
                const WorkbookFileOffer offer = workbookFileOffer(e);
                const int chosen = platform::choiceBox(this, offer.text, platform::ProgramTitle, offer.buttons);
                const WorkbookFileChoice choice =
                    chosen >= 0 ? offer.choices.value(chosen) : WorkbookFileChoice::EndProgram;
                if (choice == WorkbookFileChoice::EndProgram) {
                    close();
                    return;
                }
                try {
                    // Moves the file aside, and puts the backup in its place if one was chosen,
                    // then retries the start on the same path.
                    Resolve_Workbook_File(path, choice);
                    continue;
                } catch (const SpreadsheetError &moveFailed) {
                    // A failed move drops to the general retry-or-quit box, carrying its message.
                    failure = moveFailed.message();
                }
            } catch (const SpreadsheetError &e) {
                failure = e.message();
            }
        }
        // Any answer other than the first button closes without starting, and closeEvent then ends
        // the program.
        if (platform::choiceBox(this, startFailedMessage(failure), platform::ProgramTitle, startFailedButtons()) != 0) {
            close();
            return;
        }
    }
    // Set before close() so that closeEvent does not end the program.
    started_ = true;
    session::watchCalc();
    // The toolbar is shown before this window closes, so the program keeps a window.
    Toolbar::showToolbar();
    emit sessionStarted();
    close();
}

}  // namespace quorvane
