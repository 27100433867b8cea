/*
 * Declares the entry points of the subcommands and holds their German usage lines and help pages
 * as constants. A usage line leaves out "shptool " because the code that prints it puts "Aufruf:
 * shptool " in front, while a help page carries its whole call and goes to stdout as it stands.
 * The two are separate texts, so a changed option has to be changed in both and in the parser that
 * reads it.
 */
#pragma once

namespace shp {
// A declaration is enough here, as the functions below take it by reference; a source file that
// calls its members needs Env.h.
class Env;
}

// The subcommands of shptool. Each takes the arguments after its name and
// the program's Env (every file is reached through it) and returns the exit
// status; each answers -h and --help with its help on
// standard output (status 0).
int RenderCommand(int argc, char **argv, shp::Env &env);
int ViewCommand(int argc, char **argv, shp::Env &env);
// Needs exactly two paths. With --html5 the page is built by TopicTable and WriteHtml5Page,
// otherwise by TSHPConverter, so a change to one output leaves the other as it is.
int ConvertCommand(int argc, char **argv, shp::Env &env);
// Names after --topic are looked up before the PDF is written, so an unknown one ends the run with
// status 1 and leaves the output untouched.
int PdfCommand(int argc, char **argv, shp::Env &env);
int CheckCommand(int argc, char **argv, shp::Env &env);
// Reads the file twice, names first and texts second, and prints results while the scan goes on.
// Finding nothing still gives status 0.
int FindCommand(int argc, char **argv, shp::Env &env);

// How each subcommand is called, after "shptool ".
inline constexpr const char *kRenderUsage
    = "render HILFEDATEI THEMA [--width PIXEL] [--height PIXEL] [--zoom FAKTOR] [--png DATEI] "
      "[--anchors] [--find WÖRTER [--hits]]";
inline constexpr const char *kViewUsage = "view HILFEDATEI [THEMA]";
// Printed with status 2 when the file or the words are missing, and when N is 0 or not a whole
// number.
inline constexpr const char *kFindUsage = "find HILFEDATEI WÖRTER… [--max N]";
// The parser also takes the title in one argument, as --title=TITEL.
inline constexpr const char *kConvertUsage
    = "convert QUELLDATEI ZIELDATEI [--title TITEL] [--html5] [--verbose]";
// NAME… runs up to the next argument that begins with "--", so both files must stand before
// --topic or after a later option. In "--topic LDA a.SHP b.pdf" all three are read as topic names,
// no file is left, and the call ends with status 2.
inline constexpr const char *kPdfUsage
    = "pdf HILFEDATEI AUSGABE.pdf [--width PIXEL] [--paper a4|letter] [--topic NAME…] "
      "[--title TITEL] [--page-per-topic]";
inline constexpr const char *kCheckUsage = "check HILFEDATEI [--format text|json]";

// The help of each subcommand (-h, --help): the call, what it does, the
// options, an example.
inline constexpr const char *kRenderHelp
    = "Aufruf: shptool render HILFEDATEI THEMA [OPTION]…\n"
      "Zeichnet ein Thema so, wie die Syntaxhilfe es zeigt, in ein PNG-Bild (ohne Bildschirm).\n"
      "\n"
      "  --width PIXEL     Breite des Bildes (Vorgabe 276, die Seite des Fensters)\n"
      "  --height PIXEL    Höhe des Bildes (Vorgabe: die Höhe der Seite)\n"
      "  --zoom FAKTOR     Vergrößerung von 0.5 bis 4 (oder 50% bis 400%)\n"
      "  --png DATEI       das Bild in DATEI schreiben (\"-\": Standardausgabe)\n"
      "  --anchors         die Verweisflächen ausgeben: ZIEL, links, oben, rechts, unten\n"
      "  --find WÖRTER     die Wörter auf der Seite markieren wie die Suchleiste\n"
      "  --hits            mit --find: die Flächen der Treffer ausgeben\n"
      "  -h, --help        diese Hilfe zeigen\n"
      "\n"
      "Beispiel:\n"
      "  shptool render examples/KIWI8.SHP LDA --png lda.png --anchors\n";
inline constexpr const char *kViewHelp
    = "Aufruf: shptool view HILFEDATEI [THEMA]\n"
      "Zeigt eine Hilfedatei in der Syntaxhilfe, ohne den Hilfeeditor; zuerst THEMA\n"
      "(Vorgabe CONTENTS). Ist THEMA kein Thema, öffnet sich die Suchleiste mit dem Wort\n"
      "und zeigt den ersten Treffer. Zeigt schon eine Syntaxhilfe dieselbe Datei, zeigt\n"
      "sie das Thema (über den Sitzungsbus), und das Programm endet sofort. Das Schließen\n"
      "des Fensters beendet das Programm.\n"
      "\n"
      "  -h, --help        diese Hilfe zeigen\n"
      "\n"
      "Beispiel:\n"
      "  shptool view examples/KIWI8.SHP LDA\n";
// The 1000 given here repeats the starting value of max in FindCommand; the two must change
// together.
inline constexpr const char *kFindHelp
    = "Aufruf: shptool find HILFEDATEI WÖRTER… [--max N]\n"
      "Listet die Themen, die alle Wörter enthalten, die besten zuerst, wie die Suchleiste:\n"
      "Themen, deren Name die Wörter ist, mit ihnen beginnt oder sie enthält, dann die, deren\n"
      "Text (wie die Seite ihn zeigt) sie enthält. Ein Wort passt am Anfang eines Wortes\n"
      "(\"lda\" findet LDA und LDAX, nicht \"Quelldatei\"); ganze Wörter vor Wortanfängen.\n"
      "Eine Zeile je Thema: NAME<TAB>ZEILE<TAB>Auszug, Treffer zwischen « und ».\n"
      "Die Zeilen kommen, sobald ihr Platz feststeht: die Namen, wenn alle Namen gelesen\n"
      "sind, Texte mit ganzen Wörtern sofort beim Fund, Texte mit Wortanfängen am Ende.\n"
      "\n"
      "  --max N           höchstens N Themen auflisten (Vorgabe 1000)\n"
      "  -h, --help        diese Hilfe zeigen\n"
      "\n"
      "Beispiel:\n"
      "  shptool find examples/KIWI8.SHP akku\n";
// ConvertCommand replaces a target of "-" by /dev/stdout and then sends the --verbose line to
// stderr, so that it does not end up inside the page.
inline constexpr const char *kConvertHelp
    = "Aufruf: shptool convert QUELLDATEI ZIELDATEI [OPTION]…\n"
      "Konvertiert eine Hilfedatei in eine HTML-Seite, wie folioweb es tut (ZIELDATEI \"-\":\n"
      "Standardausgabe). Gibt bei Erfolg nichts aus; bei einem Fehler die Meldung, Status 1.\n"
      "\n"
      "  --title TITEL     der Titel der Seite\n"
      "  --html5           die moderne Seite: gültiges HTML5, heller und dunkler Modus, Suche\n"
      "  --verbose         nach dem Schreiben sagen, wie viele Themen wohin geschrieben sind\n"
      "  -h, --help        diese Hilfe zeigen\n"
      "\n"
      "Beispiel:\n"
      "  shptool convert examples/KIWI8.SHP KIWI8.html --title \"Kiwi-8 Syntaxhilfe\"\n";
// ParseArgs accepts 1 to 32767 for --width; without the option the width stays 0, which is what
// TSheet::Of then receives.
inline constexpr const char *kPdfHelp
    = "Aufruf: shptool pdf HILFEDATEI AUSGABE.pdf [OPTION]…\n"
      "Schreibt die Themen einer Hilfedatei als ein PDF wie ein Handbuch: Inhaltsverzeichnis,\n"
      "Themen nacheinander, Seitenzahlen, Lesezeichen und Verweise, die zu ihrem Ziel springen.\n"
      "\n"
      "  --width PIXEL     Breite, für die die Themen gesetzt werden (Vorgabe: die\n"
      "                    bedruckbare Breite des Papiers bei 96 Pixeln je Zoll)\n"
      "  --paper a4|letter das Papierformat (Vorgabe a4)\n"
      "  --topic NAME…     nur diese Themen, in dieser Reihenfolge\n"
      "  --title TITEL     der Titel (Vorgabe: die erste Zeile von CONTENTS)\n"
      "  --page-per-topic  jedes Thema auf einer neuen Seite, ohne Inhaltsverzeichnis\n"
      "  -h, --help        diese Hilfe zeigen\n"
      "\n"
      "Beispiel:\n"
      "  shptool pdf examples/KIWI8.SHP KIWI8.pdf --paper letter --topic LDA STA\n";
// By this text status 2 also stands for an unreadable file, whereas convert, find and pdf give 1
// for it, so a script cannot read the numbers alike for all subcommands.
inline constexpr const char *kCheckHelp
    = "Aufruf: shptool check HILFEDATEI [--format text|json]\n"
      "Prüft eine Hilfedatei so, wie Syntaxhilfe und Konverter sie lesen, und gibt jeden Befund\n"
      "in einer Zeile aus (DATEI:ZEILE:SPALTE: error|warning: Meldung [Code]). Status 0 ohne\n"
      "Fehler (Warnungen erlaubt), 1 mit Fehlern, 2 bei falschem Aufruf oder unlesbarer Datei.\n"
      "\n"
      "  --format text|json  die Befunde als Zeilen (Vorgabe) oder als JSON-Feld\n"
      "  -h, --help          diese Hilfe zeigen\n"
      "\n"
      "Beispiel:\n"
      "  shptool check examples/KIWI8.SHP\n";
