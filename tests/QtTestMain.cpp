// main() of the test programs that need a QApplication: windows, fonts and
// painting. Runs on whatever platform QT_QPA_PLATFORM names (offscreen in
// the test command).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
