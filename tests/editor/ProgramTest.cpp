// Program start: the four windows, and the end of the program when the main
// window is closed.
#include "MarquillProgram.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ProgramTest, ClosingTheMainWindowEndsTheProgramWhileTheViewerIsOpen)
{
    TMarquillProgram program;
    program.Start();
    program.Form1.Topics.InsertLine(0, "A=text");
    program.Form1.ShowPreview("A");
    ASSERT_TRUE(program.SyntaxHelpForm.isVisible());

    QTimer::singleShot(0, &program.Form1, [&] { program.Form1.close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(program.Form1.isVisible());
}
