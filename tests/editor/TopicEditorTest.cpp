// The topic editor: storing a topic byte for byte, new and renamed topics,
// the preview from the editor, and what may enter its fields.
#include "EditorFixture.h"

#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace shp;

using Names = std::vector<std::string>;

class TopicEditorTest : public EditorFixture
{
protected:
    // Walks the text blocks of the document, one per shown line. A text that ends with a line mark
    // has an empty block after it, which counts as a line too.
    std::vector<QString> MemoLines() const
    {
        std::vector<QString> lines;
        for (QTextBlock b = editor.TextArea()->document()->begin(); b.isValid(); b = b.next())
            lines.push_back(b.text());
        return lines;
    }
};

TEST_F(TopicEditorTest, EditAndCloseAtOnceStoresTheTopicByteForByte)
{
    // Every byte but CR and LF, the no-break space and "=" among them, and
    // line marks that the editor shows as line ends.
    std::string text = "\"Größe\\\\=\xA0=\\\\\\\\end";
    // b is an int because a counter of one byte could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            text += static_cast<char>(b);
    // One mark follows Größe, two stand before end and this one closes the text, which makes the
    // four marks counted below.
    text += "\\\\";
    const std::string line = "\xC4MTER=" + text; // ÄMTER
    Load("A=1\r\n" + line + "\r\nB=2\r\n");

    EditAndClose(1);

    EXPECT_EQ(Lines(), (Names { "A=1", line, "B=2" }));
    EXPECT_EQ(ListNames(), (Names { "A", "\xC4MTER", "B" }));
    EXPECT_FALSE(manager.IsModified());
    EXPECT_EQ(MemoLines().size(), 5u); // four line marks, the last one ends the text
}

TEST_F(TopicEditorTest, EditShowsALineAfterEveryLineMark)
{
    Load("T=A\\\\B\\\\\r\n");
    Select(0);
    EXPECT_TRUE(WhileModal([&] { manager.EditButton()->click(); },
        [&] {
            EXPECT_EQ(editor.NameField()->text(), "T");
            // The marks stay visible at the ends of their lines, and the mark at the end of the
            // text opens a third, empty line.
            EXPECT_EQ(MemoLines(), (std::vector<QString> { "A\\\\", "B\\\\", "" }));
        }));
}

TEST_F(TopicEditorTest, LineBreaksOfTheTextAreaAreNotStored)
{
    AddTopic("T", "abc\ndef\n  g h ");
    // c and d are joined without a space, while the spaces in the text, even the last one, are
    // kept.
    EXPECT_EQ(Lines(), (Names { "T=abcdef  g h " }));
}

TEST_F(TopicEditorTest, AChangedNameAddsASecondTopicRightBelow)
{
    Load("A=1\r\nMOV=move it\r\nB=2\r\n");
    Select(1);

    EXPECT_TRUE(WhileModal([&] { manager.EditButton()->click(); },
        [&] {
            editor.NameField()->setText("MOVE");
            editor.CloseButton()->click();
        }));

    EXPECT_EQ(Lines(), (Names { "A=1", "MOV=move it", "MOVE=move it", "B=2" }));
    EXPECT_EQ(ListNames(), (Names { "A", "MOV", "MOVE", "B" }));
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(manager.IsModified());
}

TEST_F(TopicEditorTest, ANewTopicWithNoSelectionLandsAtTheTop)
{
    Load("A=1\r\nB=2\r\n");

    // With no row selected the new topic goes to row 0; the name is stored as NEU, since the name
    // field turns letters into capitals.
    AddTopic("neu", "text");

    EXPECT_EQ(Lines(), (Names { "NEU=text", "A=1", "B=2" }));
    EXPECT_EQ(ListNames(), (Names { "NEU", "A", "B" }));
}

TEST_F(TopicEditorTest, CloseWithAnEmptyNameAsksForOneAndStaysOpen)
{
    Load("A=1\r\n");
    EXPECT_TRUE(WhileModal([&] { manager.AddButton()->click(); },
        [&] {
            editor.TextArea()->setPlainText("text");
            editor.CloseButton()->click();
            EXPECT_TRUE(editor.isVisible());
        }));
    EXPECT_EQ(dialogs.messages, QStringList { "Geben Sie einen Namen ein!" });
    EXPECT_EQ(Lines(), (Names { "A=1" }));
}

TEST_F(TopicEditorTest, PreviewTwiceAddsTheTopicOnceAndShowsTheLatestText)
{
    Load("A=1\r\nB=2\r\n");
    Select(0);

    EXPECT_TRUE(WhileModal([&] { manager.AddButton()->click(); },
        [&] {
            editor.NameField()->setText("NEU");
            editor.TextArea()->setPlainText("one");
            editor.PreviewButton()->click();
            editor.TextArea()->setPlainText("two");
            // The first preview has already stored NEU=one below A, so this one has to replace
            // that line instead of adding another.
            editor.PreviewButton()->click();
            editor.close(); // by the frame: stores nothing more
        }));

    EXPECT_EQ(Lines(), (Names { "A=1", "NEU=two", "B=2" }));
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.Topics.Lines(), (Names { "A=1", "NEU=two", "B=2" }));
}

// Counts the mouse presses that reach the widgets of one window.
class PressCounter : public QObject
{
public:
    explicit PressCounter(QWidget *window)
        : m_window(window)
    {
        // A filter on the application sees the events of its objects in general, so presses on
        // child widgets are found too without filtering each of them.
        qApp->installEventFilter(this);
    }
    ~PressCounter() override { qApp->removeEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // window() leads from a child widget to its top-level window. Events sent to the QWindow
        // itself are left out by the cast, which gives null for it.
        if (event->type() == QEvent::MouseButtonPress && widget && widget->window() == m_window)
            ++presses;
        // false lets the event go on, so counting does not change what the click does.
        return false;
    }

private:
    QWidget *m_window;
};

// A click as the window system delivers it, through the modality rules.
static void ClickWindow(QWidget *window)
{
    // A widget has a window handle once its native window exists, so the window has to be shown
    // before it is clicked.
    QWindow *handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    QTest::mouseClick(
        handle, Qt::LeftButton, {}, QPoint(window->width() / 2, window->height() / 2));
}

TEST_F(TopicEditorTest, TheViewerStaysUsableWhileTheEditorIsOpen)
{
    Load("A=1\r\n");
    manager.show();
    PressCounter viewerPresses(&viewer);
    PressCounter managerPresses(&manager);

    EXPECT_TRUE(WhileModal([&] { manager.AddButton()->click(); },
        [&] {
            editor.NameField()->setText("A");
            editor.PreviewButton()->click(); // Vorschau
            ASSERT_TRUE(viewer.isVisible());
            ClickWindow(&viewer);
            ClickWindow(&manager);
        }));

    // Not an exact number, because a press that a child widget ignores is passed on to its parent
    // and counted again.
    EXPECT_GT(viewerPresses.presses, 0);
    EXPECT_EQ(managerPresses.presses, 0); // the editor is modal to the manager
}

TEST_F(TopicEditorTest, TypedOrPastedCharactersWithoutAByteBecomeQuestionMarks)
{
    editor.TextArea()->clear();
    // In Windows-1252 the euro sign is 0x80 and ä is 0xE4, while the check mark has no byte.
    for (const QString &ch : { QString("\u20AC"), QString("\u2713"), QString("\u00E4") })
        QTest::sendKeyEvent(QTest::Click, editor.TextArea(), Qt::Key_unknown, ch, Qt::NoModifier);
    QGuiApplication::clipboard()->setText(QString("x\u2192y\U0001F600z"));
    editor.TextArea()->paste();

    // The emoji takes two QChars but becomes one question mark.
    EXPECT_EQ(editor.TextArea()->toPlainText(), QString("\u20AC?\u00E4x?y?z"));
    EXPECT_EQ(editor.TextArea()->TopicText(), "\x80?\xE4x?y?z");
}

TEST_F(TopicEditorTest, MarkupButtonsReplaceTheSelectionAndKeepTheFocus)
{
    editor.show();
    editor.TextArea()->setPlainText("see TOPIC here");
    QTextCursor cursor = editor.TextArea()->textCursor();
    cursor.setPosition(4);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    editor.TextArea()->setTextCursor(cursor);

    QTest::mouseClick(editor.LinkButton(), Qt::LeftButton); // Querverweis

    EXPECT_EQ(editor.TextArea()->toPlainText(), "see \\A |\\U \\u\\a here");
    // The inserted markup has 11 characters and replaces the five of TOPIC, so the caret ends at
    // 15, behind the \a.
    EXPECT_EQ(editor.TextArea()->textCursor().position(), 4 + 11);
    EXPECT_FALSE(editor.TextArea()->textCursor().hasSelection());
    QTest::mouseClick(
        editor.MarkupButton(TMarkupButton::Bold), Qt::LeftButton); // "Fett", at the caret
    EXPECT_EQ(editor.TextArea()->toPlainText(), "see \\A |\\U \\u\\a\\B here");
    editor.hide();
}

struct NameCase
{
    const char *name;
    QString entered;
    QString shown;
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name;
}

class NameFieldTest : public EditorFixture, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(NameFieldTest, HoldsCapitalsWithoutEqualsSign)
{
    // setText and key presses reach a field by different ways, and a line edit's validator does
    // not check setText, so each value is tried with both.
    editor.NameField()->setText(GetParam().entered);
    EXPECT_EQ(editor.NameField()->text(), GetParam().shown) << "set by the program";

    editor.NameField()->clear();
    for (QChar ch : GetParam().entered)
        QTest::sendKeyEvent(
            QTest::Click, editor.NameField(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    EXPECT_EQ(editor.NameField()->text(), GetParam().shown) << "typed";
}

// ß stays one letter instead of becoming SS, and µ stays because its Unicode capital, the Greek
// Mu, has no byte in Windows-1252; the capital of ÿ has one and is used.
INSTANTIATE_TEST_SUITE_P(Capitals, NameFieldTest,
    ::testing::Values(NameCase { "ascii_letters", "mov ax", "MOV AX" },
        NameCase {
            "umlauts_and_y_diaeresis", "\u00E4\u00F6\u00FC\u00FF", "\u00C4\u00D6\u00DC\u0178" },
        NameCase { "sharp_s_and_micro_stay", "stra\u00DFe \u00B5s", "STRA\u00DFE \u00B5S" },
        NameCase {
            "letters_of_the_upper_half", "\u0161\u0153\u017E\u00E9", "\u0160\u0152\u017D\u00C9" },
        NameCase { "equals_sign_refused", "a=b=", "AB" },
        NameCase { "character_without_byte", "x\u2713", "X?" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TopicEditorTest, TheWindowGrowsWithTheTextAreaAndKeepsTheButtonGrid)
{
    EXPECT_EQ(editor.size(), QSize(513, 396));
    EXPECT_EQ(editor.minimumSize(), QSize(513, 396));
    EXPECT_EQ(editor.TextArea()->geometry(), QRect(8, 72, 329, 313));
    const QList<QPushButton *> buttons
        = editor.findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    std::vector<QPoint> before;
    for (QPushButton *b : buttons)
        before.push_back(b->pos());

    editor.show();
    editor.resize(800, 600);
    // 800 - 513 = 287 and 600 - 396 = 204 are the growth in width and height; the text area takes
    // up both.
    EXPECT_EQ(editor.TextArea()->geometry(), QRect(8, 72, 329 + 287, 313 + 204));
    // The buttons move right by the growth in width and not down, so their distances to each other
    // stay the same.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(buttons[static_cast<qsizetype>(i)]->pos(), before[i] + QPoint(287, 0))
            << buttons[static_cast<qsizetype>(i)]->text().toStdString();
    EXPECT_EQ(editor.NameField()->pos(), QPoint(8, 24)) << "the name field stays";

    editor.resize(100, 100); // below the minimum
    // The window stops at its minimum size, and coming back to it must restore the first geometry
    // exactly, without drift.
    EXPECT_EQ(editor.size(), QSize(513, 396));
    EXPECT_EQ(editor.TextArea()->geometry(), QRect(8, 72, 329, 313));
    EXPECT_EQ(editor.CenterCellButton()->pos(), QPoint(416, 40));
    editor.hide();
}

TEST_F(TopicEditorTest, ALongTextGetsAScrollBar)
{
    editor.show();
    editor.TextArea()->setPlainText("kurz");
    // Lets the pending layout work run, so that the scroll bar's state belongs to the text just
    // set.
    QApplication::processEvents();
    EXPECT_FALSE(editor.TextArea()->verticalScrollBar()->isVisible());
    editor.TextArea()->setPlainText(QString("Zeile\n").repeated(100));
    QApplication::processEvents();
    EXPECT_TRUE(editor.TextArea()->verticalScrollBar()->isVisible());
    editor.hide();
}
