// The menus of Marquill's windows: the manager's menu button opens its
// context menu, Shift+F10 opens the context menu of the focused control in
// every window, and F1 shows the page of every key in a viewer.
#include "../format/MenuProbe.h"
#include "CheckResultUnit.h"
#include "EditorFixture.h"
#include "HelpCheck.h"
#include "KeysHelp.h"
#include "SpinEdit.h"
#include "WindowMenu.h"

#include <QContextMenuEvent>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace shp;

namespace {

class MenusTest : public EditorFixture
{
protected:
    MenusTest() { WindowMenu::OpenWithShiftF10(*qApp); }
    ~MenusTest() override
    {
        if (manager.CheckResult())
            manager.CheckResult()->hide();
        if (scripted.program.KeysHelpViewer())
            scripted.program.KeysHelpViewer()->hide();
        tabAssi.hide();
        editor.hide();
    }

    // Shows window and waits until it has the keyboard, also after the
    // activations that hiding another window queued have run.
    static void Activate(QWidget *window)
    {
        window->show();
        const auto active = [window] {
            if (QApplication::activeWindow() != window)
                window->activateWindow();
            return QApplication::activeWindow() == window;
        };
        ASSERT_TRUE(QTest::qWaitFor(active, 5000));
        QTest::qWait(50);
        ASSERT_TRUE(QTest::qWaitFor(active, 5000));
    }

    // The menu of the right mouse button on window.
    static std::vector<MenuEntry> RightClickMenu(QWidget *window)
    {
        return MenuOpenedBy([&] {
            const QPoint at(10, 10);
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
            QApplication::sendEvent(window, &click);
        });
    }

    // The menu Shift+F10 opens on control, focused first.
    static std::vector<MenuEntry> ShiftF10Menu(QWidget *control)
    {
        control->setFocus(Qt::OtherFocusReason);
        return MenuOpenedBy([&] { QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier); });
    }

    static bool Holds(
        const std::vector<MenuEntry> &entries, const QString &text, const QString &keys = QString())
    {
        for (const MenuEntry &e : entries)
            if (e.text == text && (keys.isNull() || e.keys == keys))
                return true;
        return false;
    }
};

TEST_F(MenusTest, MenuButtonOpensTheContextMenuOfTheManager)
{
    Load("A=1\r\nB=2\r\n");
    Select(1);
    manager.DeleteButton()->click(); // a step, so that undo names it
    Activate(&manager);
    QToolButton *button = manager.MenuButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QString::fromUtf8("Menü"));
    EXPECT_FALSE(button->toolTip().isEmpty());
    // Beside the buttons, over none of them.
    for (QPushButton *b : manager.findChildren<QPushButton *>()) {
        if (b->window() != &manager)
            continue; // the topic editor's, a window of its own
        EXPECT_FALSE(b->geometry().intersects(button->geometry())) << b->text().toStdString();
    }
    EXPECT_TRUE(manager.rect().contains(button->geometry()));

    const std::vector<MenuEntry> fromButton
        = MenuOpenedBy([&] { QTest::mouseClick(button, Qt::LeftButton); });
    const std::vector<MenuEntry> fromMouse = RightClickMenu(&manager);
    EXPECT_EQ(fromButton, fromMouse);
    EXPECT_TRUE(Holds(fromButton, QString::fromUtf8("Rückgängig: Löschen von B"), "Ctrl+Z"));
    EXPECT_TRUE(Holds(fromButton, QString::fromUtf8("&Prüfen"), "F7"));
    EXPECT_TRUE(Holds(fromButton, QString::fromUtf8("&Tastenkürzel"), "F1"));
    EXPECT_TRUE(Holds(fromButton, QString::fromUtf8("&Zuletzt geöffnet")));
}

TEST_F(MenusTest, ShiftF10OpensAContextMenuInEveryWindow)
{
    Load("A=\\Axx|\\Uxx\\u\\a\r\n"); // a link that leads nowhere: "Prüfergebnis" lists it
    Select(0);

    Activate(&manager);
    EXPECT_EQ(ShiftF10Menu(manager.TopicList()), RightClickMenu(&manager)) << "Themenverwaltung";

    Activate(&editor);
    editor.TextArea()->setPlainText(QStringLiteral("abc"));
    EXPECT_FALSE(ShiftF10Menu(editor.TextArea()).empty()) << "Themeneditor, Hilfetext";
    EXPECT_FALSE(ShiftF10Menu(editor.NameField()).empty()) << "Themeneditor, Name";
    editor.hide();

    Activate(&tabAssi);
    EXPECT_FALSE(ShiftF10Menu(tabAssi.ColumnsField()).empty()) << "Tabellenassistent";
    tabAssi.hide();

    Activate(&viewer);
    EXPECT_EQ(ShiftF10Menu(viewer.ContentsButton()), EntriesOf(viewer.ContextMenu()))
        << "Syntaxhilfe";
    viewer.hide();

    manager.CheckItem()->trigger();
    TCheckResultForm *check = manager.CheckResult();
    ASSERT_NE(check, nullptr);
    Activate(check);
    check->ListView1->setCurrentIndex(check->ListView1->model()->index(0, 0));
    const std::vector<MenuEntry> checkMenu = ShiftF10Menu(check->ListView1);
    EXPECT_TRUE(Holds(checkMenu, QString::fromUtf8("Im Themeneditor öffnen\tEingabe")))
        << "Prüfergebnis";
    EXPECT_TRUE(Holds(checkMenu, QString::fromUtf8("&Tastenkürzel"), "F1")) << "Prüfergebnis";
}

TEST_F(MenusTest, F1ShowsThePageOfKeysInAViewerOfItsOwn)
{
    Load("A=1\r\n");
    Select(0);
    manager.PreviewButton()->click(); // the preview shows the author's topic
    Activate(&manager);
    QTest::keyClick(manager.TopicList(), Qt::Key_F1);
    TSyntaxHelpForm *help = scripted.program.KeysHelpViewer();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    ASSERT_FALSE(help->History().empty());
    EXPECT_EQ(help->History().back(), KeysTopic);
    EXPECT_EQ(help->Engine().TopicText(), KitHelpTopics().TextOf(KeysTopic));
    // The preview keeps the author's topics and history.
    EXPECT_EQ(viewer.History(), (std::vector<std::string> { "A" }));
    EXPECT_EQ(viewer.Topics.Lines(), Lines());
    // Wholly on the screen.
    EXPECT_TRUE(help->screen()->availableGeometry().contains(help->geometry()));
    help->hide();

    // F1 in the topic editor and in the table assistant too.
    const std::vector<QWidget *> windows = { &editor, &tabAssi };
    for (QWidget *window : windows) {
        Activate(window);
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_F1);
        EXPECT_TRUE(help->isVisible()) << window->windowTitle().toStdString();
        help->hide();
        window->hide();
    }
    // In the viewer F1 stays "Inhalt".
    Activate(help);
    QTest::keyClick(help->ContentsButton(), Qt::Key_F1);
    EXPECT_EQ(help->History().back(), "CONTENTS");
}

// The built-in help passes the kit's own checker: every table has its
// cells, every link its topic.
TEST_F(MenusTest, TheBuiltInHelpIsAHelpFileWithoutFaults)
{
    const TopicTable topics = KitHelpTopics();
    ASSERT_GE(topics.LineCount(), 2);
    EXPECT_FALSE(topics.TextOf("CONTENTS").empty());
    EXPECT_FALSE(topics.TextOf(KeysTopic).empty());
    for (const TDiagnostic &d : CheckHelpFile(topics))
        ADD_FAILURE() << d.Line << ":" << d.Column << ": " << d.Message;
}

// Every key the windows bind through an action stands on the page of keys,
// under its German name.
TEST_F(MenusTest, ThePageOfKeysNamesEveryKeyTheWindowsBind)
{
    manager.CheckItem()->trigger(); // "Prüfergebnis" exists
    const QString page = shp::FromCp1252(KitHelpTopics().TextOf(KeysTopic));
    const std::vector<QObject *> windows
        = { &manager, &editor, &tabAssi, &viewer, manager.CheckResult() };
    const std::pair<const char *, const char *> german[] = {
        { "Ctrl++", "Strg+Plus" },
        { "Ctrl+-", "Strg+Minus" },
        { "Ctrl", "Strg" },
        { "Shift", "Umschalt" },
        { "Left", "Pfeil links" },
        { "Right", "Pfeil rechts" },
        { "PgUp", "Bild auf" },
        { "PgDown", "Bild ab" },
        { "Up", "Pfeil auf" },
        { "Down", "Pfeil ab" },
        { "Return", "Eingabe" },
        { "Enter", "Eingabe" },
        { "Del", "Entf" },
    };
    int keys = 0;
    for (QObject *window : windows) {
        for (const QAction *action : window->findChildren<QAction *>()) {
            for (const QKeySequence &key : action->shortcuts()) {
                QString name = key.toString(QKeySequence::PortableText);
                for (const auto &[qt, de] : german)
                    name.replace(QString::fromLatin1(qt), QString::fromUtf8(de));
                ++keys;
                EXPECT_TRUE(page.contains(name))
                    << name.toStdString() << " (" << action->text().toStdString() << ")";
            }
        }
    }
    EXPECT_GE(keys, 15); // the page was checked against the windows' keys
}

} // namespace
