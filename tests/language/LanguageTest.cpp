// One language: the windows of Marquill, folioweb and "shptool view", and
// the menus and dialogs they open (file choosers, the print dialog, message
// boxes), show German texts only, Qt's own included, and the form font.
#include "../format/TempDir.h"

#include "FormLook.h"
#include "MarquillProgram.h"
#include "SyntaxHelpUnit.h"
#include "ViewerSettings.h"
#include "folioweb1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace shp;

namespace {

// Words of Qt's English texts (buttons, dialogs, key names) that German
// texts do not hold.
bool IsEnglishWord(const QString &word)
{
    static const std::set<QString> kWords = { "cancel", "save", "open", "print", "printer", "yes",
        "no", "ctrl", "right", "left", "up", "down", "shift", "copies", "options", "output", "look",
        "file", "files", "folder", "directory", "close", "pages", "page", "view", "detail",
        "create", "new", "properties", "collate", "reverse", "range", "selection", "current", "all",
        "of", "the", "and", "size", "date", "modified", "back", "forward", "parent", "help",
        "apply", "discard", "restore", "later", "type", "kind", "search", "find", "zoom",
        "contents", "previous", "next", "history", "dark", "export" };
    return kWords.count(word.toLower()) > 0;
}

// The English words in a text, "" when there are none.
QString EnglishIn(const QString &text)
{
    QStringList found;
    for (const QString &word :
        text.split(QRegularExpression(QStringLiteral("[^A-Za-z]+")), Qt::SkipEmptyParts))
        if (IsEnglishWord(word))
            found << word;
    return found.join(QLatin1Char(' '));
}

// The texts a menu shows: its title, every entry and its keys as the menu
// writes them, the entries of its submenus.
void MenuTexts(const QMenu *menu, QStringList &out)
{
    out << menu->title();
    for (const QAction *a : menu->actions()) {
        out << a->text() << a->toolTip();
        for (const QKeySequence &keys : a->shortcuts())
            out << keys.toString(QKeySequence::NativeText);
        if (a->menu())
            MenuTexts(a->menu(), out);
    }
}

// Every text a window shows, and those of its menus.
QStringList TextsOf(const QWidget *window)
{
    QStringList out { window->windowTitle() };
    QList<const QWidget *> widgets { window };
    for (const QWidget *w : window->findChildren<QWidget *>())
        widgets << w;
    for (const QWidget *w : widgets) {
        out << w->toolTip();
        if (const auto *label = qobject_cast<const QLabel *>(w))
            out << label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            out << button->text();
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            out << edit->placeholderText();
        if (const auto *box = qobject_cast<const QComboBox *>(w))
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
        if (const auto *group = qobject_cast<const QGroupBox *>(w))
            out << group->title();
        if (const auto *tabs = qobject_cast<const QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                out << tabs->tabText(i);
        if (const auto *header = qobject_cast<const QHeaderView *>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                out << header->model()->headerData(i, header->orientation()).toString();
        if (const auto *menu = qobject_cast<const QMenu *>(w))
            MenuTexts(menu, out);
    }
    out.removeAll(QString());
    return out;
}

// The texts of a window that hold English words, each with them.
QStringList EnglishTexts(const QWidget *window)
{
    QStringList english;
    for (const QString &text : TextsOf(window))
        if (const QString words = EnglishIn(text); !words.isEmpty())
            english << text + QStringLiteral(" [") + words + QStringLiteral("]");
    english.removeDuplicates();
    return english;
}

// Runs act on the next modal window once it is up, from within its own
// event loop (act closes it).
void OnNextModal(std::function<void(QWidget *)> act)
{
    QWidget *before = QApplication::activeModalWidget();
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, before, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == before || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

// What a dialog showed, read while it is open, then closed (rejected).
struct Seen
{
    QString title;
    QStringList english;
    QString font;
    bool opened = false;
};

void ReadAndReject(Seen &seen, QWidget *modal)
{
    seen.opened = true;
    seen.title = modal->windowTitle();
    seen.english = EnglishTexts(modal);
    seen.font = modal->font().family();
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

#define EXPECT_NO_ENGLISH(window)                                                                  \
    EXPECT_TRUE(EnglishTexts(window).isEmpty()) << EnglishTexts(window).join(" | ").toStdString()

#define EXPECT_GERMAN(seen)                                                                        \
    do {                                                                                           \
        EXPECT_TRUE((seen).opened);                                                                \
        EXPECT_TRUE((seen).english.isEmpty())                                                      \
            << (seen).title.toStdString() << ": " << (seen).english.join(" | ").toStdString();     \
        EXPECT_EQ((seen).font, FormLook::FormFont().family()) << (seen).title.toStdString();       \
    } while (false)

const char *const kHelpFile = "CONTENTS=see \\ALDA|LDA\\a\r\nLDA=load\r\n";

TEST(LanguageTest, ApplicationSpeaksGermanInThePlainEnvironment)
{
    EXPECT_EQ(qgetenv("LANG"), "C");
    EXPECT_FALSE(qEnvironmentVariableIsSet("LANGUAGE"));
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QApplication::font().pointSize(), 8);
    // Qt's own words: standard buttons and the names of keys.
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Plus).toString(QKeySequence::NativeText),
        QStringLiteral("Strg++"));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Marquill"), QStringLiteral("?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_NO_ENGLISH(&box);
}

// The viewer as "shptool view" and Marquill show it: its window, context
// menu, find bar, the PDF file chooser with its overwrite question, the
// print dialog.
TEST(LanguageTest, ViewerWithItsMenusAndDialogs)
{
    TempDir dir;
    TSyntaxHelpForm viewer(shp::Env::Default());
    viewer.setAttribute(Qt::WA_QuitOnClose, false);
    TopicTable topics;
    topics.LoadBytes(kHelpFile);
    viewer.Topics.CopyFrom(topics);
    viewer.UseSettingsFile(QString::fromStdString(dir.File("Syntaxhilfe.ini")));
    viewer.show();
    viewer.ShowTopic("CONTENTS");
    viewer.ShowTopic("LDA");
    viewer.FindItem()->trigger();
    EXPECT_NO_ENGLISH(&viewer);
    EXPECT_EQ(viewer.ZoomInItem()->shortcut().toString(QKeySequence::NativeText),
        QStringLiteral("Strg++"));
    EXPECT_EQ(viewer.ForwardItem()->shortcut().toString(QKeySequence::NativeText),
        QStringLiteral("Alt+Rechts"));
    QStringList menu;
    MenuTexts(viewer.ContextMenu(), menu);
    EXPECT_TRUE(menu.contains(QStringLiteral("Strg+P"))) << menu.join(" | ").toStdString();

    // The PDF file chooser, and its question when the file is there.
    const std::string existing = dir.File("LDA.pdf");
    TempDir::Write(existing, "old");
    Seen chooser;
    Seen question;
    OnNextModal([&](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(files);
        chooser.english = EnglishTexts(modal);
        chooser.opened = true;
        chooser.title = modal->windowTitle();
        chooser.font = modal->font().family();
        OnNextModal([&](QWidget *box) {
            ReadAndReject(question, box);
            if (auto *message = qobject_cast<QMessageBox *>(box))
                message->button(QMessageBox::No)->click();
        });
        files->selectFile(QString::fromStdString(existing));
        QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        files->reject();
    });
    viewer.PdfExportItem()->trigger();
    EXPECT_GERMAN(chooser);
    EXPECT_GERMAN(question);
    EXPECT_EQ(TempDir::Read(existing), "old");

    Seen print;
    OnNextModal([&](QWidget *modal) { ReadAndReject(print, modal); });
    viewer.PrintItem()->trigger();
    EXPECT_GERMAN(print);
}

// Marquill: the topic manager with its menus, the topic editor, the table
// assistant, the file chooser of "Laden" and the question on closing.
TEST(LanguageTest, MarquillWindowsAndDialogs)
{
    TempDir dir;
    const std::string helpFile = dir.File("T.SHP");
    TempDir::Write(helpFile, kHelpFile);
    marquill::TMarquillProgram program(shp::Env::Default());
    program.SyntaxHelpForm.UseSettingsFile(QString::fromStdString(dir.File("Syntaxhilfe.ini")));
    program.Start(QString::fromStdString(helpFile));
    marquill::TForm1 &manager = program.Form1;
    EXPECT_NO_ENGLISH(&manager);

    Seen editor;
    Seen assistant;
    OnNextModal([&](QWidget *modal) {
        OnNextModal([&](QWidget *tab) { ReadAndReject(assistant, tab); });
        program.HelpEditForm.TableButton()->click();
        ReadAndReject(editor, modal);
    });
    manager.AddButton()->click();
    EXPECT_GERMAN(editor);
    EXPECT_GERMAN(assistant);

    Seen open;
    OnNextModal([&](QWidget *modal) { ReadAndReject(open, modal); });
    manager.LoadButton()->click();
    EXPECT_GERMAN(open);

    Seen closing;
    manager.SelectIndex(0);
    manager.DeleteButton()->click(); // a change to ask about
    OnNextModal([&](QWidget *modal) {
        ReadAndReject(closing, modal);
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->button(QMessageBox::Cancel)->click();
    });
    manager.close();
    EXPECT_GERMAN(closing);
    EXPECT_TRUE(manager.isVisible()); // cancelled
}

// folioweb: its window and the file chooser of the source file.
TEST(LanguageTest, FoliowebWindowAndFileChooser)
{
    TempDir dir;
    folioweb::TForm1 form(QString::fromStdString(dir.File("foliowebINI")), shp::Env::Default());
    form.show();
    EXPECT_NO_ENGLISH(&form);
    Seen chooser;
    OnNextModal([&](QWidget *modal) { ReadAndReject(chooser, modal); });
    form.SourceBrowseButton()->click();
    EXPECT_GERMAN(chooser);
}

} // namespace
