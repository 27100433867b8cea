// Marquill, the help editor: creates its four windows and runs until the
// topic manager is closed.
#include "FormLook.h"
#include "GermanTexts.h"
#include "HeapReserve.h"
#include "MarquillProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    HeapReserve::Enable(); // help files of hundreds of MB load in one heap step
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marquill"));
    UseGermanTexts(app);
    FormLook::UseFormFont(app);
    TMarquillProgram program;
    program.Start();
    return app.exec();
}
