// The live preview of the topic editor: the viewer follows the text after
// each pause in typing, without History entries, scrolled where it was.
#include "EditorFixture.h"
#include "PageArea.h"

#include <QCheckBox>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace shp;

class LivePreviewTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        Load("MOV=move\r\nLDA=load\r\n");
        editor.show();
    }
    void TearDown() override
    {
        editor.LivePreviewBox()->setChecked(false);
        editor.hide();
    }

    // Puts the text into the editor with the caret at its end.
    void SetText(const std::string &topicText)
    {
        editor.TextArea()->SetTopicText(topicText);
        editor.TextArea()->moveCursor(QTextCursor::End);
    }
    void Type(const QString &keys) { QTest::keyClicks(editor.TextArea(), keys); }
    const std::string &Shown() const { return viewer.Engine().TopicText(); }
    // Runs the event loop until the viewer shows the text (false: it did not
    // within two seconds).
    bool WaitForShown(const std::string &text)
    {
        return QTest::qWaitFor([&] { return Shown() == text; }, 2000);
    }
    TPageArea *Page() const { return viewer.PageArea(); }
};

TEST_F(LivePreviewTest, TheBoxShowsTheTextAndEachPauseInTypingShowsItAgain)
{
    SetText("start ");
    editor.LivePreviewBox()->setChecked(true);
    ASSERT_TRUE(viewer.isVisible());
    EXPECT_EQ(Shown(), "start ");
    EXPECT_EQ(viewer.Topics.Lines(), Lines()) << "links lead into the manager's table";

    Type("\\Bfett");
    EXPECT_EQ(Shown(), "start ") << "no repaint while keys arrive";
    EXPECT_LE(editor.LiveDelay(), 120);
    EXPECT_TRUE(WaitForShown("start \\Bfett"));
}

TEST_F(LivePreviewTest, TheViewerOpensBesideTheEditorNeverOverIt)
{
    const QRect screen = editor.screen()->availableGeometry();
    // Room right of the editor; then only left of it.
    for (const int x : { screen.left() - 200, screen.right() - 400 }) {
        editor.LivePreviewBox()->setChecked(false);
        viewer.hide();
        editor.move(x, screen.top() + 40);
        editor.LivePreviewBox()->setChecked(true);
        ASSERT_TRUE(viewer.isVisible());
        EXPECT_FALSE(viewer.frameGeometry().intersects(editor.frameGeometry()))
            << x << ": " << viewer.x() << "," << viewer.y();
        EXPECT_EQ(viewer.x() > editor.x(), x < screen.left()) << x;
    }
    // Once the reader moved it, it stays where it was put.
    const QPoint chosen = viewer.pos() + QPoint(-30, 20);
    viewer.move(chosen);
    editor.LivePreviewBox()->setChecked(false);
    editor.move(screen.left() - 200, screen.top() + 40);
    editor.LivePreviewBox()->setChecked(true);
    EXPECT_EQ(viewer.pos(), chosen);
}

TEST_F(LivePreviewTest, UpdatesAddNothingToTheHistory)
{
    manager.ShowPreview("LDA"); // one entry
    const std::vector<std::string> history = viewer.History();
    ASSERT_EQ(history, (std::vector<std::string> { "LDA" }));
    SetText("a");
    editor.LivePreviewBox()->setChecked(true);
    std::string typed = "a";
    for (const char *keys : { "b", "c", "d" }) {
        Type(keys);
        typed += keys;
        ASSERT_TRUE(WaitForShown(typed)); // each key its own repaint
    }
    EXPECT_TRUE(WaitForShown("abcd"));
    EXPECT_EQ(viewer.History(), history);
    EXPECT_FALSE(viewer.BackButton()->isEnabled());
}

TEST_F(LivePreviewTest, EmptyOrQuotedTextShowsWhatTheTopicWouldShow)
{
    SetText("\"quoted\"");
    editor.LivePreviewBox()->setChecked(true);
    EXPECT_EQ(Shown(), "quoted");
    SetText("");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Shown().find("nicht gefunden") != std::string::npos; }, 2000));
}

TEST_F(LivePreviewTest, TheScrollPositionStaysWhileTheTextAboveTheCaretStays)
{
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "Zeile " + std::to_string(i) + "\\\\";
    SetText(text);
    editor.LivePreviewBox()->setChecked(true);
    Page()->SetScrollPos(300);
    ASSERT_EQ(Page()->ScrollPos(), 300);

    Type("am Ende");
    ASSERT_TRUE(WaitForShown(text + "am Ende"));
    EXPECT_EQ(Page()->ScrollPos(), 300) << "typed below: the page stays";

    // A change in the first paragraph while the caret stays at the end.
    QTextCursor above(editor.TextArea()->document());
    above.insertText("Neu ");
    ASSERT_TRUE(WaitForShown("Neu " + text + "am Ende"));
    EXPECT_EQ(Page()->ScrollPos(), 0) << "the text above changed: from the top";
}

TEST_F(LivePreviewTest, TypingWhileTheViewerIsClosedLosesNothingAndShowsNothing)
{
    SetText("a");
    editor.LivePreviewBox()->setChecked(true);
    viewer.hide();
    Type("bc");
    // Longer than a repaint would take to come.
    EXPECT_FALSE(QTest::qWaitFor(
        [&] { return viewer.isVisible() || Shown() != "a"; }, editor.LiveDelay() * 2 + 50));
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(Shown(), "a");
    EXPECT_EQ(editor.TextArea()->TopicText(), "abc");

    // Switching the box on again shows the viewer with the text as it is.
    editor.LivePreviewBox()->setChecked(false);
    editor.LivePreviewBox()->setChecked(true);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(Shown(), "abc");
}

TEST_F(LivePreviewTest, ALinkInThePreviewLeadsIntoTheManagersTable)
{
    SetText("\\AMOV|\\Ugo\\u\\a");
    editor.LivePreviewBox()->setChecked(true);
    ASSERT_EQ(viewer.Engine().Page().Anchors.size(), 1u);
    const TRect area = viewer.Engine().Page().Anchors[0].Area;
    const QPoint centre((area.Left + area.Right) / 2,
        static_cast<int>((area.Top + area.Bottom) / 2 - Page()->ScrollPos()));
    QTest::mouseMove(Page()->viewport(), centre);
    QTest::mouseClick(Page()->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(Shown(), "move");
    EXPECT_EQ(viewer.History(), (std::vector<std::string> { "MOV" }));
}
