// Quorvane kv6.3: the program starts at its welcome window.

#include "CalcWindow.h"
#include "FileDialogs.h"
#include "Fonts.h"
#include "WelcomeWindow.h"
#include "Session.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "WindowsDir.h"
#include "WireCommands.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    // The desktop matches the windows to the menu entry quorvane.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvane"));
    QIcon icon;
    for (const char *size : {"16x16", "32x32", "48x48", "256x256"})
        icon.addFile(QStringLiteral(":/icons/%1/quorvane.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);
    // Qt's own buttons and dialogs (确定, 取消 …) in Chinese.
    QTranslator qtChinese;
    if (qtChinese.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtChinese);
    quorvane::platform::installFontSubstitutions();
    QApplication::setFont(quorvane::platform::songFont(9));
    // The program ends through its exit sequence or by closing the welcome
    // window unstarted, not when Qt sees no main window left.
    QApplication::setQuitOnLastWindowClosed(false);

    // Before anything else: one running program per user. A later start
    // brings the running one forward and ends here.
    const auto instance = quorvane::Claim_Single_Instance(quorvane::Get_Windows_Dir());
    if (!instance)
        return 0;
    quorvane::platform::writeMissingPasswords();

    quorvane::Wire_Commands();
    quorvane::installCalcFocusReturn(app);
    quorvane::platform::installFileDialogColumnFit(app);
    auto *welcome = new quorvane::WelcomeWindow;
    welcome->show();
    const int code = QApplication::exec();
    quorvane::session::release();
    return code;
}
