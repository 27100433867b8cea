// A Marquill for the crash test: the program's windows, started with the
// help file named on the command line as Marquill starts, then two changes
// of the author (the first topic deleted, a new one stored at the top). It
// prints the path of its recovery file once that is written and runs on
// until it is killed.
#include "MarquillProgram.h"
#include "RecoveryKeeper.h"

#include <QApplication>
#include <QPushButton>
#include <cstdio>

using namespace shp;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    marquill::TMarquillProgram program(shp::Env::Default());
    program.Start(QString::fromLocal8Bit(argv[1]));
    marquill::TForm1 &manager = program.Form1;
    manager.SelectIndex(0);
    manager.DeleteButton()->click();
    manager.InsertTopic(0, "NEU=neu \\Bfett\\b");
    if (!manager.Recovery()->Flush())
        return 3;
    std::printf("%s\n", manager.Recovery()->FilePath().toLocal8Bit().constData());
    std::fflush(stdout);
    return app.exec();
}
