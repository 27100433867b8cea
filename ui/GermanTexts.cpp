/*
 * Sets the default locale and installs Qt's base translation from Qt's own translations directory.
 */
#include "GermanTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace shp {

void UseGermanTexts(QCoreApplication &app)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    auto *translator = new QTranslator(&app);
    // Tries longer file names before shorter ones such as qtbase_de; without a match no translator
    // is installed.
    if (translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

} // namespace shp
