// main() of the test programs that need a QApplication: windows, fonts and
// painting. Runs on whatever platform QT_QPA_PLATFORM names (offscreen in
// the test command). The user's state and settings folders point into a
// fresh folder of the run, so no test reads or leaves recovery files or
// settings of the real user.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
