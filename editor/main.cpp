// Marquill, the help editor: creates its four windows and runs until the
// topic manager is closed.
//
//   Marquill [HELPFILE]
#include "GermanTexts.h"
#include "MarquillProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marquill"));
    UseGermanTexts(app);
    const QStringList arguments = QApplication::arguments(); // Qt's own options taken out
    TMarquillProgram program;
    program.Start(arguments.value(1));
    return app.exec();
}
