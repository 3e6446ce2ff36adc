// The program up to its running session, for tests that kill it: the
// single-instance step, then the start button's work with the program's own
// Calc options (headless here). Prints "ready <soffice pid>" and runs on.
// With --no-death-signal its soffice does not die with it, as one of a run
// that missed the signal.

#include "MessageBox.h"
#include "Session.h"
#include "SingleInstance.h"
#include "StartSession.h"
#include "WindowsDir.h"

#include <QApplication>
#include <cstdio>

using namespace quorvane;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const auto instance = Claim_Single_Instance(Get_Windows_Dir());
    if (!instance)
        return 3;
    platform::MessageScript quiet;
    Application::Options options = programCalcOptions();
    options.headless = true;
    options.endWithProgram = !QCoreApplication::arguments().contains(QStringLiteral("--no-death-signal"));
    try {
        Start_Session(workbookPathOf(systemDirOf(Get_Windows_Dir())), options, nullptr);
    } catch (const SpreadsheetError &e) {
        std::fprintf(stdout, "failed %s\n", e.message().toUtf8().constData());
        return 2;
    }
    std::fprintf(stdout, "ready %lld\n", static_cast<long long>(xlApp->processId()));
    std::fflush(stdout);
    return QApplication::exec();
}
