// Program start: the four windows, and the end of the program when the main
// window is closed.
#include "../format/TempDir.h"

#include "MarquillProgram.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace shp;

using namespace marquill;

// Runs the whole program on a small help file, once through its event loop to the exit code and
// once through the viewer service that answers for the loaded file. Each test points the XDG
// folders into its own TempDir before it makes TMarquillProgram, so that the program's state and
// settings stay out of the user's folders.
TEST(ProgramTest, ClosingTheMainWindowEndsTheProgramWhileTheViewerIsOpen)
{
    TempDir dir;
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir.File("state")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
    const std::string helpFile = dir.File("start.shp");
    TempDir::Write(helpFile, "A=text\r\n");
    TMarquillProgram program(shp::Env::Default());
    program.Start(QString::fromStdString(helpFile));
    ASSERT_EQ(program.Form1.Topics().LineCount(), 1);
    program.Form1.ShowPreview("A");
    ASSERT_TRUE(program.SyntaxHelpForm.isVisible());

    // The zero timer fires only once exec() runs, so the close happens inside the loop it has to
    // end.
    QTimer::singleShot(0, &program.Form1, [&] { program.Form1.close(); });
    QTimer guard;
    guard.setSingleShot(true);
    // If the open viewer kept the program alive, this would end the loop after ten seconds with
    // code 1, and the test would fail instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(program.Form1.isVisible());
}

TEST(ProgramTest, ThePreviewAnswersForTheLoadedFileWithTheTopicsBeingWritten)
{
    TempDir dir;
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir.File("state")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
    const std::string helpFile = dir.File("start.shp");
    TempDir::Write(helpFile, "A=text\r\n");
    TMarquillProgram program(shp::Env::Default());
    EXPECT_EQ(program.ViewerService.HelpFiles(), QStringList());
    program.Start(QString::fromStdString(helpFile));
    // NEU is only in the manager's table; the file on disk still holds A alone.
    program.Form1.InsertTopic(1, "NEU=noch nicht gesichert");
    const QString path = QString::fromStdString(helpFile);
    EXPECT_EQ(program.ViewerService.HelpFiles(), QStringList { path });

    // The name is asked for in small letters, while history and CurrentTopic give the table's
    // spelling, "NEU".
    EXPECT_TRUE(program.ViewerService.ShowTopic(path, QStringLiteral("neu")));
    EXPECT_TRUE(program.SyntaxHelpForm.isVisible());
    EXPECT_EQ(program.SyntaxHelpForm.History().back(), "NEU");
    EXPECT_EQ(program.ViewerService.CurrentTopic(), QStringLiteral("NEU"));
    // Showing the topic has not saved the table.
    EXPECT_TRUE(program.Form1.IsModified());
}
