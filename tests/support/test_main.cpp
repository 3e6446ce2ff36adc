// gtest main for tests that talk to a real headless LibreOffice.
#include "TempHome.h"
#include "SofficeFixture.h"

#include <QApplication>

int main(int argc, char **argv)
{
    quorvane::test::TempHome home;  // never the real user's settings or data
    QApplication qapp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new quorvane::test::SofficeEnvironment);
    return RUN_ALL_TESTS();
}
