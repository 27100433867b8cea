// folioweb: converts a help file into one HTML page.
#include "folioweb1.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("folioweb");
    QApplication::setWindowIcon(QIcon::fromTheme("folioweb"));

    // The standard dialogs and boxes speak German whatever the system says.
    QTranslator qtGerman;
    if (qtGerman.load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtGerman);

    TForm1 form(TForm1::DefaultSettingsPath());
    form.show();
    return app.exec();
}
