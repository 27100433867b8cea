/*
 * Supplies the converter's German help text as a single constant, which main hands to the option
 * check before it creates the QApplication.
 */
#pragma once

// What "folioweb --help" prints.
namespace folioweb {

// Each printed line ends in its own "\n", since the compiler joins adjacent literals without a
// separator.
inline constexpr const char *kFoliowebHelp
    = "Aufruf: folioweb [OPTION]...\n"
      "Wandelt eine Syntaxhilfe (*.SHP) in eine HTML-Seite um. Öffnet das Fenster,\n"
      "in dem Quelldatei, Zieldatei und Titel eingetragen werden; „Konvertieren“\n"
      "schreibt die Seite.\n"
      "\n"
      "      --help     diese Hilfe anzeigen und beenden\n"
      "      --version  Versionsinformation anzeigen und beenden\n"
      "\n"
      "Außerdem nimmt folioweb die Optionen von Qt an, etwa -platform NAME.\n"
      "\n"
      "Beispiel:\n"
      "  folioweb\n"
      "Dasselbe ohne Fenster:\n"
      "  shptool convert KIWI8.SHP KIWI8.html --title \"Kiwi-8 Syntaxhilfe\"\n"
      "\n"
      "Mehr in „man folioweb“.\n";

} // namespace folioweb
