/*
 * Runs the window in which an author edits one topic: its name, its text and the buttons that
 * insert markup at the caret. The owner calls Connect once, fills the fields with SetTopic or
 * ClearTopic and then calls Open, which blocks until the topic is stored and the window closes.
 * Each text change restarts two single-shot timers, one for the checker's marks and one for the
 * live preview in the viewer. Positions come in two counts, characters of the document with its
 * line breaks and bytes of the topic text without them, and several methods convert between the
 * two.
 */
#include "Marquill1.h"

#include "AccessibleNames.h"
#include "Cp1252Input.h"
#include "EditorLines.h"
#include "EditorLook.h"
#include "ErrorBoundary.h"
#include "FormLook.h"
#include "HelpCheck.h"
#include "MarkupHighlighter.h"
#include "QtText.h"
#include "SpinEdit.h"
#include "SyntaxHelpUnit.h"
#include "TabAssiUnit.h"
#include "TableMarkup.h"
#include "TopicLookup.h"
#include "TopicMemo.h"
#include "TopicStore.h"
#include "UserError.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <algorithm>
#include <optional>

using namespace shp;

namespace marquill {

namespace {

constexpr int TabStops = 39; // text area, name field, 36 buttons and "Live-Vorschau"

// The client area the window opens with; it is also the smallest.
constexpr QSize kClientSize(513, 396); // inside a 521 x 423 frame
// The text area's place at that size; it grows with the window.
constexpr QRect kMemoRect(8, 72, 329, 313);

constexpr int kLiveDelayMin = 30; // ms after the last change
constexpr int kLiveDelayMax = 120;

enum class TButtonLook { Plain, Coloured, Bold, Underlined, Italic, CheckMark };

// The font cases share the setFont at the end; Plain and Coloured return before it and leave the
// font alone. rgb is read for Coloured only, and fromRgb ignores the alpha byte, so a value such
// as 0x800000 is still opaque.
void ApplyLook(QPushButton *button, TButtonLook look, unsigned rgb)
{
    QFont font = button->font();
    switch (look) {
    case TButtonLook::Plain:
        return;
    case TButtonLook::Coloured: {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, QColor::fromRgb(rgb));
        button->setPalette(palette);
        return;
    }
    case TButtonLook::Bold:
        font.setBold(true);
        break;
    case TButtonLook::Underlined:
        font.setUnderline(true);
        break;
    case TButtonLook::Italic:
        font.setItalic(true);
        break;
    case TButtonLook::CheckMark:
        font.setPixelSize(13);
        font.setBold(true);
        break;
    }
    button->setFont(font);
}

} // namespace

// One row of the grid table. The button is named by a pointer to member, so a single constant
// table serves every form while each form fills in its own buttons. The tab value is the button's
// index in the constructor's order array and must be unique there: the grid takes 2 to 31, the top
// buttons 32 to 37.
struct THelpEditForm::TGridButton
{
    TMarkupButton name; // what it inserts
    QPushButton *THelpEditForm::*field;
    int column; // 1 to 3
    int row; // 1 to 10
    const char *caption; // UTF-8
    TButtonLook look;
    unsigned rgb; // caption colour when Coloured
    int tab;
    const char *inserts;
};

// The grid of markup buttons, row by row.
const THelpEditForm::TGridButton THelpEditForm::Grid[MarkupButtonCount] = {
    { TMarkupButton::StandardColour, &THelpEditForm::BitBtn13, 1, 1, "Standard",
        TButtonLook::Coloured, 0x000000, 20, "\\." },
    { TMarkupButton::Brown, &THelpEditForm::BitBtn12, 2, 1, "Braun", TButtonLook::Coloured,
        0x800000, 19, "\\1" },
    { TMarkupButton::SetIndent, &THelpEditForm::Button14, 3, 1, "Einzug", TButtonLook::Plain, 0, 27,
        "\\S" },
    { TMarkupButton::DarkGreen, &THelpEditForm::BitBtn11, 1, 2, "Du.Grün", TButtonLook::Coloured,
        0x008000, 18, "\\2" },
    { TMarkupButton::Navy, &THelpEditForm::BitBtn10, 2, 2, "Navy", TButtonLook::Coloured, 0x000080,
        17, "\\3" },
    { TMarkupButton::GoToIndent, &THelpEditForm::Button15, 3, 2, "Ez.verw.", TButtonLook::Plain, 0,
        28, "\\d" },
    { TMarkupButton::GreyGreen, &THelpEditForm::BitBtn9, 1, 3, "Graugrün", TButtonLook::Coloured,
        0x008080, 16, "\\4" },
    { TMarkupButton::Purple, &THelpEditForm::BitBtn7, 2, 3, "Purpur", TButtonLook::Coloured,
        0x800080, 14, "\\5" },
    { TMarkupButton::ClearIndent, &THelpEditForm::Button16, 3, 3, "Ez.lösch.", TButtonLook::Plain,
        0, 29, "\\s" },
    { TMarkupButton::Red, &THelpEditForm::BitBtn8, 1, 4, "Rot", TButtonLook::Coloured, 0xFF0000, 15,
        "\\6" },
    { TMarkupButton::Green, &THelpEditForm::BitBtn6, 2, 4, "Grün", TButtonLook::Coloured, 0x00FF00,
        13, "\\7" },
    { TMarkupButton::Backslash, &THelpEditForm::Button17, 3, 4, "\\", TButtonLook::Plain, 0, 30,
        "\\/" },
    { TMarkupButton::Blue, &THelpEditForm::BitBtn5, 1, 5, "Blau", TButtonLook::Coloured, 0x0000FF,
        12, "\\8" },
    { TMarkupButton::Turquoise, &THelpEditForm::BitBtn4, 2, 5, "Türkis", TButtonLook::Coloured,
        0x00FFFF, 11, "\\9" },
    { TMarkupButton::CheckMark, &THelpEditForm::Button18, 3, 5, "\u2713", TButtonLook::CheckMark, 0,
        31, "\\c" },
    { TMarkupButton::Violet, &THelpEditForm::BitBtn3, 1, 6, "Violett", TButtonLook::Coloured,
        0xFF00FF, 10, "\\0" },
    { TMarkupButton::Smaller, &THelpEditForm::Button13, 2, 6, "-2pt", TButtonLook::Plain, 0, 26,
        "\\h" },
    { TMarkupButton::Larger, &THelpEditForm::Button12, 3, 6, "+2pt", TButtonLook::Plain, 0, 25,
        "\\H" },
    { TMarkupButton::LightGrey, &THelpEditForm::BitBtn1, 1, 7, "Hellgrau", TButtonLook::Coloured,
        0x808080, 8, "\\<" },
    { TMarkupButton::DarkGrey, &THelpEditForm::BitBtn2, 2, 7, "Dunkelgr.", TButtonLook::Coloured,
        0x808080, 9, "\\>" },
    { TMarkupButton::Courier, &THelpEditForm::Button10, 3, 7, "Courier", TButtonLook::Plain, 0, 23,
        "\\L" },
    { TMarkupButton::Bold, &THelpEditForm::Button2, 1, 8, "Fett", TButtonLook::Bold, 0, 2, "\\B" },
    { TMarkupButton::BoldOff, &THelpEditForm::Button3, 2, 8, "Fett aus", TButtonLook::Plain, 0, 3,
        "\\b" },
    { TMarkupButton::CourierOff, &THelpEditForm::Button11, 3, 8, "Cou.aus", TButtonLook::Plain, 0,
        24, "\\l" },
    { TMarkupButton::Underline, &THelpEditForm::Button4, 1, 9, "Unters.", TButtonLook::Underlined,
        0, 4, "\\U" },
    { TMarkupButton::UnderlineOff, &THelpEditForm::Button5, 2, 9, "U. aus", TButtonLook::Plain, 0,
        5, "\\u" },
    { TMarkupButton::Symbol, &THelpEditForm::Button8, 3, 9, "Symbol", TButtonLook::Plain, 0, 21,
        "\\Y" },
    { TMarkupButton::Italic, &THelpEditForm::Button6, 1, 10, "Kursiv", TButtonLook::Italic, 0, 6,
        "\\I" },
    { TMarkupButton::ItalicOff, &THelpEditForm::Button7, 2, 10, "Kurs. aus", TButtonLook::Plain, 0,
        7, "\\i" },
    { TMarkupButton::SymbolOff, &THelpEditForm::Button9, 3, 10, "Sym.aus", TButtonLook::Plain, 0,
        22, "\\y" },
};

// Searches the table from the top and dereferences the result unchecked, so each TMarkupButton
// value needs its row in Grid.
const THelpEditForm::TGridButton &THelpEditForm::GridButton(TMarkupButton which)
{
    return *std::find_if(std::begin(Grid), std::end(Grid),
        [which](const TGridButton &b) { return b.name == which; });
}

// Builds the controls first and then what depends on them: the tab order needs all slots of the
// order array filled, and MakeMarkupKeys needs the buttons. The resize here comes before the text
// area exists; that works because Qt holds back the resize event of a hidden window until it is
// shown.
THelpEditForm::THelpEditForm(TTopicStore &store, QWidget *parent)
    : QDialog(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
            | Qt::WindowCloseButtonHint)
    , m_store(store)
    , m_dialogs(StandardDialogs())
{
    setWindowTitle(QStringLiteral("Hilfeeditor"));
    setWindowModality(Qt::WindowModal); // blocks the manager, not the viewer
    setFont(EditorLook::WindowFont());
    resize(kClientSize);
    setMinimumSize(kClientSize);
    move(273, 189);
    setSizeGripEnabled(false);

    // Indexed by tab position, not by order of creation; the helpers below fill in their own
    // slots.
    QWidget *order[TabStops] = {};

    Label2 = EditorLook::MakeLabel(this, QStringLiteral("Name"), 8, 8);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(8, 24, 201, 21);
    Edit1->setValidator(new TCapitalsValidator(Edit1));
    order[1] = Edit1;

    Label1 = EditorLook::MakeLabel(this, QStringLiteral("Hilfetext"), 8, 56);
    Memo1 = new TTopicMemo(this);
    Memo1->setGeometry(kMemoRect);
    Memo1->setFont(EditorLook::TextFont());
    order[0] = Memo1;
    m_highlighter = new TMarkupHighlighter(Memo1->document());

    MakeTopButtons(order);
    MakeMarkupGrid(order);

    CheckBox1 = new QCheckBox(QStringLiteral("Live-Vorschau"), this);
    CheckBox1->setGeometry(109, 52, 100, 17);
    order[38] = CheckBox1;
    connect(CheckBox1, &QCheckBox::toggled, this, &THelpEditForm::CheckBox1Click);

    // Single-shot timers that TextChanged restarts, so they fire once after a pause in typing and
    // not at each key.
    m_liveTimer.setSingleShot(true);
    m_liveTimer.setInterval(kLiveDelayMin);
    connect(&m_liveTimer, &QTimer::timeout, this, &THelpEditForm::LiveTimerTimeout);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &THelpEditForm::TextChanged);
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(CheckDelay);
    connect(&m_checkTimer, &QTimer::timeout, this, &THelpEditForm::CheckTimerTimeout);

    // Links each control to the one before it, so a slot left empty would break the chain.
    for (int i = 1; i < TabStops; ++i)
        setTabOrder(order[i - 1], order[i]);
    FormLook::PressButtonsOnEnter(this);
    NameEditorControls(*this);
    MakeMarkupKeys();
    connect(Edit1, &QLineEdit::textChanged, this, &THelpEditForm::UpdateCaption);
    Memo1->setFocus();
}

// Gives four buttons a Ctrl shortcut and adds it to their tooltip, as in "Fett (Strg+B)" when the
// button has no tooltip yet. A tooltip set after this call would replace that hint.
void THelpEditForm::MakeMarkupKeys()
{
    struct TMarkupKey
    {
        Qt::Key key;
        QPushButton *on;
        QPushButton *off; // none: the button's markup goes in alone
    };
    const TMarkupKey keys[] = {
        { Qt::Key_B, Button2, Button3 }, // "Fett", "Fett aus"
        { Qt::Key_I, Button6, Button7 }, // "Kursiv", "Kurs. aus"
        { Qt::Key_U, Button4, Button5 }, // "Unters.", "U. aus"
        { Qt::Key_K, Button21, nullptr }, // "Querverweis"
    };
    for (const TMarkupKey &k : keys) {
        auto *action = new QAction(k.on->text(), this);
        action->setShortcut(QKeySequence(Qt::CTRL | k.key));
        // The action outlives the local keys array, so the lambda copies the two pointers instead
        // of referring to the row.
        QPushButton *on = k.on;
        QPushButton *off = k.off;
        connect(
            action, &QAction::triggered, this, [this, on, off] { PressAroundSelection(on, off); });
        addAction(action);
        // eventFilter goes through this list; an action missing from it could lose its keys to the
        // text area.
        m_markupKeys.append(action);
        const QString tip = on->toolTip().isEmpty() ? on->text() : on->toolTip();
        on->setToolTip(tip + QStringLiteral(" (Strg+%1)").arg(QChar(static_cast<char16_t>(k.key))));
    }
    Memo1->installEventFilter(this);
}

// Puts the on and off markup around the selection by clicking the buttons themselves, so a
// shortcut inserts just what the mouse would. Without a selection, or for a button with no
// counterpart, only the on button is clicked. Example: with characters 4 to 7 selected, "\b" goes
// in at 7 and "\B" at 4; the caret then stands at 6, the shift is 2, and 6 to 9, the same text, is
// selected again.
void THelpEditForm::PressAroundSelection(QPushButton *on, QPushButton *off)
{
    QTextCursor caret = Memo1->textCursor();
    if (!off || !caret.hasSelection()) {
        on->click();
        return;
    }
    const int start = caret.selectionStart();
    const int end = caret.selectionEnd();
    QTextCursor step(Memo1->document());
    // The edit block belongs to the document, so it also covers the edits the clicks make through
    // other cursors.
    step.beginEditBlock(); // one undo of the text area takes both
    // The end goes first, because an insertion at the start would move it. Setting the position
    // without KeepAnchor also drops the selection, which the inserted markup would otherwise
    // replace.
    caret.setPosition(end);
    Memo1->setTextCursor(caret);
    off->click();
    caret.setPosition(start);
    Memo1->setTextCursor(caret);
    on->click();
    step.endEditBlock();
    const int shift = Memo1->textCursor().position() - start; // the length of on's markup
    caret = Memo1->textCursor();
    caret.setPosition(start + shift);
    caret.setPosition(end + shift, QTextCursor::KeepAnchor);
    Memo1->setTextCursor(caret);
}

// Qt asks the focused widget with ShortcutOverride before it runs a shortcut; a widget that
// accepts gets the key as ordinary input. Returning true keeps the question from the text area,
// which has uses of its own for some of these keys. The whole key combination is compared, so
// Ctrl+Shift+B is not caught here.
bool THelpEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1 && event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const QAction *action : std::as_const(m_markupKeys)) {
            if (action->shortcut() == pressed) {
                event->ignore(); // not the text area's: the window's shortcut runs
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The name "START" gives the title "START - Hilfeeditor"; an empty name gives the plain caption.
void THelpEditForm::UpdateCaption()
{
    const QString caption = QStringLiteral("Hilfeeditor");
    const QString name = Edit1->text();
    setWindowTitle(name.isEmpty() ? caption : name + QStringLiteral(" - ") + caption);
}

// Creates the six buttons above the grid, stores each in its member and in its tab slot, and then
// connects them. The connections come last, since they use the members that the loop sets.
void THelpEditForm::MakeTopButtons(QWidget *order[])
{
    struct TTopButton
    {
        QPushButton *THelpEditForm::*field;
        const char *caption;
        int x, y, tab;
    };
    static const TTopButton buttons[] = {
        { &THelpEditForm::Button23, "Schließen", 224, 8, 37 },
        { &THelpEditForm::Button1, "Vorschau", 224, 40, 36 },
        { &THelpEditForm::Button21, "Querverweis", 320, 8, 34 },
        { &THelpEditForm::Button22, "Neue Zeile", 320, 40, 35 },
        { &THelpEditForm::Button19, "Tabelle einfügen", 416, 8, 32 },
        { &THelpEditForm::Button20, "Zelle zentrieren", 416, 40, 33 },
    };
    for (const TTopButton &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setGeometry(b.x, b.y, 89, 25);
        button->setAutoDefault(false); // no default button: Enter in the name field does nothing
        this->*b.field = button;
        order[b.tab] = button;
        // Keeps the place at the opening size; resizeEvent works out each new place from it.
        m_rightControls.emplace_back(button, button->pos());
    }
    connect(Button23, &QPushButton::clicked, this, &THelpEditForm::Button23Click);
    connect(Button1, &QPushButton::clicked, this, &THelpEditForm::Button1Click);
    connect(Button19, &QPushButton::clicked, this, &THelpEditForm::Button19Click);
    connect(Button20, &QPushButton::clicked, this, [this] { InsertMarkup(QStringLiteral("\\C")); });
    connect(Button21, &QPushButton::clicked, this,
        [this] { InsertMarkup(QStringLiteral("\\A |\\U \\u\\a")); });
    connect(
        Button22, &QPushButton::clicked, this, [this] { InsertMarkup(QStringLiteral("\\\\")); });
}

void THelpEditForm::MakeMarkupGrid(QWidget *order[])
{
    for (const TGridButton &b : Grid) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        // Cells are 56 by 32 pixels with a button of 49 by 25 in each. Column 3, row 10 lands at x
        // 456 and y 360, so its lower edge is at 385, level with that of the text area at the
        // opening size.
        button->setGeometry(344 + 56 * (b.column - 1), 72 + 32 * (b.row - 1), 49, 25);
        button->setAutoDefault(false);
        ApplyLook(button, b.look, b.rgb);
        const QString text = MarkupOf(b.name);
        connect(button, &QPushButton::clicked, this, [this, text] { InsertMarkup(text); });
        this->*b.field = button;
        order[b.tab] = button;
        m_rightControls.emplace_back(button, button->pos());
    }
}

// Valid once MakeMarkupGrid has run in the constructor.
QPushButton *THelpEditForm::MarkupButton(TMarkupButton which) const
{
    return this->*GridButton(which).field;
}

QString THelpEditForm::MarkupOf(TMarkupButton which)
{
    return QString::fromLatin1(GridButton(which).inserts);
}

void THelpEditForm::ClearTopic()
{
    Edit1->clear();
    Memo1->clear();
}

// The name comes in as Windows-1252 and is converted for the field; the text goes to the text area
// as topic bytes, and breaking it into lines is left to that control. A changed name also updates
// the title, and changed text starts the check timer.
void THelpEditForm::SetTopic(const std::string &name, const std::string &text)
{
    Edit1->setText(FromCp1252(name));
    Memo1->SetTopicText(text);
}

// textPosition counts characters of the document, line breaks included; an offset into the topic
// text must go through DocumentPosition first.
void THelpEditForm::PlaceCarets(int nameCaret, int textPosition)
{
    QTextCursor caret = Memo1->textCursor();
    caret.setPosition(textPosition);
    Memo1->setTextCursor(caret);
    Edit1->setCursorPosition(nameCaret);
}

// Keeps plain pointers and takes no ownership, so both forms must stay alive while this one is in
// use. The viewer may be null, which LiveOn treats as live preview off; the table assistant is
// used without such a test and must be set before the table button is pressed.
void THelpEditForm::Connect(TTabAssi *tabAssi, TSyntaxHelpForm *viewer)
{
    m_tabAssi = tabAssi;
    m_viewer = viewer;
}

// Shows the window and blocks until it closes, returning the dialog result. The topics and the
// marks are refreshed first, because the store may have changed since the last time; the check
// looks at the text already in the text area, so the topic must be filled in before.
int THelpEditForm::Open()
{
    m_highlighter->SetTopics(m_store.Topics());
    CheckText();
    // Forgets the page of the last session, so the first live page is not taken for an edit of it.
    m_liveText.clear();
    m_liveShown = false;
    if (LiveOn())
        StartLivePreview();
    Memo1->setFocus();
    const int result = exec();
    // A timer still waiting would otherwise fire after the window has closed.
    m_liveTimer.stop();
    m_checkTimer.stop();
    return result;
}

// Writes the topic to the store as "name=text" and returns false, storing nothing, when the name
// is empty. The name is compared byte for byte after conversion to Windows-1252: the first topic
// with that name is replaced, otherwise the new one goes in right after the selected topic, so at
// index 5 when 4 is selected. Renaming a topic in the field therefore adds a second one and leaves
// the old one in place.
bool THelpEditForm::StoreTopic()
{
    const std::string name = ToCp1252(Edit1->text());
    if (name.empty()) {
        m_dialogs.ShowMessage(QStringLiteral("Geben Sie einen Namen ein!"));
        Edit1->setFocus();
        return false;
    }
    const TopicTable &topics = m_store.Topics();
    int found = -1;
    for (int i = 0; i < topics.LineCount(); ++i) {
        if (topics.NameAt(i) == name) {
            found = i;
            break;
        }
    }
    std::string line = name + "=" + Memo1->TopicText();
    if (found >= 0)
        m_store.ReplaceTopic(found, std::move(line));
    else
        m_store.InsertTopic(m_store.SelectedIndex() + 1, std::move(line));
    // Links to the stored topic lead somewhere now.
    m_highlighter->SetTopics(topics);
    // The viewer works on a copy of its own, which has to be renewed after each change to the
    // table.
    if (LiveOn())
        m_viewer->Topics.CopyFrom(topics);
    return true;
}

void THelpEditForm::InsertMarkup(const QString &text)
{
    Memo1->InsertAtCaret(text);
}

// Closes only when StoreTopic ran through without an error and also reported success; with an
// empty name the window stays open.
void THelpEditForm::Button23Click()
{
    bool stored = false;
    if (RunHandler([&] { stored = StoreTopic(); }) && stored)
        accept();
}

// The preview is asked for by name, so the topic is stored first for the store to hold the text as
// just typed.
void THelpEditForm::Button1Click()
{
    RunHandler([&] {
        StoreTopic();
        m_store.ShowPreview(ToCp1252(Edit1->text()));
    });
}

// One button for two jobs: with the caret inside a table it changes that table, elsewhere it
// inserts a new one.
void THelpEditForm::Button19Click()
{
    RunHandler([&] {
        const std::string text = Memo1->TopicText();
        const QTextCursor caret = Memo1->textCursor();
        // Each line break above the caret counts in the document but not in the topic: position 25
        // on the third line, block number 2, is byte 23.
        const auto caretByte = static_cast<std::size_t>(caret.position() - caret.blockNumber());
        const std::optional<TTableRange> range = TableAround(text, caretByte);
        if (range) {
            RefitTableAround(range->Start, range->End);
            return;
        }
        if (m_tabAssi->exec() == QDialog::Accepted)
            InsertMarkup(QString::fromStdString(m_tabAssi->Markup()));
    });
}

// Lets the assistant change the table between two topic offsets, starting from the table's present
// values. The text changes only when the assistant is accepted and RefitTable returns a result; an
// empty result means that cells holding text would be lost.
void THelpEditForm::RefitTableAround(std::size_t start, std::size_t end)
{
    // table is a view into this string, so the string must live until RefitTable has read it.
    const std::string text = Memo1->TopicText();
    const std::string_view table = std::string_view(text).substr(start, end - start);
    const std::string fault = TableHeadFault(table);
    if (!fault.empty()) {
        // The assistant opens as for a new table and says why; OK changes nothing.
        m_tabAssi->Fill(1, 1, false, false);
        m_tabAssi->SetNote(QString::fromStdString(fault));
        m_tabAssi->exec();
        // The assistant is shared with new tables, so the note is cleared before it opens again.
        m_tabAssi->SetNote(QString());
        return;
    }
    const TTableHead head = ReadTableHead(table);
    m_tabAssi->Fill(head.Columns, head.Rows, head.GridLines, head.Frame);
    if (m_tabAssi->exec() != QDialog::Accepted)
        return;
    const std::optional<std::string> refit = RefitTable(
        table, m_tabAssi->Columns(), m_tabAssi->Rows(), m_tabAssi->GridLines(), m_tabAssi->Frame());
    if (!refit) {
        m_dialogs.ShowMessage(QStringLiteral("Die Tabelle bleibt unver\u00E4ndert: Zellen, die "
                                             "wegfallen w\u00FCrden, enthalten Text."));
        Memo1->setFocus();
        return;
    }
    QTextCursor cursor = Memo1->textCursor();
    // The two ends treat a line border differently: the start goes to the beginning of the next
    // line, the end stays before the break, so the break after the table is not replaced along
    // with it. insertText then swaps the selection in a single undo step.
    cursor.setPosition(DocumentPosition(start, false));
    cursor.setPosition(DocumentPosition(end, true), QTextCursor::KeepAnchor);
    cursor.insertText(FromCp1252(*refit));
    Memo1->setTextCursor(cursor);
}

// Turns a topic offset into a document position by walking the lines. An offset on the border
// between two lines fits both, and lineEnd chooses the end of the upper one. With the lines "abc"
// and "def", offset 3 gives position 3 with lineEnd and 4 without. The end of the topic falls in
// the last line either way.
int THelpEditForm::DocumentPosition(std::size_t topicOffset, bool lineEnd) const
{
    // Each line of the text area before the offset adds its line break.
    QTextBlock block = Memo1->document()->firstBlock();
    std::size_t lineStart = 0;
    while (block.isValid()) {
        // A block's length includes its separator, which the topic text does not hold.
        const auto length = static_cast<std::size_t>(block.length() - 1);
        const std::size_t end = lineStart + length;
        if (topicOffset < end || (lineEnd && topicOffset == end) || !block.next().isValid())
            return block.position() + static_cast<int>(topicOffset - lineStart);
        lineStart += length;
        block = block.next();
    }
    return 0;
}

// Switching off only cancels a waiting update; the viewer stays open. An error while switching on
// puts the focus back on the check box instead of the text area.
void THelpEditForm::CheckBox1Click()
{
    if (LiveOn())
        RunHandler([this] { StartLivePreview(); }, CheckBox1);
    else
        m_liveTimer.stop();
}

void THelpEditForm::LiveTimerTimeout()
{
    RunHandler([this] { UpdateLivePreview(); });
}

void THelpEditForm::CheckTimerTimeout()
{
    RunHandler([this] { CheckText(); });
}

// False until Connect has supplied a viewer, so code behind this test may use m_viewer freely.
bool THelpEditForm::LiveOn() const
{
    return m_viewer && CheckBox1->isChecked();
}

// Call only when LiveOn is true. The viewer must be shown before the update, which does nothing
// for a hidden viewer, and m_liveShown is reset so that the first page does not keep an older
// scroll position.
void THelpEditForm::StartLivePreview()
{
    m_viewer->Topics.CopyFrom(m_store.Topics());
    m_viewer->PlaceBeside(*this); // not over the text being typed
    m_viewer->show();
    m_viewer->raise();
    m_liveShown = false;
    UpdateLivePreview();
}

// start() on a running timer begins its wait again, so steady typing keeps putting off both jobs.
void THelpEditForm::TextChanged()
{
    m_checkTimer.start();
    // Typing while the viewer is closed costs nothing.
    if (LiveOn() && m_viewer->isVisible())
        m_liveTimer.start();
}

// Replaces all the checker's marks with those for the present text; a text without faults clears
// them.
void THelpEditForm::CheckText()
{
    std::vector<TTopicDiagnostic> marks;
    for (TDiagnostic &d : CheckTopicText(m_store.Topics(), Memo1->TopicText())) {
        // The text area marks these two itself, at every key press.
        if (std::string_view(d.Code) == CheckCode::LinkNotFound
            || std::string_view(d.Code) == CheckCode::TableCount)
            continue;
        // The checker counts columns from 1 and the marks count bytes from 0, so column 1 becomes
        // offset 0. A fault of length 0 is widened to 1 so that it can be seen.
        marks.push_back({ static_cast<std::size_t>(d.Column - 1),
            static_cast<std::size_t>(std::max(d.Length, 1)), QString::fromStdString(d.Message) });
    }
    m_highlighter->SetDiagnostics(std::move(marks));
}

// Shows the current text in the viewer and measures how long that took, to set the next delay.
// Visibility is tested again here, because the viewer can be closed while the timer waits.
void THelpEditForm::UpdateLivePreview()
{
    if (!LiveOn() || !m_viewer->isVisible())
        return;
    QElapsedTimer cost;
    cost.start();
    std::string text = Memo1->TopicText();
    const QTextCursor caret = Memo1->textCursor();
    // The topic text holds no line breaks: one character fewer per line above.
    const auto caretByte = static_cast<std::size_t>(caret.position() - caret.blockNumber());
    // The scroll position is kept only if a page was shown before and the text ahead of the
    // caret's paragraph has not changed since.
    const bool keepScroll = m_liveShown && SameBeforeParagraph(m_liveText, text, caretByte);
    m_viewer->ShowText(PageTextOfText(text), keepScroll);
    m_liveText = std::move(text);
    m_liveShown = true;
    const auto ms = static_cast<int>(cost.elapsed());
    // Slow pages wait longer, so that typing stays fluent: 10 ms of work gives a delay of 50 ms,
    // and from 45 ms on the delay stays at 120.
    m_liveTimer.setInterval(std::clamp(kLiveDelayMin + 2 * ms, kLiveDelayMin, kLiveDelayMax));
}

// Works from the opening size each time, not from the last size, so repeated resizing adds up no
// error. A window 100 pixels wider gets a text area 100 pixels wider and the buttons moved right
// by 100; extra height goes to the text area alone.
void THelpEditForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int dx = std::max(0, width() - kClientSize.width());
    const int dy = std::max(0, height() - kClientSize.height());
    Memo1->setGeometry(kMemoRect.adjusted(0, 0, dx, dy));
    for (const auto &[control, pos] : m_rightControls)
        control->move(pos.x() + dx, pos.y());
}

// QDialog would answer Escape by rejecting the dialog, which would close it without storing; here
// it takes the same way as the close button.
void THelpEditForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button23Click(); // "Schließen", with its question for an empty name
        return;
    }
    QDialog::keyPressEvent(event);
}

// Runs a handler's work and passes the message of a failure to ShowError. The focus is set after
// the message box has closed, to the given widget or else to the text area. Button23Click relies
// on the result to tell whether the work ran through.
bool THelpEditForm::RunHandler(const std::function<void()> &work, QWidget *about)
{
    return ErrorBoundary::RunHandler(
        [this, about](const QString &message) {
            m_dialogs.ShowError(message);
            (about ? about : Memo1)->setFocus();
        },
        work);
}

// Called while the form is still being constructed, which is fine because the functions only keep
// this and use it when a message is shown. They must not be called after the form is gone.
THelpEditForm::TDialogs THelpEditForm::StandardDialogs()
{
    TDialogs d;
    d.ShowMessage = [this](const QString &message) {
        QMessageBox box(
            QMessageBox::NoIcon, QStringLiteral("Marquill"), message, QMessageBox::Ok, this);
        box.exec();
    };
    d.ShowError = [this](const QString &message) {
        QMessageBox::critical(this, QStringLiteral("Marquill"), message);
    };
    return d;
}

} // namespace marquill
