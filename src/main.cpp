// Quorvane kv6.3: the program starts at its welcome window.

#include "Fonts.h"
#include "Form4.h"
#include "Session.h"
#include "WireCommands.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    quorvane::platform::installFontSubstitutions();
    QApplication::setFont(quorvane::platform::songFont(9));
    // The program ends through its exit sequence or by closing the welcome
    // window unstarted, not when Qt sees no main window left.
    QApplication::setQuitOnLastWindowClosed(false);

    quorvane::Wire_Commands();
    auto *welcome = new quorvane::Form4;
    welcome->show();
    const int code = QApplication::exec();
    quorvane::session::release();
    return code;
}
