#pragma once

class QGuiApplication;

namespace shp {

// What every program of the kit does right after making its application
// object (Marquill, folioweb, and every shptool subcommand that draws or
// opens a window): Qt's own texts in German whatever the system language
// (standard buttons, file and print dialogs, the names of keys in
// shortcuts: "Strg++"), German as the widgets' default locale, and the form
// font (FormLook::FormFont) as the application's font, so that message
// boxes and dialogs take it too; Shift+F10 opens the context menu of the
// focused control (WindowMenu::OpenWithShiftF10).
void StartProgram(QGuiApplication &app);

} // namespace shp
