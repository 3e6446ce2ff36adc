// gtest main for tests that talk to a real headless LibreOffice.
#include "SofficeFixture.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new quorvane::test::SofficeEnvironment);
    return RUN_ALL_TESTS();
}
