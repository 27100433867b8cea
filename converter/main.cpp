// folioweb: converts a help file into one HTML page.
#include "Env.h"
#include "ProgramInfo.h"
#include "ProgramStart.h"
#include "SaveSignals.h"
#include "folioweb1.h"
#include "foliowebHelp.h"

#include <QApplication>
#include <QIcon>

using namespace shp;

int main(int argc, char **argv)
{
    if (AnswerHelpOrVersion(argc, argv, "folioweb", folioweb::kFoliowebHelp))
        return 0; // before Qt, which needs a display
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("folioweb");
    QApplication::setWindowIcon(QIcon::fromTheme("folioweb"));

    StartProgram(app);

    RemoveTemporaryFilesOnSignals(); // a signal while a page is written leaves no temporary file
    Env &env = Env::Default(); // the one Env of the program
    folioweb::TForm1 form(folioweb::TForm1::DefaultSettingsPath(env), env);
    form.show();
    return app.exec();
}
