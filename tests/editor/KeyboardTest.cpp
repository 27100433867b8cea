// Marquill from the keyboard: the file keys of the topic manager, the keys of
// its list, Escape and the markup keys of the topic editor, F7 and Escape of
// "Prüfergebnis", where the focus goes after a message, and the captions
// that name the file and the topic.
#include "CheckResultUnit.h"
#include "EditorFixture.h"
#include "InstanceSlot.h"

#include <QAction>
#include <QTest>
#include <QTreeView>

using namespace shp;

namespace {

// Sends key and mouse events to the topic manager, the topic editor and the check result, then
// checks topics, files, captions and focus. The key cases are rows of one table: each gives a help
// file, a selection and callbacks that prepare the state, press the key and check the effect. One
// parameterized test runs each row, either on the manager directly or inside the modal call that
// opens the editor. File dialogs and messages go through the fixture's dialogs object, so answers
// are queued before the key is pressed. Separate tests cover tooltips, captions and the offset
// between running instances.
const QString ManagerCaption = QStringLiteral("Hilfeeditor - Themenverwaltung");

// The table's callbacks are lambdas outside the class, so the using-declarations republish the
// fixture's members as public; each callback reaches them through the KeyboardTest reference it is
// given.
class KeyboardTest : public EditorFixture
{
public:
    // What the cases of the table reach.
    using EditorFixture::dialogs;
    using EditorFixture::dir;
    using EditorFixture::editor;
    using EditorFixture::Lines;
    using EditorFixture::ListNames;
    using EditorFixture::manager;
    using EditorFixture::Selected;

    // Waits until window is the active window: shortcuts reach only that
    // one. (A window counts as active for Qt's own wait while the window it
    // belongs to is, so that wait does not do.)
    static bool IsActive(QWidget *window)
    {
        // Runs the event loop while it waits, so that the activation can arrive at all; false when
        // Qt's default timeout passes first.
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }

    // The manager shown and active, the list focused.
    void ShowManager()
    {
        // The order matters: the window must be on screen before it can be activated, and active
        // before the list really gets the keyboard. A failed ASSERT leaves only this helper; the
        // calling test goes on with the failure recorded.
        manager.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
        manager.activateWindow();
        ASSERT_TRUE(IsActive(&manager));
        manager.TopicList()->setFocus();
    }

    // The topic editor, open modally, made active.
    void ActivateEditor()
    {
        // When the modal callback starts, the editor may be visible but not yet active, and Ctrl+B
        // and the other shortcuts would then go nowhere.
        editor.activateWindow();
        ASSERT_TRUE(IsActive(&editor));
    }

    // The key goes to the given widget, not to whatever has the focus. A bare key such as
    // Qt::Key_Delete converts to a combination without modifiers.
    static void Key(QWidget *widget, QKeyCombination key)
    {
        QTest::keyClick(widget, key.key(), key.keyboardModifiers());
    }

    // The text area holds text, with the characters from start to end
    // selected (start == end: the caret there).
    void TextWithSelection(const QString &text, int start, int end)
    {
        // setPlainText also empties the undo history, so the first undo after the key takes back
        // what the key did.
        editor.TextArea()->setPlainText(text);
        QTextCursor caret = editor.TextArea()->textCursor();
        // The first call moves anchor and caret together, the second the caret alone. So start may
        // lie behind end: 3 and 1 in "abc" select "bc" backwards.
        caret.setPosition(start);
        caret.setPosition(end, QTextCursor::KeepAnchor);
        // textCursor() returned a copy; the selection exists in the text area only once the copy
        // is set back.
        editor.TextArea()->setTextCursor(caret);
        editor.TextArea()->setFocus();
    }

    // windowTitle() returns the "[*]" placeholder as it was set, whether or not Qt shows an
    // asterisk there. The same title therefore fits a changed and an unchanged window, and
    // isWindowModified() has to be checked separately.
    QString Title(const char *file) const
    {
        return QString::fromLatin1(file) + QStringLiteral("[*] - ") + ManagerCaption;
    }

    // The file that Load leaves as the loaded one, which a save without a dialog must write to.
    std::string LoadPath() const { return dir.File("load.shp"); }
};

// Where the key is pressed: in the topic manager, or in the topic editor
// opened with "Bearbeiten" on the selected topic ("Hinzufügen" with none).
enum class TWindow { Manager, Editor };

// One row of the table. The state is built in the order file, select, prepare; then press and
// check run once each.
struct KeyCase
{
    // Becomes the last part of the test's name, so it must be unique and made of ASCII letters,
    // digits and underscores only.
    const char *name;
    TWindow window;
    const char *file; // the help file loaded first; nullptr: none
    int select; // the entry selected before; -1: none
    std::function<void(KeyboardTest &)> prepare; // more of the state before; may be empty
    std::function<void(KeyboardTest &)> press; // the key
    std::function<void(KeyboardTest &)> check; // its effect
    // Editing runs modally, so press does not return before the editor is closed, and a check made
    // afterwards would find it gone. Rows for the Editor window don't need the flag: their press
    // and check already run inside the modal call.
    bool opensEditor = false; // the key opens the topic editor: checked while it is open
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

// Kept apart from KeyboardTest because the plain TEST_F cases below have no parameter to offer.
class KeyCases : public KeyboardTest, public ::testing::WithParamInterface<KeyCase>
{
};

using Names = std::vector<std::string>;

// Every row gets a fixture of its own, so no row depends on another or on their order. In the C++
// literals a backslash is doubled: "\\B" is the two characters \B in the topic text.
const KeyCase kKeyCases[] = {
    // The file keys of the manager.
    { "ctrl_s_saves_to_the_loaded_file_without_a_dialog", TWindow::Manager, "A=1\r\nB=2\r\n", 0,
        [](KeyboardTest &t) { t.manager.DeleteButton()->click(); },
        [](KeyboardTest &t) { t.Key(t.manager.TopicList(), Qt::CTRL | Qt::Key_S); },
        [](KeyboardTest &t) {
            // Entry 0 was deleted, so the loaded file must now hold the other line alone.
            EXPECT_EQ(TempDir::Read(t.LoadPath()), "B=2\r\n");
            EXPECT_EQ(t.dialogs.saveQuestions, 0);
            EXPECT_FALSE(t.manager.isWindowModified());
            EXPECT_EQ(t.manager.windowTitle(), t.Title("load.shp"));
        } },
    { "ctrl_s_without_a_file_asks_for_one", TWindow::Manager, nullptr, -1,
        [](KeyboardTest &t) {
            // Inserted directly, without a load, so the manager has a topic to save but no file to
            // save it to.
            t.manager.InsertTopic(0, "A=1");
            // Queued before the key, since the dialog is asked while the key press is still being
            // handled.
            t.dialogs.saveAnswers << QString::fromStdString(t.dir.File("new.shp"));
        },
        [](KeyboardTest &t) { t.Key(t.manager.TopicList(), Qt::CTRL | Qt::Key_S); },
        [](KeyboardTest &t) {
            EXPECT_EQ(t.dialogs.saveQuestions, 1);
            // The topic was inserted without a line end; saving adds the CR LF.
            EXPECT_EQ(TempDir::Read(t.dir.File("new.shp")), "A=1\r\n");
            EXPECT_EQ(t.manager.windowTitle(), t.Title("new.shp"));
            EXPECT_FALSE(t.manager.isWindowModified());
        } },
    { "ctrl_shift_s_asks_for_a_file_even_with_one", TWindow::Manager, "A=1\r\n", -1,
        [](KeyboardTest &t) {
            // A path other than the loaded one: a save that skipped the dialog would never create
            // other.shp.
            t.dialogs.saveAnswers << QString::fromStdString(t.dir.File("other.shp"));
        },
        [](KeyboardTest &t) { t.Key(t.manager.TopicList(), Qt::CTRL | Qt::SHIFT | Qt::Key_S); },
        [](KeyboardTest &t) {
            EXPECT_EQ(t.dialogs.saveQuestions, 1);
            EXPECT_EQ(TempDir::Read(t.dir.File("other.shp")), "A=1\r\n");
            EXPECT_EQ(t.manager.windowTitle(), t.Title("other.shp"));
        } },
    { "ctrl_o_loads_as_the_button_does", TWindow::Manager, nullptr, -1,
        [](KeyboardTest &t) {
            // The name is in capitals so that the caption check also shows that its case is kept.
            TempDir::Write(t.dir.File("KIWI8.SHP"), "LDA=load\r\nSTA=store\r\n");
            t.dialogs.openAnswers << QString::fromStdString(t.dir.File("KIWI8.SHP"));
        },
        [](KeyboardTest &t) { t.Key(t.manager.TopicList(), Qt::CTRL | Qt::Key_O); },
        [](KeyboardTest &t) {
            EXPECT_EQ(t.dialogs.openQuestions, 1);
            EXPECT_EQ(t.ListNames(), (Names { "LDA", "STA" }));
            EXPECT_EQ(t.manager.windowTitle(), t.Title("KIWI8.SHP"));
        } },

    // The keys of the list.
    { "delete_deletes_the_topic_and_undo_brings_it_back", TWindow::Manager, "A=1\r\nB=2\r\n", 0, {},
        [](KeyboardTest &t) { t.Key(t.manager.TopicList(), Qt::Key_Delete); },
        [](KeyboardTest &t) {
            EXPECT_EQ(t.Lines(), (Names { "B=2" }));
            EXPECT_TRUE(t.manager.isWindowModified());
            // A second key within the check, because undo needs the deletion to have happened
            // first.
            t.Key(t.manager.TopicList(), Qt::CTRL | Qt::Key_Z);
            EXPECT_EQ(t.Lines(), (Names { "A=1", "B=2" }));
            // Undoing the only change leads back to the state of the file, so the modified mark
            // goes as well.
            EXPECT_FALSE(t.manager.isWindowModified());
        } },
    { "ctrl_up_moves_the_topic_up", TWindow::Manager, "A=1\r\nB=2\r\nC=3\r\n", 2, {},
        [](KeyboardTest &t) { t.Key(t.manager.TopicList(), Qt::CTRL | Qt::Key_Up); },
        [](KeyboardTest &t) {
            // C went from entry 2 to 1 and changed places with B. The selection went along, so
            // pressing the key again would move the same topic further.
            EXPECT_EQ(t.Lines(), (Names { "A=1", "C=3", "B=2" }));
            EXPECT_EQ(t.Selected(), 1);
        } },
    { "ctrl_down_moves_the_topic_down", TWindow::Manager, "A=1\r\nB=2\r\nC=3\r\n", 0, {},
        [](KeyboardTest &t) { t.Key(t.manager.TopicList(), Qt::CTRL | Qt::Key_Down); },
        [](KeyboardTest &t) {
            // The mirror case: A goes from entry 0 to 1, and the selection follows it.
            EXPECT_EQ(t.Lines(), (Names { "B=2", "A=1", "C=3" }));
            EXPECT_EQ(t.Selected(), 1);
        } },
    { "enter_edits_the_selected_topic", TWindow::Manager, "A=1\r\nLDA=load\r\n", 1, {},
        [](KeyboardTest &t) { t.Key(t.manager.TopicList(), Qt::Key_Return); },
        [](KeyboardTest &t) {
            EXPECT_TRUE(t.editor.isVisible());
            EXPECT_EQ(t.editor.NameField()->text(), "LDA");
            EXPECT_EQ(t.editor.windowTitle(), "LDA - Hilfeeditor");
        },
        true },
    { "double_click_edits_the_topic", TWindow::Manager, "A=1\r\nLDA=load\r\n", -1, {},
        [](KeyboardTest &t) {
            QListView *list = t.manager.TopicList();
            // Row 1 is LDA. The rectangle is in viewport coordinates, which is why the clicks go
            // to the viewport and not to the list. The manager is already shown at this point, so
            // the list has been laid out.
            const QRect item = list->visualRect(list->model()->index(1, 0));
            // Nothing is selected in this row, so the pointer alone has to pick the topic: a plain
            // click comes first, as with a real mouse.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
        },
        [](KeyboardTest &t) {
            EXPECT_TRUE(t.editor.isVisible());
            EXPECT_EQ(t.editor.NameField()->text(), "LDA");
        },
        true },

    // "Prüfergebnis".
    { "f7_brings_the_check_result_to_the_front_focused", TWindow::Manager, "A=\\q\r\n", -1,
        [](KeyboardTest &t) { // open behind the manager
            t.manager.CheckItem()->trigger();
            // Lets the first activation finish before the manager takes the front again; arriving
            // late, it could pass for the effect of F7.
            ASSERT_TRUE(t.IsActive(t.manager.CheckResult()));
            t.ShowManager();
        },
        [](KeyboardTest &t) { t.Key(t.manager.TopicList(), QKeyCombination(Qt::Key_F7)); },
        [](KeyboardTest &t) {
            EXPECT_TRUE(t.IsActive(t.manager.CheckResult()));
            // This is the widget that really has the keyboard, which needs an active window; the
            // line above has just waited for that.
            EXPECT_EQ(QApplication::focusWidget(), t.manager.CheckResult()->ListView1);
        } },
    { "escape_closes_the_check_result", TWindow::Manager, "A=\\q\r\n", -1,
        [](KeyboardTest &t) {
            t.manager.CheckItem()->trigger();
            ASSERT_TRUE(t.IsActive(t.manager.CheckResult()));
        },
        [](KeyboardTest &t) {
            t.Key(t.manager.CheckResult()->ListView1, QKeyCombination(Qt::Key_Escape));
        },
        [](KeyboardTest &t) { EXPECT_FALSE(t.manager.CheckResult()->isVisible()); } },

    // The focus after a message of the manager: on the list it is about.
    { "failed_save_puts_the_focus_on_the_list", TWindow::Manager, nullptr, -1,
        [](KeyboardTest &t) {
            t.manager.InsertTopic(0, "A=1");
            // The folders no/such do not exist in the temporary directory, so writing there fails.
            t.dialogs.saveAnswers << QString::fromStdString(t.dir.File("no/such/folder.shp"));
            // The focus starts away from the list, so finding it there later proves that the
            // message moved it.
            t.manager.SaveButton()->setFocus();
        },
        [](KeyboardTest &t) { t.Key(t.manager.SaveButton(), QKeyCombination(Qt::Key_Space)); },
        [](KeyboardTest &t) {
            EXPECT_EQ(t.dialogs.errors.size(), 1);
            // Asks for the window's own focus widget, which holds even while the manager is not
            // the active window.
            EXPECT_EQ(t.manager.focusWidget(), t.manager.TopicList());
        } },

    // The topic editor: Escape is "Schließen".
    { "escape_closes_the_topic_editor_storing_the_topic", TWindow::Editor, "A=1\r\n", 0,
        [](KeyboardTest &t) { t.TextWithSelection(QStringLiteral("2"), 1, 1); },
        [](KeyboardTest &t) { t.Key(t.editor.TextArea(), QKeyCombination(Qt::Key_Escape)); },
        [](KeyboardTest &t) {
            EXPECT_FALSE(t.editor.isVisible());
            // The "2" typed over the old text has reached the manager's table, so closing with
            // Escape stores the topic and does not drop it.
            EXPECT_EQ(t.Lines(), (Names { "A=2" }));
        } },
    { "escape_with_an_empty_name_asks_and_focuses_the_name", TWindow::Editor, nullptr, -1,
        [](KeyboardTest &t) { t.TextWithSelection(QStringLiteral("text"), 4, 4); },
        [](KeyboardTest &t) { t.Key(t.editor.TextArea(), QKeyCombination(Qt::Key_Escape)); },
        [](KeyboardTest &t) {
            // With no topic selected the editor was opened for a new one, so its name is empty.
            // Closing is refused: one message, and the editor stays.
            EXPECT_TRUE(t.editor.isVisible());
            EXPECT_EQ(t.dialogs.messages, QStringList { "Geben Sie einen Namen ein!" });
            EXPECT_EQ(t.editor.focusWidget(), t.editor.NameField());
        } },
    { "close_button_with_an_empty_name_focuses_the_name", TWindow::Editor, nullptr, -1,
        [](KeyboardTest &t) { t.editor.CloseButton()->setFocus(); },
        [](KeyboardTest &t) { t.Key(t.editor.CloseButton(), QKeyCombination(Qt::Key_Space)); },
        [](KeyboardTest &t) {
            // The same refusal by way of the button; the focus must leave the button for the name.
            EXPECT_EQ(t.dialogs.messages, QStringList { "Geben Sie einen Namen ein!" });
            EXPECT_EQ(t.editor.focusWidget(), t.editor.NameField());
        } },

    // The markup keys of the topic editor.
    { "ctrl_b_puts_bold_around_the_selection", TWindow::Editor, "A=\r\n", 0,
        [](KeyboardTest &t) { t.TextWithSelection(QStringLiteral("x abc y"), 2, 5); },
        [](KeyboardTest &t) { t.Key(t.editor.TextArea(), Qt::CTRL | Qt::Key_B); },
        [](KeyboardTest &t) {
            // Characters 2 to 5 of "x abc y" are "abc"; one mark goes before them and one behind.
            // The selection stays on the same letters, now at 4 to 7, so another markup key can
            // follow.
            EXPECT_EQ(t.editor.TextArea()->TopicText(), "x \\Babc\\b y");
            EXPECT_EQ(t.editor.TextArea()->textCursor().selectedText(), "abc");
            // Both marks must go with this single undo; as two steps, one of them would be left in
            // the text.
            t.editor.TextArea()->undo(); // one step of the text area
            EXPECT_EQ(t.editor.TextArea()->TopicText(), "x abc y");
        } },
    { "ctrl_i_puts_italic_around_the_selection", TWindow::Editor, "A=\r\n", 0,
        [](KeyboardTest &t) { t.TextWithSelection(QStringLiteral("abc"), 0, 3); },
        [](KeyboardTest &t) { t.Key(t.editor.TextArea(), Qt::CTRL | Qt::Key_I); },
        [](KeyboardTest &t) { EXPECT_EQ(t.editor.TextArea()->TopicText(), "\\Iabc\\i"); } },
    { "ctrl_u_puts_underline_around_the_selection", TWindow::Editor, "A=\r\n", 0,
        [](KeyboardTest &t) { t.TextWithSelection(QStringLiteral("abc"), 3, 1); },
        [](KeyboardTest &t) { t.Key(t.editor.TextArea(), Qt::CTRL | Qt::Key_U); },
        [](KeyboardTest &t) { EXPECT_EQ(t.editor.TextArea()->TopicText(), "a\\Ubc\\u"); } },
    { "ctrl_b_at_the_caret_inserts_what_fett_inserts", TWindow::Editor, "A=\r\n", 0,
        [](KeyboardTest &t) { t.TextWithSelection(QStringLiteral("ab"), 1, 1); },
        [](KeyboardTest &t) { t.Key(t.editor.TextArea(), Qt::CTRL | Qt::Key_B); },
        [](KeyboardTest &t) {
            // Without a selection only the opening mark is inserted, with no closing \b.
            EXPECT_EQ(t.editor.TextArea()->TopicText(), "a\\Bb");
            // The caret was at 1 and the mark is two characters long, so typing goes on behind it
            // at 3.
            EXPECT_EQ(t.editor.TextArea()->textCursor().position(), 3);
        } },
    { "ctrl_k_inserts_a_cross_reference", TWindow::Editor, "A=\r\n", 0,
        [](KeyboardTest &t) { t.TextWithSelection(QStringLiteral("ab"), 1, 1); },
        [](KeyboardTest &t) { t.Key(t.editor.TextArea(), Qt::CTRL | Qt::Key_K); },
        [](KeyboardTest &t) { EXPECT_EQ(t.editor.TextArea()->TopicText(), "a\\A |\\U \\u\\ab"); } },
    { "ctrl_b_works_with_the_focus_on_a_button", TWindow::Editor, "A=\r\n", 0,
        [](KeyboardTest &t) {
            t.TextWithSelection(QStringLiteral("abc"), 0, 3);
            // Must come after TextWithSelection, which focuses the text area itself. The selection
            // outlasts the loss of focus, and the shortcut still works on it.
            t.editor.NewLineButton()->setFocus();
        },
        [](KeyboardTest &t) { t.Key(t.editor.NewLineButton(), Qt::CTRL | Qt::Key_B); },
        [](KeyboardTest &t) { EXPECT_EQ(t.editor.TextArea()->TopicText(), "\\Babc\\b"); } },
};

// Runs one row. The load comes before the selection because loading leaves nothing selected, and
// the manager is made active before any key because shortcuts need that.
TEST_P(KeyCases, HasItsEffect)
{
    const KeyCase &c = GetParam();
    // nullptr skips the load altogether, so the manager has no file; an empty string would load an
    // empty one.
    if (c.file)
        Load(c.file);
    ShowManager();
    // -1 clears the selection.
    Select(c.select);
    if (c.window == TWindow::Manager) {
        // An empty std::function tests false; calling it would throw std::bad_function_call.
        if (c.prepare)
            c.prepare(*this);
        if (c.opensEditor) {
            // The first callback opens the modal window, the second runs while it is open. The
            // result is false when no such window came up, so a key without effect fails here.
            EXPECT_TRUE(WhileModal([&] { c.press(*this); }, [&] { c.check(*this); }));
        } else {
            c.press(*this);
            c.check(*this);
        }
        return;
    }
    // A selected topic is opened for editing; with -1 the add button opens the editor on a new
    // topic without a name.
    QPushButton *open = c.select >= 0 ? manager.EditButton() : manager.AddButton();
    EXPECT_TRUE(WhileModal([&] { open->click(); },
        [&] {
            // The click returns only after the editor has closed, so everything from activating to
            // checking has to happen in this callback.
            ActivateEditor();
            if (c.prepare)
                c.prepare(*this);
            c.press(*this);
            c.check(*this);
        }));
}

// Names a test after its row, as in Marquill/KeyCases.HasItsEffect/ctrl_up_moves_the_topic_up.
INSTANTIATE_TEST_SUITE_P(Marquill, KeyCases, ::testing::ValuesIn(kKeyCases),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, MarkupButtonsNameTheirKeysInTheirTooltips)
{
    struct Tip
    {
        QPushButton *button;
        const char *tip;
    };
    // The last row is the counterexample: the button that ends bold has no key, so its tooltip
    // stays empty.
    const Tip tips[] = {
        { editor.MarkupButton(TMarkupButton::Bold), "Fett (Strg+B)" },
        { editor.MarkupButton(TMarkupButton::Italic), "Kursiv (Strg+I)" },
        { editor.MarkupButton(TMarkupButton::Underline), "Unters. (Strg+U)" },
        { editor.LinkButton(), "Querverweis (Strg+K)" },
        { editor.MarkupButton(TMarkupButton::BoldOff), "" },
    };
    for (const Tip &t : tips)
        EXPECT_EQ(t.button->toolTip(), QString::fromUtf8(t.tip)) << t.tip;
}

// Takes one manager through three states: no file, a file loaded, and the loaded file changed.
TEST_F(KeyboardTest, CaptionsAndTheCloseQuestionNameTheFile)
{
    // Without a file the caption and the question have no name to show, so both use their general
    // wording.
    EXPECT_EQ(manager.windowTitle(), ManagerCaption + "[*]");
    EXPECT_EQ(manager.SaveChangesQuestion(),
        QString::fromUtf8("Die Themen wurden geändert. Änderungen speichern?"));
    EXPECT_EQ(editor.windowTitle(), "Hilfeeditor");

    Load("LDA=load\r\n");
    EXPECT_EQ(manager.windowTitle(), Title("load.shp"));
    EXPECT_FALSE(manager.isWindowModified());
    EXPECT_EQ(manager.SaveChangesQuestion(), QString::fromUtf8("Änderungen an load.shp sichern?"));
    // The viewer learns the file's name through the preview.
    manager.ShowPreview("LDA");
    EXPECT_EQ(viewer.windowTitle(), "Syntaxhilfe - load.shp");

    // Closing with changes asks the question once; cancelled, the window stays.
    Select(0);
    manager.DeleteButton()->click();
    EXPECT_TRUE(manager.isWindowModified());
    ShowManager();
    // Moves the focus off the list, so that the last check can see it come back.
    manager.SaveButton()->setFocus();
    manager.close();
    // No answer is queued for the question, which then counts as cancelled, and the close is
    // refused.
    EXPECT_EQ(dialogs.changeQuestions, 1);
    EXPECT_TRUE(manager.isVisible());
    EXPECT_EQ(manager.focusWidget(), manager.TopicList());
}

// Each running Marquill takes the lowest free slot; its windows open that
// many steps of 32 pixels right of and below the first one's.
TEST(InstanceSlotTest, SecondMarquillOpensOffsetAndAFreedSlotIsTakenAgain)
{
    TempDir dir;
    const std::string folder = dir.File("runtime/marquill");
    // Held by pointer so that this slot can be given up in the middle of the test while second
    // keeps its own.
    auto first = std::make_unique<TInstanceSlot>(folder, Env::Default());
    TInstanceSlot second(folder, Env::Default());
    EXPECT_EQ(first->Number(), 0);
    EXPECT_EQ(second.Number(), 1);
    EXPECT_EQ(second.Offset(), QPoint(32, 32));
    first.reset(); // the first Marquill ends
    // Slot 1 is still taken, so the lowest free number is 0 again and not 2.
    TInstanceSlot third(folder, Env::Default());
    EXPECT_EQ(third.Number(), 0);

    // The program's windows.
    const bool runtimeSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    // qgetenv returns an empty array for an unset variable as well as for an empty one, so the
    // flag above decides between restoring and unsetting.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // A folder of its own for the slots: a Marquill already running on the machine would otherwise
    // take slot 0 and shift both programs.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.File("programs")));
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir.File("state")));
    {
        // The block ends both programs before the environment is put back. The first one built
        // takes slot 0, the second slot 1.
        TMarquillProgram one(Env::Default());
        TMarquillProgram two(Env::Default());
        EXPECT_EQ(two.Form1.pos(), one.Form1.pos() + QPoint(32, 32));
        EXPECT_EQ(two.HelpEditForm.pos(), one.HelpEditForm.pos() + QPoint(32, 32));
        // Slot 0 has no offset, so this is the plain starting position; the second window is then
        // at 348, 237.
        EXPECT_EQ(one.Form1.pos(), QPoint(316, 205));
    }
    if (runtimeSet)
        qputenv("XDG_RUNTIME_DIR", runtime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
