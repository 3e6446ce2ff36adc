// gtest main for the screen saver: a widget application on throw-away user
// folders, so the unlock password setting starts at its default.
#include <gtest/gtest.h>

#include "TempHome.h"

#include <QApplication>

int main(int argc, char **argv)
{
    quorvane::test::TempHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
