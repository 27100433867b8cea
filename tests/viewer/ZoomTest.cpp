// The zoomed page in the window: keys and wheel, the layout for the scaled
// width, hot areas and focus frame on screen, very tall pages.
#include "PageZoom.h"
#include "QtSurface.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>
#include <ostream>

using namespace shp;

namespace {

// Numbered words, each followed by a space, to give running text that wraps at the page width.
std::string Words(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "word" + std::to_string(i) + " ";
    return text;
}

// Two links, to A and B, inside running text, so that their places depend on the width of the
// layout. The 300 words after them make the page long enough to scroll when zoomed.
const std::string kFile = "LINKS=" + Words(25) + "\\AA|\\Ufirst link\\u\\a " + Words(20)
    + "\\AB|\\Usecond link\\u\\a " + Words(300) + "\r\nA=a\r\nB=b\r\n";

class ZoomedWindow : public ViewerFixture
{
protected:
    // The fixed window size matters to the tests below: they need a viewport of at least 600
    // pixels, and the narrow-page check relies on its being not much wider.
    void SetUp() override
    {
        Load(kFile);
        form.resize(620, 400);
        Open();
        Show("LINKS");
    }

    // The viewport as shown.
    QImage Shot() const { return Area()->viewport()->grab().toImage(); }
};

// --- keys and wheel -------------------------------------------------------------

struct ZoomInput
{
    const char *name;
    int start; // percent before the input
    Qt::Key key; // with Ctrl; Key_unknown: the wheel
    int wheel; // angle delta, with Ctrl unless noCtrl
    int expected; // percent after
};

void PrintTo(const ZoomInput &c, std::ostream *os)
{
    *os << c.name;
}

// A full wheel notch is an angle delta of 120. Two notches lead from 100 over 110 to 125, so the
// steps are not all of one size. The rows at 400 and 50 start on the limits and must stay there.
const ZoomInput kZoomInputs[] = {
    { "ctrl_plus_steps_up", 100, Qt::Key_Plus, 0, 110 },
    { "ctrl_equal_steps_up", 100, Qt::Key_Equal, 0, 110 },
    { "ctrl_minus_steps_down", 100, Qt::Key_Minus, 0, 90 },
    { "ctrl_0_goes_back_to_100", 250, Qt::Key_0, 0, 100 },
    { "ctrl_plus_at_the_top_stays", 400, Qt::Key_Plus, 0, 400 },
    { "ctrl_minus_at_the_bottom_stays", 50, Qt::Key_Minus, 0, 50 },
    { "ctrl_wheel_up_steps_up", 100, Qt::Key_unknown, 120, 110 },
    { "ctrl_wheel_down_steps_down", 100, Qt::Key_unknown, -120, 90 },
    { "ctrl_wheel_two_notches_two_steps", 100, Qt::Key_unknown, 240, 125 },
    { "ctrl_wheel_half_notch_waits", 100, Qt::Key_unknown, 60, 100 },
};

class ZoomKey : public ZoomedWindow, public ::testing::WithParamInterface<ZoomInput>
{
};

TEST_P(ZoomKey, SetsTheZoomWhereverTheFocusIs)
{
    const ZoomInput &c = GetParam();
    // Both passes use the same window, so SetZoom puts the start value back each time. The
    // half-notch row sends 60 in either pass and expects 100 after both: the remainder of the
    // first must not add up with the second to a whole notch.
    for (QWidget *focus : { static_cast<QWidget *>(form.ContentsButton()),
             static_cast<QWidget *>(form.NextButton()) }) {
        form.SetZoom(c.start);
        focus->setFocus(Qt::OtherFocusReason);
        if (c.key != Qt::Key_unknown) {
            Press(c.key, Qt::ControlModifier);
        } else {
            const QPoint at(50, 50);
            // The wheel event goes straight to the viewport, while a key goes to the focused
            // button. The pixel delta is left empty, so only the angle delta counts.
            QWheelEvent wheel(at, Area()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, c.wheel),
                Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Area()->viewport(), &wheel);
        }
        EXPECT_EQ(form.Zoom(), c.expected);
        // The layout width is the viewport's width converted to page pixels: 600 screen pixels at
        // 200 % are 300 on the page.
        EXPECT_EQ(Area()->PageWidth(), PageZoom::ToPage(Area()->viewport()->width(), c.expected));
        EXPECT_EQ(History(), std::vector<std::string> { "LINKS" }); // nothing else happened
    }
}

INSTANTIATE_TEST_SUITE_P(Viewer, ZoomKey, ::testing::ValuesIn(kZoomInputs),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ZoomedWindow, WheelWithoutCtrlScrollsAndLeavesTheZoom)
{
    form.SetZoom(300);
    const QPoint at(50, 50);
    QWheelEvent wheel(at, Area()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A negative delta turns the wheel towards the user, which scrolls down from the top.
    QApplication::sendEvent(Area()->viewport(), &wheel);
    EXPECT_EQ(form.Zoom(), 300);
    EXPECT_GT(Area()->ScrollPos(), 0);
}

TEST_F(ZoomedWindow, ZoomOutsideTheLimitsIsClampedAndItsMenuEntriesFollow)
{
    form.SetZoom(1000);
    EXPECT_EQ(form.Zoom(), PageZoom::Max);
    // At the upper limit only zooming in is disabled, at the lower one only zooming out. Going
    // straight from one to the other also checks that the first entry is enabled again.
    EXPECT_FALSE(form.ZoomInItem()->isEnabled());
    EXPECT_TRUE(form.ZoomOutItem()->isEnabled());
    form.SetZoom(-3);
    EXPECT_EQ(form.Zoom(), PageZoom::Min);
    EXPECT_TRUE(form.ZoomInItem()->isEnabled());
    EXPECT_FALSE(form.ZoomOutItem()->isEnabled());
    for (QAction *item : { form.ZoomInItem(), form.ZoomOutItem(), form.ZoomResetItem() })
        EXPECT_TRUE(form.ContextMenu()->actions().contains(item)) << item->text().toStdString();
}

// --- layout and hot areas ---------------------------------------------------------

TEST_F(ZoomedWindow, PageIsLaidOutForTheScaledWidth)
{
    const int screenWidth = Area()->viewport()->width();
    ASSERT_GE(screenWidth, 2 * 300);
    // With a viewport of 600 pixels the page widths are 300, 400 and 1200. The first is below the
    // 390 of the narrow-page check and the others above it, so both layouts are covered.
    for (int zoom : { 200, 150, 50 }) {
        form.SetZoom(zoom);
        const int pageWidth = static_cast<int>(PageZoom::ToPage(screenWidth, zoom));
        EXPECT_EQ(Area()->PageWidth(), pageWidth) << zoom;
        // The same hot areas as the page laid out alone at that width.
        THelpEngine alone;
        TQtSurface surface;
        alone.SetTopicText(Page());
        // Painting also lays the page out: the anchors compared next exist only after this call.
        alone.PaintPage(surface, pageWidth, 0);
        EXPECT_EQ(form.Engine().Page().Anchors, alone.Page().Anchors) << zoom;
        EXPECT_EQ(form.Engine().Page().NarrowPage, pageWidth < 390) << zoom;
    }
    // At 200 % the page is narrower than at 100 %: the links move down.
    form.SetZoom(100);
    // A copy, because the next SetZoom lays the page out again and replaces the anchors in the
    // engine.
    const std::vector<TAnchor> plain = form.Engine().Page().Anchors;
    form.SetZoom(200);
    ASSERT_EQ(form.Engine().Page().Anchors.size(), plain.size());
    EXPECT_GT(form.Engine().Page().Anchors.back().Area.Top, plain.back().Area.Top);
}

TEST_F(ZoomedWindow, MouseFindsHotAreasWhereTheyAreOnScreen)
{
    form.SetZoom(200);
    ASSERT_EQ(AnchorCount(), 2);
    for (int i = 0; i < AnchorCount(); ++i) {
        const QRect onScreen
            = Area()->ScreenRect(form.Engine().Page().Anchors[static_cast<size_t>(i)].Area);
        // Page pixels count double at 200 %: an area 40 wide takes 80 on screen.
        EXPECT_EQ(onScreen.width(),
            2
                * (form.Engine().Page().Anchors[static_cast<size_t>(i)].Area.Right
                    - form.Engine().Page().Anchors[static_cast<size_t>(i)].Area.Left));
        MoveMouse(onScreen.topLeft());
        EXPECT_EQ(Mark(), i) << "top left of " << i;
        // QRect::bottomRight is the last pixel inside the rectangle, so the far edge of the hot
        // area is tested from within.
        MoveMouse(onScreen.bottomRight());
        EXPECT_EQ(Mark(), i) << "bottom right of " << i;
        // At 200 % one screen pixel is half a page pixel, so a conversion that rounds upwards
        // would still hit the link here.
        MoveMouse(onScreen.topLeft() - QPoint(0, 1));
        EXPECT_EQ(Mark(), -1) << "above " << i;
    }
    const QRect second = Area()->ScreenRect(form.Engine().Page().Anchors[1].Area);
    MoveMouse(second.center());
    Click(second.center());
    // The second link leads to topic B, whose whole text is "b".
    EXPECT_EQ(Page(), "b");
}

TEST_F(ZoomedWindow, FocusFrameIsDrawnAroundTheLinkOnScreen)
{
    form.SetZoom(200);
    // The repaint for the new zoom must be done before the first picture, or its changes would be
    // counted as part of the frame.
    Flush();
    const QImage before = Shot();
    const QRect onScreen = Area()->ScreenRect(form.Engine().Page().Anchors[0].Area);
    MoveMouse(onScreen.center());
    ASSERT_EQ(Mark(), 0);
    Flush();
    const QImage after = Shot();
    // Starts as a null rectangle, which adds nothing when united with another. At the end it is
    // the smallest rectangle around all changed pixels.
    QRect changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    // Equality means that the frame touches all four sides of the link's area and that nothing
    // outside it changed.
    EXPECT_EQ(changed, onScreen);
}

TEST_F(ZoomedWindow, CheckMarkIsDrawnWhereItStandsOnScreen)
{
    // The topics of SetUp are replaced, but the window goes on showing LINKS until HOOK is asked
    // for.
    Load("HOOK=\\6\\c\r\n");
    Show("HOOK");
    for (int zoom : { 100, 200, 300 }) {
        form.SetZoom(zoom);
        Flush();
        // The mark's 11 x 11 page pixels at (5, 5), on screen. The whole
        // window is taken: the page is drawn at its place within it.
        const QPoint origin = Area()->viewport()->mapTo(&form, QPoint(0, 0));
        const QRect viewport(origin, Area()->viewport()->size());
        const QRect onScreen = Area()->ScreenRect(TRect { 5, 5, 16, 16 }).translated(origin);
        const QImage shot = form.grab().toImage();
        // The corner pixel gives the background colour. The mark begins at (5, 5), so it does not
        // reach this point.
        const QRgb page = shot.pixel(viewport.topLeft());
        int inside = 0;
        int outside = 0;
        for (int y = viewport.top(); y <= viewport.bottom(); ++y)
            for (int x = viewport.left(); x <= viewport.right(); ++x)
                if (shot.pixel(x, y) != page)
                    ++(onScreen.contains(x, y) ? inside : outside);
        // A quarter of the area also tells a scaled mark from an unscaled one. At 200 % the area
        // is 22 x 22 = 484, a quarter is 121, and a mark left at 11 x 11 has at most 121 pixels,
        // which is not more.
        EXPECT_GT(inside, onScreen.width() * onScreen.height() / 4) << zoom;
        EXPECT_EQ(outside, 0) << zoom;
    }
}

TEST_F(ZoomedWindow, ZoomKeepsThePageLineAtTheTopOfTheView)
{
    form.SetZoom(300);
    Area()->SetScrollPos(600);
    // Makes sure the page is long enough: a position cut off at the end of the page would make the
    // result below meaningless.
    ASSERT_EQ(Area()->ScrollPos(), 600);
    form.SetZoom(150);
    EXPECT_EQ(Area()->ScrollPos(), 300);
}

TEST(ZoomedPage, TallerThanTwoToThe31ScreenPixelsScrollsToItsEnd)
{
    // Paragraphs of a 1000-point font: over 2^29 page pixels, over 2^31 at 400 %.
    std::string text = "TALL=";
    for (int i = 0; i < 495; ++i)
        text += "\\H";
    // With 400000 paragraphs a line height of about 1342 page pixels is enough to pass 2^29, and
    // four times that passes 2^31.
    for (int i = 0; i < 400000; ++i)
        text += "x\\\\";
    TopicTable table;
    table.LoadBytes(text + "\r\n");
    TSyntaxHelpForm form(shp::Env::Default());
    form.Topics.CopyFrom(table);
    form.show();
    // Being exposed is enough here, as the test presses no keys and needs no keyboard focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetZoom(400);
    form.ShowTopic("TALL");
    TPageArea *area = form.PageArea();
    // The shift is done in TCoord, because 2^31 does not fit into an int of 32 bits.
    EXPECT_GT(area->PageHeight(), TCoord(1) << 31);
    // Asks for more than is possible: the last valid position is the range less the visible
    // height, and the call must stop there.
    area->SetScrollPos(area->ScrollRange());
    EXPECT_EQ(area->ScrollPos(), area->ScrollRange() - area->VisibleHeight());
    // Qt's scroll bar holds int values and cannot take a position beyond 2^31 - 1 directly.
    // Whatever the bar's scale, the end of the page has to be the end of the bar.
    EXPECT_EQ(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
    // Paints at the far end, where the coordinates are largest.
    area->PaintNow();
    // The zoom goes back down with the top line kept.
    form.SetZoom(100);
    EXPECT_LE(area->ScrollPos(), area->ScrollRange() - area->VisibleHeight());
    // The position at the end was near 2^31 or above, and a quarter of that is about 2^29. Half of
    // this is asked for, which leaves room for rounding and the visible height but not for a jump
    // back to the top.
    EXPECT_GT(area->ScrollPos(), TCoord(1) << 28);
}

} // namespace
