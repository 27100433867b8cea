/*
 * Gives the controls of the topic editor and the topic list the German names and descriptions that
 * assistive technology such as a screen reader announces. The markup buttons are named from a
 * table, whose entries are matched to the widgets by the button's enum value; the remaining
 * controls are named one by one. Both entry points only set properties on widgets that exist
 * already, so they must be called after the controls have been built. Nothing is kept between
 * calls.
 */
#include "AccessibleNames.h"

#include "Marquill1.h"
#include "TopicMemo.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>

namespace marquill {

namespace {

// One name and description per markup button (UTF-8).
struct TButtonName
{
    TMarkupButton button;
    // Both pointers refer to string literals, which live as long as the program, so nothing here
    // owns or frees them.
    const char *name;
    const char *description;
};

// The order of the entries is free, because each carries its own button. A backslash is doubled in
// the source: "\\B" is announced as "\B". When a button's inserted command changes, its
// description here has to change with it.
constexpr TButtonName kGridNames[] = {
    { TMarkupButton::StandardColour, "Textfarbe Standard",
        "Fügt \\. ein: der Text ab hier in der Textfarbe der Seite" },
    { TMarkupButton::Brown, "Textfarbe Braun", "Fügt \\1 ein: der Text ab hier in Braun" },
    { TMarkupButton::DarkGreen, "Textfarbe Dunkelgrün",
        "Fügt \\2 ein: der Text ab hier in Dunkelgrün" },
    { TMarkupButton::Navy, "Textfarbe Navy", "Fügt \\3 ein: der Text ab hier in Marineblau" },
    { TMarkupButton::GreyGreen, "Textfarbe Graugrün",
        "Fügt \\4 ein: der Text ab hier in Graugrün" },
    { TMarkupButton::Purple, "Textfarbe Purpur", "Fügt \\5 ein: der Text ab hier in Purpur" },
    { TMarkupButton::Red, "Textfarbe Rot", "Fügt \\6 ein: der Text ab hier in Rot" },
    { TMarkupButton::Green, "Textfarbe Grün", "Fügt \\7 ein: der Text ab hier in Hellgrün" },
    { TMarkupButton::Blue, "Textfarbe Blau", "Fügt \\8 ein: der Text ab hier in Blau" },
    { TMarkupButton::Turquoise, "Textfarbe Türkis", "Fügt \\9 ein: der Text ab hier in Türkis" },
    { TMarkupButton::Violet, "Textfarbe Violett", "Fügt \\0 ein: der Text ab hier in Violett" },
    { TMarkupButton::LightGrey, "Textfarbe Hellgrau",
        "Fügt \\< ein: der Text ab hier in Hellgrau" },
    { TMarkupButton::DarkGrey, "Textfarbe Dunkelgrau",
        "Fügt \\> ein: der Text ab hier in Dunkelgrau" },
    { TMarkupButton::Bold, "Fett", "Fügt \\B ein: der Text ab hier fett" },
    { TMarkupButton::BoldOff, "Fett aus", "Fügt \\b ein: der Text ab hier nicht mehr fett" },
    { TMarkupButton::Underline, "Unterstrichen", "Fügt \\U ein: der Text ab hier unterstrichen" },
    { TMarkupButton::UnderlineOff, "Unterstrichen aus",
        "Fügt \\u ein: der Text ab hier nicht mehr unterstrichen" },
    { TMarkupButton::Italic, "Kursiv", "Fügt \\I ein: der Text ab hier kursiv" },
    { TMarkupButton::ItalicOff, "Kursiv aus", "Fügt \\i ein: der Text ab hier nicht mehr kursiv" },
    { TMarkupButton::Courier, "Schrift Courier New",
        "Fügt \\L ein: der Text ab hier in der Schrift Courier New" },
    { TMarkupButton::CourierOff, "Courier aus",
        "Fügt \\l ein: der Text ab hier wieder in der Standardschrift" },
    { TMarkupButton::Symbol, "Schrift Symbol",
        "Fügt \\Y ein: der Text ab hier in der Schrift Symbol (griechische Buchstaben und "
        "mathematische Zeichen)" },
    { TMarkupButton::SymbolOff, "Symbol aus",
        "Fügt \\y ein: der Text ab hier wieder in der Standardschrift" },
    { TMarkupButton::SetIndent, "Einzug setzen",
        "Fügt \\S ein: hier beginnt der Einzug der folgenden Zeilen" },
    { TMarkupButton::GoToIndent, "Zum Einzug", "Fügt \\d ein: der Text geht am Einzug weiter" },
    { TMarkupButton::ClearIndent, "Einzug löschen", "Fügt \\s ein: ab hier kein Einzug mehr" },
    { TMarkupButton::Backslash, "Backslash", "Fügt \\/ ein: einen Backslash als Zeichen im Text" },
    { TMarkupButton::CheckMark, "Häkchen", "Fügt \\c ein: ein Häkchen" },
    { TMarkupButton::Smaller, "Schrift kleiner",
        "Fügt \\h ein: die Schrift ab hier 2 Punkt kleiner" },
    { TMarkupButton::Larger, "Schrift größer", "Fügt \\H ein: die Schrift ab hier 2 Punkt größer" },
};
// Stops the build when a markup button is added or removed without its entry. It compares counts
// only, so each button must be listed exactly once: a double entry in place of another button
// would still match.
static_assert(std::size(kGridNames) == MarkupButtonCount);

// The name is the short label, the description the longer explanation of what the control does.
// The widget is used without a test, so it must not be null. fromUtf8 states the encoding of the
// literals, which contain umlauts.
void Name(QWidget *widget, const char *name, const char *description)
{
    widget->setAccessibleName(QString::fromUtf8(name));
    widget->setAccessibleDescription(QString::fromUtf8(description));
}

} // namespace

// Expects a form whose controls all exist. Calling it again simply sets the same texts once more.
void NameEditorControls(THelpEditForm &form)
{
    for (const TButtonName &b : kGridNames)
        Name(form.MarkupButton(b.button), b.name, b.description);
    Name(form.LinkButton(), "Querverweis",
        "Fügt das Gerüst eines Querverweises ein, \\A |\\U \\u\\a: nach \\A das Thema, "
        "zwischen \\U und \\u der Text des Verweises");
    // Four backslashes in the source stand for the two that the button inserts.
    Name(form.NewLineButton(), "Neue Zeile", "Fügt \\\\ ein: hier beginnt eine neue Zeile");
    Name(form.TableButton(), "Tabelle einfügen",
        "Öffnet den Tabellenassistenten und fügt die Tabelle ein");
    Name(form.CenterCellButton(), "Zelle zentrieren",
        "Fügt \\C ein: die Tabellenzelle, in der es steht, wird zentriert");
    Name(form.CloseButton(), "Schließen",
        "Speichert das Thema in der Themenliste und schließt den Editor");
    Name(form.PreviewButton(), "Vorschau",
        "Speichert das Thema in der Themenliste und zeigt es in der Syntaxhilfe");
    Name(form.NameField(), "Name", "Der Name des Themas, in Großbuchstaben");
    Name(form.TextArea(), "Hilfetext", "Der Text des Themas mit seinen Steuerzeichen");
}

// Takes the abstract view class, so the caller may use any Qt item view for the list. The text
// names the commands that act on the selected topic and must follow them if they change.
void NameTopicList(QAbstractItemView &list)
{
    Name(&list, "Themen",
        "Die Themen der Hilfedatei in ihrer Reihenfolge; Bearbeiten, Vorschau, Löschen, "
        "Aufwärts und Abwärts gelten dem gewählten Thema");
}

} // namespace marquill
