// Quorvane kv6.3: the program starts at its welcome window.

#include "Fonts.h"
#include "Form4.h"
#include "Session.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    quorvane::platform::installFontSubstitutions();
    QApplication::setFont(quorvane::platform::songFont(9));

    auto *welcome = new quorvane::Form4;
    welcome->show();
    const int code = QApplication::exec();
    quorvane::session::release();
    return code;
}
