/*
 * Keeps the German usage text as one compile-time string: the adjacent literals join into one,
 * each text line brings its own newline, and inline lets several sources include it while sharing
 * a single object.
 */
#pragma once

// What "Marquill --help" prints.
namespace marquill {

inline constexpr const char *kMarquillHelp
    = "Aufruf: Marquill [OPTION]... [HILFEDATEI]\n"
      "Schreibt und ordnet die Themen einer Syntaxhilfe (*.SHP). Öffnet die\n"
      "Themenverwaltung; eine angegebene HILFEDATEI wird gleich geladen.\n"
      "\n"
      "      --help     diese Hilfe anzeigen und beenden\n"
      "      --version  Versionsinformation anzeigen und beenden\n"
      "\n"
      "Außerdem nimmt Marquill die Optionen von Qt an, etwa -platform NAME.\n"
      "\n"
      "Beispiel:\n"
      "  Marquill /usr/share/doc/marquill/examples/KIWI8.SHP\n"
      "\n"
      "Mehr in „man Marquill“, das Dateiformat in „man 5 marquill-helpfile“.\n";

} // namespace marquill
