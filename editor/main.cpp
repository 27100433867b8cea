// Marquill, the help editor: creates its four windows and runs until the
// topic manager is closed.
//
//   Marquill [HELPFILE]
#include "HeapReserve.h"
#include "MarquillProgram.h"
#include "ProgramStart.h"
#include "ViewerSettings.h"

#include <QApplication>

using namespace shp;

int main(int argc, char **argv)
{
    HeapReserve::Enable(); // help files of hundreds of MB load in one heap step
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marquill"));
    StartProgram(app);
    const QStringList arguments = QApplication::arguments(); // Qt's own options taken out
    marquill::TMarquillProgram program;
    program.SyntaxHelpForm.UseSettingsFile(DefaultViewerSettingsPath());
    program.Start(arguments.value(1));
    return app.exec();
}
