// main() of the language test: a plain environment as a user without any
// language settings has it (LANG=C, no LANGUAGE, no LC_ALL), then the
// application object and the start every program of the kit makes.
#include "ProgramStart.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("LANG", "C", 1);
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    QTemporaryDir home;
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    QApplication app(argc, argv);
    shp::StartProgram(app);
    return RUN_ALL_TESTS();
}
