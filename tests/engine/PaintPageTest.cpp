// The page as a whole: height, clip, hot areas, the focus frame, and the
// look-up of the text the viewer shows for a name.
#include "EngineFixture.h"
#include "PageLayouter.h"
#include "TopicLookup.h"
#include "TopicTable.h"

#include <functional>
#include <gtest/gtest.h>

using namespace shp;

namespace {

using Strings = std::vector<std::string>;
using Kind = TRecordingSurface::TOpKind;

// n paragraphs, each "line i" and, every third one, a link.
std::string TallTopic(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        // The break goes only between paragraphs, so n paragraphs take exactly n lines and no
        // empty one follows.
        if (i > 0)
            text += "\\\\";
        text += "line " + std::to_string(i);
        if (i % 3 == 0)
            text += " \\AT" + std::to_string(i) + "|\\Ulink\\u\\a";
    }
    return text;
}

// An empty topic is only its margins, 5 above and 20 below. A larger minimum height, the third
// argument of Paint, stretches the page to 300.
TEST(PageHeight, EmptyTopicPaintsOnlyTheBackground)
{
    EnginePage page;
    page.Paint("", 400, 0);
    EXPECT_EQ(page.Engine.PageHeight(), 25);
    // The background is filled over the clip, so the clip is set to the page's size to make the
    // logged rectangle predictable.
    page.Surface.SetClipRect(TRect { 0, 0, 400, 300 });
    page.Paint("", 400, 300);
    EXPECT_EQ(page.Engine.PageHeight(), 300);
    EXPECT_EQ(page.Surface.Log(), (Strings { "rect 0,0-400,300 #FFFFD7 w1 fill #FFFFD7" }));
    EXPECT_TRUE(page.Engine.Page().Anchors.empty());
}

// The tall page comes to 675 and ignores the minimum of 300. Painting "a" afterwards needs only
// 38, so the minimum applies and nothing of the earlier height is kept.
TEST(PageHeight, TallTopicIsItsParagraphsPlusMargins)
{
    EnginePage page;
    page.Paint(TallTopic(50), 400, 300);
    EXPECT_EQ(page.Engine.PageHeight(), 5 + 50 * 13 + 20);
    page.Paint("a", 400, 300);
    EXPECT_EQ(page.Engine.PageHeight(), 300);
}

TEST(PageHeight, CellWrappedBelowItsTableStillFitsOnThePage)
{
    // "\d" at the end of the cell makes its natural width 0: the column is
    // only the 4-pixel spacing wide, and the cell drawn at that width puts
    // each character on a line of its own, below the 17-pixel table. The page
    // grows so that the last line can be scrolled to.
    EnginePage page;
    page.Paint("\\T0101ab\\d\\t", 400, 0);
    // Two lines of 13 give 51 in all; counting only the table's 17 would give 42 and cut off the
    // second character's line.
    EXPECT_EQ(page.Engine.PageHeight(), 5 + 2 * 13 + 20);
}

TEST(PageClip, RepaintingAStripDrawsOnlyThereButRebuildsAllAnchors)
{
    EnginePage page;
    page.Paint(TallTopic(60));
    // Both are copies, because the second paint below replaces the operations and the anchors they
    // are compared with.
    const auto allOps = page.Surface.Ops();
    const auto allAnchors = page.Engine.Page().Anchors;
    ASSERT_EQ(allAnchors.size(), 20u);

    const TRect strip { 0, 300, 400, 340 };
    page.Surface.SetClipRect(strip);
    // Without this the old anchors could still be there, and the comparison would not show that
    // the strip's paint rebuilt them all.
    page.Engine.ClearAnchors();
    page.Surface.ClearOps();
    page.Engine.PaintPage(page.Surface, 400, 0);

    EXPECT_EQ(page.Engine.Page().Anchors, allAnchors);
    Strings want { "rect 0,300-400,340 #FFFFD7 w1 fill #FFFFD7" };
    for (const auto &op : allOps)
        if (op.Kind == Kind::Text && op.Y1 < strip.Bottom && op.Y1 + 13 > strip.Top)
            want.push_back(op.ToString());
    EXPECT_EQ(page.Surface.Log(), want);
    // Guards the comparison itself: a filter that matched nothing would otherwise expect only the
    // background.
    EXPECT_EQ(want.size(), 1u + 5u); // lines 22 to 25, one of them with a link
}

// An empty clip suppresses the output but not the layout. Six lines with links on 0 and 3, plus
// "ab", make two anchors and seven lines; the "\S" after "ab" sets an indent of 10, the width of
// two characters.
TEST(PageClip, WithoutDrawingTheStateIsSetAllTheSame)
{
    EnginePage page;
    page.Surface.SetClipRect(TRect {});
    page.Paint(TallTopic(6) + "\\\\ab\\S", 400, 0);
    EXPECT_TRUE(page.Surface.Ops().empty());
    EXPECT_EQ(page.Engine.Page().Anchors.size(), 2u);
    EXPECT_EQ(page.Engine.PageHeight(), 5 + 7 * 13 + 20);
    EXPECT_EQ(page.Engine.Page().Indent, 10);
}

TEST(PageLayout, FollowsChangesOfWidthTextAndColours)
{
    EnginePage page;
    const std::string text = "aaa bbb ccc ddd \\Ax|eee\\a fff ggg hhh iii jjj";
    page.Paint(text, 400);
    page.Paint(text, 120);
    EnginePage fresh;
    fresh.Paint(text, 120);
    // A page painted at another width before must give the same result as one that never was, so
    // nothing laid out for 400 may survive.
    EXPECT_EQ(page.Surface.Log(), fresh.Surface.Log());
    EXPECT_EQ(page.Anchors(), fresh.Anchors());

    TPageColors colors = page.Engine.Colors();
    colors.Link = 0x00FF00;
    page.Engine.SetColors(colors);
    page.Paint(text, 120);
    // Run 0 is the 16 characters before the link, 80 pixels wide, so the link is run 1 and starts
    // at 5 + 80 = 85.
    const auto links = page.Ops(Kind::Text);
    EXPECT_EQ(links[1], "text 85,5 sans 10 - #00FF00 on #FFFFD7 |eee|");
}

// A recording surface that counts how often it is asked to measure text
// other than for drawing it: the layout measures, a replay of the kept
// layout only draws.
class CountingSurface : public TRecordingSurface
{
public:
    int Measured = 0;
    TCoord TextWidth(std::string_view s) override
    {
        // Counts only calls from outside TextOut, since the base class may measure a run itself
        // while drawing it, and that says nothing about the layout.
        Measured += m_drawing ? 0 : 1;
        return TRecordingSurface::TextWidth(s);
    }
    TCoord TextAdvance(std::string_view s) override
    {
        Measured += m_drawing ? 0 : 1;
        return TRecordingSurface::TextAdvance(s);
    }
    void TextOut(TCoord x, TCoord y, std::string_view s) override
    {
        m_drawing = true;
        TRecordingSurface::TextOut(x, y, s);
        m_drawing = false;
    }

private:
    bool m_drawing = false;
};

// Each case paints once, applies its change and paints again; a count above 0 in the second paint
// shows a new layout. The output must also equal that of a fresh engine given the same change
// before its first paint, so a replay may not show stale content.
TEST(PageLayout, LaysOutAgainOnlyWhenWhatItDependsOnChanged)
{
    const std::string text = "aaa \\Ax|bbb\\a \\6ccc";
    const struct
    {
        const char *what;
        std::function<void(THelpEngine &)> change;
        bool laidOut;
    } cases[] = {
        { "nothing", [](THelpEngine &) {}, false },
        { "the same text", [&](THelpEngine &e) { e.SetTopicText(text); }, false },
        { "the same colours", [](THelpEngine &e) { e.SetColors(e.Colors()); }, false },
        { "the same size", [](THelpEngine &e) { e.SetBaseFontSize(10); }, false },
        { "focus and hit",
            [](THelpEngine &e) {
                // Focus, hit and mark colour are not part of the kept layout: the replay must show
                // them as a fresh paint would, without measuring again.
                e.SetFocusedAnchor(0);
                e.SetCurrentHit(0);
                e.SetMarkColor(0x123456);
            },
            false },
        { "other text", [](THelpEngine &e) { e.SetTopicText("aaa"); }, true },
        { "a markup colour",
            [](THelpEngine &e) {
                TPageColors colors = e.Colors();
                // Entry 6 is the colour that the text's "\6" selects, so the change affects a run
                // that is really drawn.
                colors.Markup[6] = 0x123456;
                e.SetColors(colors);
            },
            true },
        { "the base size", [](THelpEngine &e) { e.SetBaseFontSize(12); }, true },
        { "measuring in full", [](THelpEngine &e) { SetMeasureInFull(e, true); }, true },
    };
    for (const auto &c : cases) {
        THelpEngine engine;
        CountingSurface surface;
        engine.SetTopicText(text);
        engine.PaintPage(surface, 400, 0);
        c.change(engine);
        // Reset after the change, so that only the second paint is counted.
        surface.Measured = 0;
        surface.ClearOps();
        engine.PaintPage(surface, 400, 0);
        EXPECT_EQ(surface.Measured > 0, c.laidOut) << c.what;

        THelpEngine fresh;
        CountingSurface freshSurface;
        fresh.SetTopicText(text);
        c.change(fresh);
        fresh.PaintPage(freshSurface, 400, 0);
        EXPECT_EQ(surface.Log(), freshSurface.Log()) << c.what;
    }
}

TEST(FocusFrame, DrawnExactlyOnceOnEveryPaint)
{
    EnginePage page;
    page.Paint(TallTopic(4));
    ASSERT_EQ(page.Engine.Page().Anchors.size(), 2u);
    page.Engine.SetFocusedAnchor(1);
    for (int paint = 0; paint < 2; ++paint) {
        page.Surface.ClearOps();
        page.Engine.PaintPage(page.Surface, 400, 0);
        EXPECT_EQ(page.Ops(Kind::FocusRect), (Strings { "focus 38,42-62,59" })) << paint;
        EXPECT_EQ(page.Engine.FocusedAnchor(), 1);
    }
}

// The index is set before the first paint, while there are no anchors to check it against, so it
// is the paint that resets it. Four paragraphs have anchors 0 and 1, which makes 2 the first index
// out of range.
TEST(FocusFrame, IndexThatNamesNoAnchorBecomesNone)
{
    for (int focused : { 2, 99, -7 }) {
        EnginePage page;
        page.Engine.SetFocusedAnchor(focused);
        page.Paint(TallTopic(4));
        EXPECT_EQ(page.Engine.FocusedAnchor(), -1) << focused;
        EXPECT_TRUE(page.Ops(Kind::FocusRect).empty()) << focused;
    }
}

TEST(FocusFrame, ToggleDrawsOverTheAreaWithABlackPenAndIgnoresBadIndexes)
{
    EnginePage page;
    page.Paint(TallTopic(1));
    page.Surface.ClearOps();
    // The bad indexes go first, on a cleared log, so anything they drew would show up.
    page.Engine.ToggleFocusFrame(page.Surface, 1);
    page.Engine.ToggleFocusFrame(page.Surface, -1);
    EXPECT_TRUE(page.Surface.Ops().empty());
    page.Engine.ToggleFocusFrame(page.Surface, 0);
    ASSERT_EQ(page.Surface.Ops().size(), 1u);
    EXPECT_EQ(page.Surface.Ops()[0].Color, 0x000000u);
    EXPECT_EQ(page.Surface.Ops()[0].ToString(), "focus 38,3-62,20");
}

// Each area is its text grown by 2 pixels, so neighbouring links overlap, here from x 13 to 17.
// There the earlier anchor wins, while x 17 is already outside it and belongs to the second.
TEST(Anchors, AnchorAtFindsTheFirstAreaContainingThePoint)
{
    EnginePage page;
    page.Paint("\\Aone|ab\\a\\Atwo|cd\\a");
    ASSERT_EQ(page.Anchors(), (Strings { "one 3,3,17,20", "two 13,3,27,20" }));
    EXPECT_EQ(page.Engine.AnchorAt(3, 3), 0);
    EXPECT_EQ(page.Engine.AnchorAt(14, 10), 0); // both contain it
    EXPECT_EQ(page.Engine.AnchorAt(17, 10), 1);
    EXPECT_EQ(page.Engine.AnchorAt(27, 10), -1); // right edge is outside
    EXPECT_EQ(page.Engine.AnchorAt(10, 20), -1); // bottom edge is outside
}

// --- the text shown for a name -------------------------------------------------

struct LookupCase
{
    // Also used as the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    std::string file; // lines of the help file
    std::string topic; // the name asked for
    std::string page; // the text shown; "" for the not-found page
};

// GoogleTest finds this by the argument's type and prints the case by name; it has to stay in the
// same namespace as LookupCase.
void PrintTo(const LookupCase &c, std::ostream *os)
{
    *os << c.name;
}

class TopicLookup : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(TopicLookup, FindsTheTextTheViewerShows)
{
    const LookupCase &c = GetParam();
    TopicTable topics;
    topics.LoadBytes(c.file);
    bool found = false;
    const std::string text = PageTextOf(topics, c.topic, &found);
    // An empty expected page stands for "not found", so a case cannot ask for a name that is found
    // with empty text.
    EXPECT_EQ(text, c.page.empty() ? std::string(kNotFoundPage) : c.page);
    EXPECT_EQ(found, !c.page.empty());
}

// Names compare without case and the first match wins. Quotes go only as a pair: "ab with one
// quote keeps it, but a text that is nothing except one or two quotes counts as not found. The
// umlauts are single bytes, C4 and E4, the upper and lower case of one letter in Latin-1.
INSTANTIATE_TEST_SUITE_P(Names, TopicLookup,
    ::testing::Values(LookupCase { "found_by_upper_cased_name", "MOV=move\r\n", "mov", "move" },
        LookupCase { "first_of_two_equal_names", "ABC=1\r\nabc=2\r\n", "abc", "1" },
        LookupCase { "enclosing_quotes_are_stripped", "Q=\"a\\Bb\"\r\n", "q", "a\\Bb" },
        LookupCase { "one_quote_only_is_kept", "Q=\"ab\r\n", "q", "\"ab" },
        LookupCase { "two_quotes_alone_are_not_found", "Q=\"\"\r\n", "q", "" },
        LookupCase { "a_single_quote_is_not_found", "Q=\"\r\n", "q", "" },
        LookupCase { "empty_text_is_not_found", "E=\r\n", "e", "" },
        LookupCase { "missing_name_is_not_found", "A=1\r\n", "b", "" },
        LookupCase { "umlauts_match_without_case", "\xC4RGER=x\r\n", "\xE4rger", "x" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NotFoundPage, IsThreeParagraphsWithABoldLargerHeading)
{
    EnginePage page;
    // Wide enough that no paragraph wraps, so three runs mean three paragraphs. The 12-point
    // heading is 15 high and the blank paragraph 13, hence the tops at 5, 20 and 33.
    page.Paint(kNotFoundPage, 2000);
    const Strings texts = page.Ops(Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0],
        "text 5,5 sans 12 B #000000 on #FFFFD7 |Das gesuchte Thema wurde nicht gefunden.|");
    EXPECT_EQ(texts[1], "text 5,20 sans 10 - #000000 on #FFFFD7 | |");
    const std::string third = "text 5,33 sans 10 - #000000 on #FFFFD7 |Bitte beachten Sie:";
    EXPECT_EQ(texts[2].substr(0, third.size()), third);
}

} // namespace
