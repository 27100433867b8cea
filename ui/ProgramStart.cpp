/*
 * Gives a new application object its shared texts, font and menu key.
 */
#include "ProgramStart.h"

#include "FormLook.h"
#include "GermanTexts.h"
#include "WindowMenu.h"

#include <QGuiApplication>

namespace shp {

void StartProgram(QGuiApplication &app)
{
    UseGermanTexts(app);
    // Set through QGuiApplication, since the render command creates no QApplication.
    QGuiApplication::setFont(FormLook::FormFont());
    WindowMenu::OpenWithShiftF10(app);
}

} // namespace shp
