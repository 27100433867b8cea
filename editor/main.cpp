// Marquill, the help editor: creates its four windows and runs until the
// topic manager is closed.
//
//   Marquill [HELPFILE]
//   Marquill --help | --version
#include "HeapReserve.h"
#include "MarquillHelp.h"
#include "MarquillProgram.h"
#include "ProgramInfo.h"
#include "ProgramStart.h"
#include "SaveSignals.h"
#include "ViewerSettings.h"

#include <QApplication>

using namespace shp;

int main(int argc, char **argv)
{
    if (AnswerHelpOrVersion(argc, argv, "Marquill", marquill::kMarquillHelp))
        return 0; // before Qt, which needs a display
    HeapReserve::Enable(); // help files of hundreds of MB load in one heap step
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marquill"));
    StartProgram(app);
    const QStringList arguments = QApplication::arguments(); // Qt's own options taken out
    RemoveTemporaryFilesOnSignals(); // a signal during a save leaves no temporary file
    Env &env = Env::Default(); // the one Env of the program
    marquill::TMarquillProgram program(env);
    program.SyntaxHelpForm.UseSettingsFile(DefaultViewerSettingsPath(env));
    program.Start(arguments.value(1));
    program.ViewerService.Register(); // F1 of other programs reaches the help being written
    return app.exec();
}
