// folioweb: converts a help file into one HTML page.
#include "ProgramStart.h"
#include "folioweb1.h"

#include <QApplication>
#include <QIcon>

using namespace shp;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("folioweb");
    QApplication::setWindowIcon(QIcon::fromTheme("folioweb"));

    StartProgram(app);

    folioweb::TForm1 form(folioweb::TForm1::DefaultSettingsPath());
    form.show();
    return app.exec();
}
