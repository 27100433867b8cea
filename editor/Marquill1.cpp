#include "Marquill1.h"

#include "Cp1252Input.h"
#include "EditorLook.h"
#include "FormLook.h"
#include "MarquillMain.h"
#include "QtText.h"
#include "TabAssiUnit.h"
#include "TopicMemo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr int TabStops = 38; // text area, name field and 36 buttons

enum class Look { Plain, Coloured, Bold, Underlined, Italic, CheckMark };

struct MarkupButton
{
    QPushButton *THelpEditForm::*field;
    int column; // 1 to 3
    int row; // 1 to 10
    const char *caption; // UTF-8
    Look look;
    unsigned rgb; // caption colour when Coloured
    int tab;
    const char *inserts;
};

// The grid of markup buttons, row by row.
const MarkupButton Grid[] = {
    { &THelpEditForm::BitBtn13, 1, 1, "Standard", Look::Coloured, 0x000000, 20, "\\." },
    { &THelpEditForm::BitBtn12, 2, 1, "Braun", Look::Coloured, 0x800000, 19, "\\1" },
    { &THelpEditForm::Button14, 3, 1, "Einzug", Look::Plain, 0, 27, "\\S" },
    { &THelpEditForm::BitBtn11, 1, 2, "Du.Grün", Look::Coloured, 0x008000, 18, "\\2" },
    { &THelpEditForm::BitBtn10, 2, 2, "Navy", Look::Coloured, 0x000080, 17, "\\3" },
    { &THelpEditForm::Button15, 3, 2, "Ez.verw.", Look::Plain, 0, 28, "\\d" },
    { &THelpEditForm::BitBtn9, 1, 3, "Graugrün", Look::Coloured, 0x008080, 16, "\\4" },
    { &THelpEditForm::BitBtn7, 2, 3, "Purpur", Look::Coloured, 0x800080, 14, "\\5" },
    { &THelpEditForm::Button16, 3, 3, "Ez.lösch.", Look::Plain, 0, 29, "\\s" },
    { &THelpEditForm::BitBtn8, 1, 4, "Rot", Look::Coloured, 0xFF0000, 15, "\\6" },
    { &THelpEditForm::BitBtn6, 2, 4, "Grün", Look::Coloured, 0x00FF00, 13, "\\7" },
    { &THelpEditForm::Button17, 3, 4, "\\", Look::Plain, 0, 30, "\\/" },
    { &THelpEditForm::BitBtn5, 1, 5, "Blau", Look::Coloured, 0x0000FF, 12, "\\8" },
    { &THelpEditForm::BitBtn4, 2, 5, "Türkis", Look::Coloured, 0x00FFFF, 11, "\\9" },
    { &THelpEditForm::Button18, 3, 5, "\u2713", Look::CheckMark, 0, 31, "\\c" },
    { &THelpEditForm::BitBtn3, 1, 6, "Violett", Look::Coloured, 0xFF00FF, 10, "\\0" },
    { &THelpEditForm::Button13, 2, 6, "-2pt", Look::Plain, 0, 26, "\\h" },
    { &THelpEditForm::Button12, 3, 6, "+2pt", Look::Plain, 0, 25, "\\H" },
    { &THelpEditForm::BitBtn1, 1, 7, "Hellgrau", Look::Coloured, 0x808080, 8, "\\<" },
    { &THelpEditForm::BitBtn2, 2, 7, "Dunkelgr.", Look::Coloured, 0x808080, 9, "\\>" },
    { &THelpEditForm::Button10, 3, 7, "Courier", Look::Plain, 0, 23, "\\L" },
    { &THelpEditForm::Button2, 1, 8, "Fett", Look::Bold, 0, 2, "\\B" },
    { &THelpEditForm::Button3, 2, 8, "Fett aus", Look::Plain, 0, 3, "\\b" },
    { &THelpEditForm::Button11, 3, 8, "Cou.aus", Look::Plain, 0, 24, "\\l" },
    { &THelpEditForm::Button4, 1, 9, "Unters.", Look::Underlined, 0, 4, "\\U" },
    { &THelpEditForm::Button5, 2, 9, "U. aus", Look::Plain, 0, 5, "\\u" },
    { &THelpEditForm::Button8, 3, 9, "Symbol", Look::Plain, 0, 21, "\\Y" },
    { &THelpEditForm::Button6, 1, 10, "Kursiv", Look::Italic, 0, 6, "\\I" },
    { &THelpEditForm::Button7, 2, 10, "Kurs. aus", Look::Plain, 0, 7, "\\i" },
    { &THelpEditForm::Button9, 3, 10, "Sym.aus", Look::Plain, 0, 22, "\\y" },
};

void ApplyLook(QPushButton *button, Look look, unsigned rgb)
{
    QFont font = button->font();
    switch (look) {
    case Look::Plain:
        return;
    case Look::Coloured: {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, QColor::fromRgb(rgb));
        button->setPalette(palette);
        return;
    }
    case Look::Bold:
        font.setBold(true);
        break;
    case Look::Underlined:
        font.setUnderline(true);
        break;
    case Look::Italic:
        font.setItalic(true);
        break;
    case Look::CheckMark:
        font.setPixelSize(13);
        font.setBold(true);
        break;
    }
    button->setFont(font);
}

} // namespace

THelpEditForm::THelpEditForm(TForm1 *manager)
    : QDialog(manager,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
            | Qt::WindowCloseButtonHint)
    , m_manager(manager)
{
    setWindowTitle(QStringLiteral("Hilfeeditor"));
    setWindowModality(Qt::WindowModal); // blocks the manager, not the viewer
    setFont(EditorLook::WindowFont());
    resize(513, 396); // the client area of a 521 x 423 frame
    move(273, 189);
    setSizeGripEnabled(false);

    QWidget *order[TabStops] = {};

    Label2 = EditorLook::MakeLabel(this, QStringLiteral("Name"), 8, 8);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(8, 24, 201, 21);
    Edit1->setValidator(new TCapitalsValidator(Edit1));
    order[1] = Edit1;

    Label1 = EditorLook::MakeLabel(this, QStringLiteral("Hilfetext"), 8, 56);
    Memo1 = new TTopicMemo(this);
    Memo1->setGeometry(8, 72, 329, 313);
    Memo1->setFont(EditorLook::TextFont());
    order[0] = Memo1;

    MakeTopButtons(order);
    MakeMarkupGrid(order);

    for (int i = 1; i < TabStops; ++i)
        setTabOrder(order[i - 1], order[i]);
    FormLook::PressButtonsOnEnter(this);
    Memo1->setFocus();
}

void THelpEditForm::MakeTopButtons(QWidget *order[])
{
    struct TopButton
    {
        QPushButton *THelpEditForm::*field;
        const char *caption;
        int x, y, tab;
    };
    static const TopButton buttons[] = {
        { &THelpEditForm::Button23, "Schließen", 224, 8, 37 },
        { &THelpEditForm::Button1, "Vorschau", 224, 40, 36 },
        { &THelpEditForm::Button21, "Querverweis", 320, 8, 34 },
        { &THelpEditForm::Button22, "Neue Zeile", 320, 40, 35 },
        { &THelpEditForm::Button19, "Tabelle einfügen", 416, 8, 32 },
        { &THelpEditForm::Button20, "Zelle zentrieren", 416, 40, 33 },
    };
    for (const TopButton &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setGeometry(b.x, b.y, 89, 25);
        button->setAutoDefault(false); // no default button: Enter in the name field does nothing
        this->*b.field = button;
        order[b.tab] = button;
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
    for (const MarkupButton &b : Grid) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setGeometry(344 + 56 * (b.column - 1), 72 + 32 * (b.row - 1), 49, 25);
        button->setAutoDefault(false);
        ApplyLook(button, b.look, b.rgb);
        const QString text = QString::fromLatin1(b.inserts);
        connect(button, &QPushButton::clicked, this, [this, text] { InsertMarkup(text); });
        this->*b.field = button;
        order[b.tab] = button;
    }
}

void THelpEditForm::Connect(TTabAssi *tabAssi)
{
    m_tabAssi = tabAssi;
}

int THelpEditForm::Open()
{
    Memo1->setFocus();
    return exec();
}

bool THelpEditForm::StoreTopic()
{
    const std::string name = ToCp1252(Edit1->text());
    if (name.empty()) {
        ShowMessage(QStringLiteral("Geben Sie einen Namen ein!"));
        return false;
    }
    int found = -1;
    for (int i = 0; i < m_manager->Topics.LineCount(); ++i) {
        if (m_manager->Topics.NameAt(i) == name) {
            found = i;
            break;
        }
    }
    std::string line = name + "=" + Memo1->TopicText();
    if (found >= 0)
        m_manager->ReplaceTopic(found, std::move(line));
    else
        m_manager->InsertTopic(m_manager->SelectedIndex() + 1, std::move(line));
    return true;
}

void THelpEditForm::InsertMarkup(const QString &text)
{
    Memo1->InsertAtCaret(text);
}

void THelpEditForm::Button23Click()
{
    if (StoreTopic())
        accept();
}

void THelpEditForm::Button1Click()
{
    StoreTopic();
    m_manager->ShowPreview(ToCp1252(Edit1->text()));
}

void THelpEditForm::Button19Click()
{
    if (m_tabAssi->exec() == QDialog::Accepted)
        InsertMarkup(QString::fromStdString(m_tabAssi->Markup()));
}

void THelpEditForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        return; // the editor has no cancel button: Escape does nothing
    QDialog::keyPressEvent(event);
}

void THelpEditForm::ShowMessage(const QString &message)
{
    QMessageBox box(
        QMessageBox::NoIcon, QStringLiteral("Marquill"), message, QMessageBox::Ok, this);
    box.exec();
}
