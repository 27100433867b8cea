// The window with the keyboard and the mouse: links marked by hover and Tab,
// followed by click, Enter and Space; the letter commands; the scroll keys.
#include "ViewerFixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <ostream>

using namespace shp;

namespace {

// Drives the viewer form with simulated keys, pointer moves and clicks, then compares the marked
// link, the focused widget, the history and the scroll position with what is expected.
// ViewerWindow loads one help file and opens the form before its tests; the letter and way tests
// load short files of their own. Where one behaviour has many inputs, a struct holds one row,
// PrintTo names it in a failure and a lambda names the test. The link tests share one notion of a
// mark: an index in drawing order, with -1 for no marked link.
std::string LongTopic()
{
    // The topic must stay on one line of the help file, so the text breaks are the two backslashes
    // of the markup and the real line end comes last.
    std::string text = "LONG=";
    for (int i = 0; i < 120; ++i)
        text += "Line " + std::to_string(i) + "\\\\";
    // The only link stands after all 120 text lines, so the page has to be scrolled down before it
    // can be hovered.
    return text + "\\AA|\\Uthe end\\u\\a\r\n";
}

// The tests rely on this content: CONTENTS has three links, to A, B and C with indexes 0, 1 and 2,
// A has one link to B, and B and PLAIN have none.
const std::string kFile
    = "CONTENTS=\\AA|\\UTopic A\\u\\a \\AB|\\UTopic B\\u\\a \\AC|\\UTopic C\\u\\a"
      "\\\\ \\\\Some more text.\r\n"
      "A=Page A, to \\AB|\\Ub\\u\\a\r\n"
      "B=Page B\r\n"
      "C=Page C\r\n"
      "PLAIN=No links here\r\n"
      "LINKED=Go to \\AA|\\UA\\u\\a\r\n"
    + LongTopic();

class ViewerWindow : public ViewerFixture
{
protected:
    void SetUp() override
    {
        // Load comes before Open, and no topic is shown yet, so the history starts with the first
        // topic a test shows.
        Load(kFile);
        Open();
    }
    // Shows a topic and puts the keyboard focus on a button.
    void Start(const std::string &topic, QWidget *focus)
    {
        Show(topic);
        focus->setFocus(Qt::OtherFocusReason);
        // The focus may arrive late, so the helper waits first, and the check below reports a
        // focus that did not come. A failed ASSERT leaves only this helper, not the test that
        // called it.
        WaitFor([&] { return Focused() == focus; });
        ASSERT_EQ(Focused(), focus);
    }
};

TEST_F(ViewerWindow, StartsAsLaidOut)
{
    EXPECT_EQ(form.windowTitle(), "Syntaxhilfe");
    const QPushButton *buttons[]
        = { form.ContentsButton(), form.BackButton(), form.PreviousButton(), form.NextButton() };
    const char *captions[] = { "&Inhalt", "&Zurück", "&Voriges", "&Nächstes" };
    for (int i = 0; i < 4; ++i) {
        // Neighbouring buttons share one pixel column: each is 73 wide but stands 72 after the one
        // before, so button 0 covers x 0 to 72 and button 1 begins at 72.
        EXPECT_EQ(buttons[i]->geometry(), QRect(72 * i, 0, 73, 25)) << i;
        EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(captions[i])) << i;
        EXPECT_FALSE(buttons[i]->icon().isNull()) << i;
    }
    EXPECT_EQ(form.ContentsButton()->toolTip(), "Inhaltsverzeichnis (F1)");
    EXPECT_FALSE(form.BackButton()->isEnabled());
    EXPECT_EQ(form.NextButton()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Area()->y(), 25);
    EXPECT_EQ(Area()->PageWidth(), Area()->viewport()->width());
    EXPECT_FALSE(form.StayOnTopItem()->isChecked());
    // TabFocus leaves out focus by click, which is why clicking a link leaves the focus where it
    // was.
    EXPECT_EQ(Area()->focusPolicy(), Qt::TabFocus);
    // The focus starts on the button bar, so Enter and Space press nothing.
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->objectName(), "Panel1");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), form.ContentsButton());
}

TEST_F(ViewerWindow, ContextMenuOpensOnPageAndButtons)
{
    Show("CONTENTS");
    for (QWidget *on : { Area()->viewport(), static_cast<QWidget *>(form.NextButton()) }) {
        QWidget *popup = nullptr;
        // The menu runs its own loop; look at it from inside, then close it.
        QTimer::singleShot(100, [&] {
            // If no menu came up, popup stays null and the comparison below fails for this widget.
            popup = QApplication::activePopupWidget();
            if (popup)
                popup->close();
        });
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, QPoint(5, 5), on->mapToGlobal(QPoint(5, 5)));
        // The call returns only after the menu has closed, so the timer has to be armed before it.
        QApplication::sendEvent(on, &event);
        EXPECT_EQ(popup, form.ContextMenu()) << on->objectName().toStdString();
    }
    // "Immer oben" is an entry of the menu, unchecked at the start.
    EXPECT_TRUE(form.ContextMenu()->actions().contains(form.StayOnTopItem()));
    EXPECT_EQ(form.StayOnTopItem()->text(), "&Immer oben");
    EXPECT_TRUE(form.StayOnTopItem()->isCheckable());
    QStringList items;
    for (const QAction *a : form.ContextMenu()->actions())
        items << a->text();
    EXPECT_TRUE(items.contains(QStringLiteral("Suchen\u2026")));
}

TEST_F(ViewerWindow, FocusCyclesButtonsOnPageWithoutLinks)
{
    Start("PLAIN", form.ContentsButton());
    // Back is disabled; the page area passes the focus straight on.
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), form.PreviousButton());
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), form.NextButton());
    // PLAIN has no link to stop at, so this Tab passes through the page area and reaches Contents
    // with nothing marked.
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), form.ContentsButton());
    EXPECT_EQ(Mark(), -1);
    // Shift+Tab enters the page area from the front and comes straight back.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), form.ContentsButton());
}

TEST_F(ViewerWindow, TabWalksLinksInDrawingOrderThenLeavesForContents)
{
    // Next is the last stop before the page area, so the first Tab already enters the page.
    Start("CONTENTS", form.NextButton());
    ASSERT_EQ(AnchorCount(), 3);
    for (int i = 0; i < 3; ++i) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focused(), Area()) << i;
        EXPECT_EQ(Mark(), i);
    }
    // Link 2 is marked after three presses. The fourth finds no further link, clears the mark and
    // moves the focus on.
    Press(Qt::Key_Tab);
    EXPECT_EQ(Mark(), -1);
    EXPECT_EQ(Focused(), form.ContentsButton());
}

TEST_F(ViewerWindow, ShiftTabOnFirstLinkLeavesForNext)
{
    Start("CONTENTS", form.NextButton());
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Mark(), 1);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Mark(), 0);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Mark(), -1);
    EXPECT_EQ(Focused(), form.NextButton());
}

TEST_F(ViewerWindow, ShiftTabFromContentsMarksFirstLink)
{
    Start("CONTENTS", form.ContentsButton());
    // Entering the page backwards still marks the first link, index 0, and not the last one, index
    // 2.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), Area());
    EXPECT_EQ(Mark(), 0);
}

TEST_F(ViewerWindow, HoverMarksLinkWithHandCursor)
{
    Start("CONTENTS", form.ContentsButton());
    MoveMouse(PointOf(2));
    EXPECT_EQ(Mark(), 2);
    EXPECT_EQ(Area()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // This point near the lower left corner lies below the short text of CONTENTS, so no link is
    // under it.
    MoveMouse(QPoint(3, Area()->VisibleHeight() - 3));
    EXPECT_EQ(Mark(), -1);
    EXPECT_EQ(Area()->viewport()->cursor().shape(), Qt::ArrowCursor);
    // Hovering leaves the focus alone, so a link can be marked while a button has the focus. The
    // FollowKey tests build on that.
    EXPECT_EQ(Focused(), form.ContentsButton());
}

TEST_F(ViewerWindow, TabContinuesAfterHoveredLink)
{
    Start("CONTENTS", form.NextButton());
    // Pointer and Tab move the same mark. With link 1 hovered, Tab goes on to 2; a separate
    // keyboard position would have begun at 0.
    MoveMouse(PointOf(1));
    ASSERT_EQ(Mark(), 1);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), Area());
    EXPECT_EQ(Mark(), 2);
}

TEST_F(ViewerWindow, EnterAfterTabFollowsLinkAndKeepsFocusInPage)
{
    Start("CONTENTS", form.NextButton());
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    // Two Tabs have marked link 1, which leads to B. That page has no links, so the mark must be
    // gone afterwards.
    Press(Qt::Key_Return);
    EXPECT_EQ(History(), (std::vector<std::string> { "CONTENTS", "B" }));
    EXPECT_EQ(Page(), "Page B");
    EXPECT_EQ(Mark(), -1);
    Show("A");
    EXPECT_EQ(Focused(), Area());
    Press(Qt::Key_Tab);
    EXPECT_EQ(Mark(), 0);
    Press(Qt::Key_Space);
    // Following a link appends its target even when the name is already in the history, so B
    // stands there twice.
    EXPECT_EQ(History(), (std::vector<std::string> { "CONTENTS", "B", "A", "B" }));
}

TEST_F(ViewerWindow, ClickFollowsLinkUnderPointer)
{
    Start("CONTENTS", form.ContentsButton());
    Click(PointOf(2));
    EXPECT_EQ(History(), (std::vector<std::string> { "CONTENTS", "C" }));
    EXPECT_EQ(Page(), "Page C");
    // A click never gives the page area the focus.
    EXPECT_EQ(Focused(), form.ContentsButton());
}

TEST_F(ViewerWindow, ClickOnEmptyPageFollowsNothingEvenWithLinkMarked)
{
    Start("CONTENTS", form.NextButton());
    Press(Qt::Key_Tab);
    ASSERT_EQ(Mark(), 0);
    // The middle of the page near its bottom holds no text. The link marked by Tab must not be
    // followed in place of a missing one under the pointer, and the click also clears that mark.
    Click(QPoint(Area()->PageWidth() / 2, Area()->VisibleHeight() - 10));
    EXPECT_EQ(History(), std::vector<std::string> { "CONTENTS" });
    EXPECT_EQ(Mark(), -1);
}

TEST_F(ViewerWindow, PaintingKeepsFocusAndMark)
{
    Start("CONTENTS", form.PreviousButton());
    MoveMouse(PointOf(1));
    // repaint paints immediately, where update could merge several requests into one, so the page
    // is really painted three times.
    for (int i = 0; i < 3; ++i)
        Area()->viewport()->repaint();
    Flush();
    EXPECT_EQ(Mark(), 1);
    EXPECT_EQ(Focused(), form.PreviousButton());
}

struct FollowKeyCase
{
    // Becomes the suffix of the test name, so it must be unique and consist of letters, digits and
    // underscores.
    const char *name;
    Qt::Key key;
};

// googletest finds this overload through the argument's type, so it has to stay in the namespace
// of the struct. Without it a failure would print raw bytes.
void PrintTo(const FollowKeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class FollowKey : public ViewerWindow, public ::testing::WithParamInterface<FollowKeyCase>
{
};

TEST_P(FollowKey, OnMarkedLinkIsNotAlsoPressingFocusedButton)
{
    Start("CONTENTS", form.PreviousButton());
    // Marks link 0 by pointer while Previous keeps the focus, so two receivers compete for the
    // key.
    MoveMouse(PointOf(0));
    Press(GetParam().key);
    const std::vector<std::string> expected { "CONTENTS", "A" };
    // The wait ends as soon as the history matches. A button press arriving later would add an
    // entry, so the events are flushed before the final comparison.
    WaitFor([&] { return History() == expected; });
    Flush(); // the focused button is not pressed as well
    EXPECT_EQ(History(), expected);
}

TEST_P(FollowKey, WithoutMarkPressesFocusedButton)
{
    // B has no link to mark, so the key belongs to the focused Contents button.
    Start("B", form.ContentsButton());
    Press(GetParam().key);
    const std::vector<std::string> expected { "B", "CONTENTS" };
    WaitFor([&] { return History() == expected; });
    EXPECT_EQ(History(), expected);
}

const FollowKeyCase kFollowKeys[] = { { "space", Qt::Key_Space }, { "enter", Qt::Key_Return } };
INSTANTIATE_TEST_SUITE_P(Viewer, FollowKey, ::testing::ValuesIn(kFollowKeys),
    [](const auto &info) { return std::string(info.param.name); });

// --- letter commands ----------------------------------------------------------

struct LetterCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool focusInPage; // else the Contents button has the focus
    std::vector<std::string> history; // after A, B, C (C holds a link to A) and the key
};

void PrintTo(const LetterCase &c, std::ostream *os)
{
    *os << c.name;
}

const std::vector<std::string> kABC { "A", "B", "C" };
// The table order is A, B, C, D, CONTENTS, and C is on display when the key comes. Back takes C
// off and leaves A, B, whereas Previous appends the line before C and gives A, B, C, B, so the two
// can be told apart.
const LetterCase kLetterCases[] = {
    { "i_contents", Qt::Key_I, Qt::NoModifier, false, { "A", "B", "C", "CONTENTS" } },
    { "capital_i_contents", Qt::Key_I, Qt::ShiftModifier, false, { "A", "B", "C", "CONTENTS" } },
    { "z_back", Qt::Key_Z, Qt::NoModifier, false, { "A", "B" } },
    { "v_previous", Qt::Key_V, Qt::NoModifier, false, { "A", "B", "C", "B" } },
    { "n_next", Qt::Key_N, Qt::NoModifier, false, { "A", "B", "C", "D" } },
    { "capital_n_next", Qt::Key_N, Qt::ShiftModifier, false, { "A", "B", "C", "D" } },
    { "alt_i_contents", Qt::Key_I, Qt::AltModifier, false, { "A", "B", "C", "CONTENTS" } },
    { "alt_z_back", Qt::Key_Z, Qt::AltModifier, false, { "A", "B" } },
    { "alt_v_previous", Qt::Key_V, Qt::AltModifier, false, { "A", "B", "C", "B" } },
    { "alt_n_next", Qt::Key_N, Qt::AltModifier, false, { "A", "B", "C", "D" } },
    { "n_next_from_page", Qt::Key_N, Qt::NoModifier, true, { "A", "B", "C", "D" } },
    { "z_back_from_page", Qt::Key_Z, Qt::NoModifier, true, { "A", "B" } },
    { "alt_n_next_from_page", Qt::Key_N, Qt::AltModifier, true, { "A", "B", "C", "D" } },
    { "f1_contents", Qt::Key_F1, Qt::NoModifier, false, { "A", "B", "C", "CONTENTS" } },
    { "f1_contents_from_page", Qt::Key_F1, Qt::NoModifier, true, { "A", "B", "C", "CONTENTS" } },
};

// Derives from ViewerFixture and not ViewerWindow, because the test needs a file of its own with D
// after C and a link in C.
class LetterKey : public ViewerFixture, public ::testing::WithParamInterface<LetterCase>
{
};

TEST_P(LetterKey, RunsItsCommandExactlyOnce)
{
    const LetterCase &c = GetParam();
    Load("A=a\r\nB=b\r\nC=c \\AA|\\Ua\\u\\a\r\nD=d\r\nCONTENTS=toc\r\n");
    Open();
    for (const char *name : { "A", "B", "C" })
        Show(name);
    if (c.focusInPage) {
        form.NextButton()->setFocus(Qt::OtherFocusReason);
        // Tab stops in the page area only because C has a link. That link is marked now, and the
        // key must run its command without following it.
        Press(Qt::Key_Tab);
        ASSERT_EQ(Focused(), Area());
    } else {
        form.ContentsButton()->setFocus(Qt::OtherFocusReason);
    }
    Press(c.key, c.mods);
    // A mnemonic presses its button with a short animation.
    WaitFor([&] { return History() == c.history; });
    // The whole history is compared, which tells one run from two: a doubled n would give A, B, C,
    // D, CONTENTS.
    EXPECT_EQ(History(), c.history);
}

INSTANTIATE_TEST_SUITE_P(Viewer, LetterKey, ::testing::ValuesIn(kLetterCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ViewerWindow, BackLetterWhileBackDisabledRunsBackHarmlessly)
{
    Start("A", form.ContentsButton());
    ASSERT_FALSE(BackEnabled());
    Press(Qt::Key_Z);
    Press(Qt::Key_Z, Qt::AltModifier);
    // If the mnemonic has pressed the button, it gets time to come up again before the state is
    // read.
    WaitFor([&] { return !form.BackButton()->isDown(); });
    Flush();
    EXPECT_EQ(History(), std::vector<std::string> { "A" });
    EXPECT_FALSE(BackEnabled());
    EXPECT_EQ(Page(), "Page A, to \\AB|\\Ub\\u\\a");
}

// --- back and forward by key and mouse button -----------------------------------

struct WayCase
{
    const char *name;
    // Either a key with Alt, or a mouse button pressed on the page or a button.
    Qt::Key key;
    // NoButton in the key rows. The mouse rows carry Key_unknown as their key, and the test
    // chooses the kind of input by that value.
    Qt::MouseButton button;
    bool onButton;
    bool forward; // the input goes forward (after a Back); else it goes back
};

void PrintTo(const WayCase &c, std::ostream *os)
{
    *os << c.name;
}

const WayCase kWayCases[] = {
    { "alt_left_goes_back", Qt::Key_Left, Qt::NoButton, false, false },
    { "alt_right_goes_forward", Qt::Key_Right, Qt::NoButton, false, true },
    { "mouse_back_on_page_goes_back", Qt::Key_unknown, Qt::BackButton, false, false },
    { "mouse_back_on_button_goes_back", Qt::Key_unknown, Qt::BackButton, true, false },
    { "mouse_forward_on_page_goes_forward", Qt::Key_unknown, Qt::ForwardButton, false, true },
    { "mouse_forward_on_button_goes_forward", Qt::Key_unknown, Qt::ForwardButton, true, true },
};

class WayInput : public ViewerFixture, public ::testing::WithParamInterface<WayCase>
{
};

TEST_P(WayInput, RunsBackOrForwardExactlyOnce)
{
    const WayCase &c = GetParam();
    Load("A=a\r\nB=b\r\nC=c\r\nD=d\r\n");
    Open();
    for (const char *name : { "A", "B", "C", "D" })
        Show(name);
    // Both directions are made to end on C: a Back row starts at D and goes back once, a Forward
    // row first goes back to B and then forward once.
    if (c.forward) {
        form.BackButton()->click();
        form.BackButton()->click(); // shows B; D and C wait for Forward
    }
    form.ContentsButton()->setFocus(Qt::OtherFocusReason);
    if (c.key != Qt::Key_unknown) {
        Press(c.key, Qt::AltModifier);
    } else {
        QWidget *on = c.onButton ? static_cast<QWidget *>(form.NextButton()) : Area()->viewport();
        QTest::mouseClick(on, c.button, Qt::NoModifier, QPoint(5, 5));
    }
    // Before the input the page shows d or b, so c can only come from the input itself.
    WaitFor([&] { return Page() == "c"; });
    // Either way C is on display, once, with D ahead of it.
    EXPECT_EQ(History(), (std::vector<std::string> { "A", "B", "C" }));
    EXPECT_EQ(form.ForwardList(), std::vector<std::string> { "D" });
    EXPECT_EQ(Page(), "c");
}

INSTANTIATE_TEST_SUITE_P(Viewer, WayInput, ::testing::ValuesIn(kWayCases),
    [](const auto &info) { return std::string(info.param.name); });

// --- showing a topic --------------------------------------------------------

TEST_F(ViewerWindow, EveryShowTopicScrollsToTopAndClearsMark)
{
    // LONG shows the same topic again, MISSING leads to the not-found page and B to another topic.
    // Position and mark must be reset in all three cases.
    for (const char *next : { "LONG", "MISSING", "B" }) {
        Start("LONG", form.ContentsButton());
        // The range is larger than the largest position, so this lands at the end of the page,
        // where the link of LONG can be hovered.
        Area()->SetScrollPos(Area()->ScrollRange());
        ASSERT_GT(Area()->ScrollPos(), 0);
        const int last = AnchorCount() - 1;
        MoveMouse(PointOf(last));
        ASSERT_EQ(Mark(), last);
        Show(next);
        EXPECT_EQ(Area()->ScrollPos(), 0) << next;
        EXPECT_EQ(Mark(), -1) << next;
    }
}

TEST_F(ViewerWindow, ShowTopicPaintsAtOnce)
{
    const int paints = Area()->PaintCount();
    Show("CONTENTS");
    EXPECT_GT(Area()->PaintCount(), paints);
    EXPECT_EQ(AnchorCount(), 3);
}

// Uses no fixture because the form must stay hidden: nothing shows it, so the layout has to come
// from ShowTopic and not from a paint event.
TEST(ViewerHidden, ShowTopicLaysOutHiddenWindow)
{
    TSyntaxHelpForm form(shp::Env::Default());
    TopicTable table;
    table.LoadBytes("A=\\AB|x\\a \\AC|y\\a\r\n");
    form.Topics.CopyFrom(table);
    form.ShowTopic("A");
    EXPECT_EQ(form.Engine().Page().Anchors.size(), 2u);
    EXPECT_GE(form.PageArea()->PageHeight(), form.PageArea()->VisibleHeight());
}

TEST_F(ViewerWindow, ClosingOnlyHidesAndKeepsStateWithoutEndingTheProgram)
{
    Show("A");
    Show("B");
    form.StayOnTopItem()->trigger();
    // Close the viewer, the only window, inside the program's event loop: the
    // loop must go on until it is ended on purpose.
    QTimer::singleShot(0, &form, [&] { EXPECT_TRUE(form.close()); });
    // Ends the loop with a code of its own. Had closing the last window quit the program, exec
    // would have returned 0 instead of 7.
    QTimer::singleShot(300, qApp, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_FALSE(form.isVisible());
    Open();
    EXPECT_EQ(History(), (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(Page(), "Page B");
    EXPECT_TRUE(form.StayOnTopItem()->isChecked());
    EXPECT_TRUE(BackEnabled());
}

TEST_F(ViewerWindow, StayOnTopTogglesFlagAndKeepsWindowShown)
{
    form.StayOnTopItem()->trigger();
    EXPECT_TRUE(form.StayOnTopItem()->isChecked());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a window when its flags are changed, so the form has to be shown again after the
    // toggle for this to hold.
    EXPECT_TRUE(form.isVisible());
    form.StayOnTopItem()->trigger();
    EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form.isVisible());
}

// --- scrolling ----------------------------------------------------------------

struct ScrollCase
{
    const char *name;
    Qt::Key key;
    // Start and expected position from the largest position and the visible height.
    TCoord (*start)(TCoord maxPos, TCoord height);
    // Functions and not numbers, because both arguments are known only once the page is laid out.
    // A lambda converts to these pointers only without captures and with the exact return type, so
    // those returning a bare literal state TCoord.
    TCoord (*expected)(TCoord maxPos, TCoord height);
};

void PrintTo(const ScrollCase &c, std::ostream *os)
{
    *os << c.name;
}

// An arrow key moves by 20: 50 becomes 30 and 0 becomes 20. Near the ends the position is limited:
// Up from 10 would give -10 and stops at 0, Down from m - 12 would give m + 8 and stops at m. The
// page keys move by the visible height h, so h + 3 becomes 3 and h - 1 stops at 0.
const ScrollCase kScrollCases[] = {
    { "up_from_10_goes_to_top", Qt::Key_Up, [](TCoord, TCoord) -> TCoord { return 10; },
        [](TCoord, TCoord) -> TCoord { return 0; } },
    { "up_by_one_step", Qt::Key_Up, [](TCoord, TCoord) -> TCoord { return 50; },
        [](TCoord, TCoord) -> TCoord { return 30; } },
    { "down_by_one_step", Qt::Key_Down, [](TCoord, TCoord) -> TCoord { return 0; },
        [](TCoord, TCoord) -> TCoord { return 20; } },
    { "down_with_12_left_goes_to_end", Qt::Key_Down, [](TCoord m, TCoord) { return m - 12; },
        [](TCoord m, TCoord) { return m; } },
    { "page_down_by_visible_height", Qt::Key_PageDown, [](TCoord, TCoord) -> TCoord { return 7; },
        [](TCoord, TCoord h) { return 7 + h; } },
    { "page_down_near_end_goes_to_end", Qt::Key_PageDown, [](TCoord m, TCoord) { return m - 30; },
        [](TCoord m, TCoord) { return m; } },
    { "page_up_by_visible_height", Qt::Key_PageUp, [](TCoord, TCoord h) { return h + 3; },
        [](TCoord, TCoord) -> TCoord { return 3; } },
    { "page_up_near_top_goes_to_top", Qt::Key_PageUp, [](TCoord, TCoord h) { return h - 1; },
        [](TCoord, TCoord) -> TCoord { return 0; } },
};

class ScrollKey : public ViewerWindow, public ::testing::WithParamInterface<ScrollCase>
{
};

TEST_P(ScrollKey, MovesPageWhereverTheFocusIs)
{
    const ScrollCase &c = GetParam();
    Start("LONG", form.PreviousButton());
    // The first pass has the focus on Previous, the second in the page area. The start position is
    // set anew in both, so the first move does not carry over.
    for (bool pageFocus : { false, true }) {
        if (pageFocus) {
            Area()->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(Focused(), Area());
        }
        // The range counts the visible part too, so the largest position is smaller by that much:
        // a range of 1000 with 300 visible gives 700.
        const TCoord maxPos = Area()->ScrollRange() - Area()->VisibleHeight();
        const TCoord h = Area()->VisibleHeight();
        // Keeps the rows meaningful: a start of h + 3 or a target of 7 + h must not run into the
        // end of the page.
        ASSERT_GT(maxPos, 2 * h);
        Area()->SetScrollPos(c.start(maxPos, h));
        Press(c.key);
        EXPECT_EQ(Area()->ScrollPos(), c.expected(maxPos, h)) << "page focus " << pageFocus;
    }
}

INSTANTIATE_TEST_SUITE_P(Viewer, ScrollKey, ::testing::ValuesIn(kScrollCases),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
