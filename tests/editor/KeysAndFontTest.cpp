// What all windows of the editor share: Enter on a focused push button
// presses it, the table assistant opens on "Spalten", and one form font.
#include "EditorFixture.h"
#include "FormLook.h"
#include "SpinEdit.h"

#include <QTest>

using namespace shp;

namespace {

// Checks what the editor's windows have in common. The parameterized tests send Return, keypad
// Enter and Space in turn to a button of the manager, the topic editor and the table assistant,
// and look at the effect on the topics or the text. The plain tests check where the focus is when
// the assistant opens and which font the windows use.
class KeysAndFont : public EditorFixture
{
};

struct EnterCase
{
    const char *name;
    Qt::Key key;
};

void PrintTo(const EnterCase &c, std::ostream *os)
{
    *os << c.name;
}

class EnterOnButton : public EditorFixture, public ::testing::WithParamInterface<EnterCase>
{
};

TEST_P(EnterOnButton, PressesTheButtonInTheManager)
{
    Load("A=1\r\nB=2\r\n");
    Select(1);
    QTest::keyClick(manager.UpButton(), GetParam().key); // "Aufwärts"
    EXPECT_EQ(Lines(), (std::vector<std::string> { "B=2", "A=1" }));
}

TEST_P(EnterOnButton, PressesTheButtonInTheTopicEditor)
{
    editor.TextArea()->clear();
    QTest::keyClick(editor.NewLineButton(), GetParam().key); // "Neue Zeile"
    // Two backslashes, one line break: a key that pressed the button twice would leave four.
    EXPECT_EQ(editor.TextArea()->TopicText(), "\\\\");
}

TEST_P(EnterOnButton, PressesTheButtonInTheTableAssistant)
{
    editor.TextArea()->clear();
    // Cancel comes first, while the text is empty, so that anything it inserted would show before
    // OK adds its table.
    EXPECT_TRUE(WhileModal([&] { editor.TableButton()->click(); },
        [&] { QTest::keyClick(tabAssi.CancelButton(), GetParam().key); })); // "Abbrechen"
    EXPECT_EQ(editor.TextArea()->TopicText(), "");
    EXPECT_TRUE(WhileModal([&] { editor.TableButton()->click(); },
        [&] { QTest::keyClick(tabAssi.OkButton(), GetParam().key); })); // "OK"
    EXPECT_NE(editor.TextArea()->TopicText(), "");
}

INSTANTIATE_TEST_SUITE_P(Editor, EnterOnButton,
    ::testing::Values(EnterCase { "return", Qt::Key_Return },
        EnterCase { "keypad_enter", Qt::Key_Enter }, EnterCase { "space", Qt::Key_Space }),
    [](const ::testing::TestParamInfo<EnterCase> &info) { return std::string(info.param.name); });

TEST_F(KeysAndFont, TableAssistantOpensOnColumnsEveryTime)
{
    // The same form is opened twice. The first round leaves the focus on OK, so only the second
    // shows that opening sets it anew.
    for (int opening = 1; opening <= 2; ++opening) {
        QWidget *focused = nullptr;
        EXPECT_TRUE(WhileModal([&] { editor.TableButton()->click(); },
            [&] {
                // Read before the next line moves the focus, and compared once the assistant has
                // closed.
                focused = tabAssi.focusWidget();
                tabAssi.OkButton()->setFocus();
                tabAssi.OkButton()->click();
            }));
        EXPECT_EQ(focused, tabAssi.ColumnsField()) << "opening " << opening;
    }
}

TEST_F(KeysAndFont, EveryWindowUsesTheFormFont)
{
    const QFont form = FormLook::FormFont();
    const std::vector<QWidget *> windows = { &manager, &editor, &viewer, &tabAssi };
    for (QWidget *window : windows) {
        EXPECT_EQ(window->font().family(), form.family()) << window->windowTitle().toStdString();
        EXPECT_EQ(window->font().pointSize(), form.pointSize())
            << window->windowTitle().toStdString();
        // Buttons are checked one by one because a widget can carry a font of its own that differs
        // from its window's.
        for (QPushButton *button : window->findChildren<QPushButton *>())
            EXPECT_EQ(button->font().family(), form.family()) << button->text().toStdString();
    }
}

} // namespace
