// Marquill, the help editor: creates its four windows and runs until the
// topic manager is closed.
#include "GermanTexts.h"
#include "MarquillProgram.h"
#include "ViewerSettings.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marquill"));
    UseGermanTexts(app);
    TMarquillProgram program;
    program.SyntaxHelpForm.UseSettingsFile(DefaultViewerSettingsPath());
    program.Start();
    return app.exec();
}
