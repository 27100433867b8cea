// folioweb: converts a help file into one HTML page.
#include "FormLook.h"
#include "GermanTexts.h"
#include "folioweb1.h"

#include <QApplication>
#include <QIcon>

using namespace shp;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("folioweb");
    QApplication::setWindowIcon(QIcon::fromTheme("folioweb"));

    UseGermanTexts(app);
    FormLook::UseFormFont(app);

    folioweb::TForm1 form(folioweb::TForm1::DefaultSettingsPath());
    form.show();
    return app.exec();
}
