// Cutting a tall page into bands between lines, and drawing one band.
#include "PagedSurface.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

using namespace shp;

namespace {

// One input for CutPage and the bands it must return. A span's Bottom is exclusive, so each band's
// Bottom is the next one's Top and the bands cover the page from 0 to pageHeight without a gap.
struct CutCase
{
    const char *what;
    std::vector<TSpan> blocks;
    TCoord pageHeight;
    TCoord bandHeight;
    std::vector<TSpan> bands;
};

class CutPageTest : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(CutPageTest, CutsBetweenBlocks)
{
    const CutCase &c = GetParam();
    const std::vector<TSpan> bands = CutPage(c.blocks, c.pageHeight, c.bandHeight);
    // Stops here on a different count, because the loop indexes the expected bands with the index
    // of the actual ones.
    ASSERT_EQ(bands.size(), c.bands.size()) << c.what;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].Top, c.bands[i].Top) << c.what << ", band " << i;
        EXPECT_EQ(bands[i].Bottom, c.bands[i].Bottom) << c.what << ", band " << i;
    }
}

// A cut inside a block moves up to that block's top, repeatedly if need be; if that would leave
// the band empty, it is cut full. Blocks 5-40 and 30-70 with bands of 50: the cut at 50 moves to
// 30, then to 5. The band from 5 cannot end at 5 again, so it ends at 55. Names use the index,
// since the descriptions hold spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(Cases, CutPageTest,
    ::testing::Values(CutCase { "nothing drawn: full bands", {}, 250, 100,
                          { { 0, 100 }, { 100, 200 }, { 200, 250 } } },
        CutCase { "the page fits one band", { { 5, 18 } }, 23, 100, { { 0, 23 } } },
        CutCase { "a cut inside a line moves up to the line's top",
            { { 5, 18 }, { 18, 31 }, { 31, 44 } }, 44, 30, { { 0, 18 }, { 18, 44 } } },
        CutCase { "lines that touch may be cut between", { { 0, 50 }, { 50, 100 } }, 100, 50,
            { { 0, 50 }, { 50, 100 } } },
        CutCase { "overlapping blocks are cut above both", { { 5, 40 }, { 30, 70 } }, 100, 50,
            { { 0, 5 }, { 5, 55 }, { 55, 100 } } },
        CutCase {
            "blocks in any order", { { 50, 60 }, { 0, 10 } }, 60, 55, { { 0, 50 }, { 50, 60 } } },
        CutCase { "a block taller than a band is cut where the band is full", { { 10, 300 } }, 300,
            100, { { 0, 10 }, { 10, 110 }, { 110, 210 }, { 210, 300 } } },
        CutCase { "an empty page is one empty band", {}, 0, 100, { { 0, 0 } } },
        CutCase { "a band height below 1 counts as 1", {}, 2, 0, { { 0, 1 }, { 1, 2 } } }),
    [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(PagedSurface, CollectsTextAndCheckMarksButNotGridLines)
{
    TRecordingSurface target;
    TPagedSurface paged(target, 400);
    THelpEngine engine;
    // A line of text, a check mark line, and a grid table of two rows.
    engine.SetTopicText("abc\\\\\\c\\\\\\T0102\\-x\\,y\\t");
    // Has to come before the paint: it makes the surface note the spans of what is painted instead
    // of passing it on.
    paged.CollectBlocks();
    engine.PaintPage(paged, 400, 0);
    EXPECT_TRUE(target.Ops().empty()) << "collecting draws nothing";
    std::vector<TSpan> blocks = paged.Blocks();
    // Sorted so that the comparison does not depend on the order in which the page paints its
    // parts.
    std::sort(
        blocks.begin(), blocks.end(), [](const TSpan &a, const TSpan &b) { return a.Top < b.Top; });
    // Text 13 high at 5; the check mark 11 at 18; the table's cells at
    // 29 + 0 and 29 + 23 (row height 13 + 10), text only.
    const std::vector<TSpan> expected { { 5, 18 }, { 18, 29 }, { 29, 42 }, { 52, 65 } };
    EXPECT_EQ(blocks, expected);
}

TEST(PagedSurface, DrawsOneBandMovedToTheTop)
{
    TRecordingSurface target;
    TPagedSurface paged(target, 400);
    THelpEngine engine;
    engine.SetTopicText("one\\\\two\\\\three");
    paged.DrawBand(18, 31);
    // The clip is given in page coordinates, so the engine paints the page as usual and the
    // surface does the shift: page row 18 becomes target row 0.
    EXPECT_EQ(paged.ClipRect(), (TRect { 0, 18, 400, 31 }));
    engine.PaintPage(paged, 400, 0);
    std::vector<std::string> texts;
    for (const auto &op : target.Ops())
        if (op.Kind == TRecordingSurface::TOpKind::Text)
            texts.push_back(std::to_string(op.X1) + "," + std::to_string(op.Y1) + ":" + op.Text);
    // Only the band's own text reaches the target, even where the target
    // would not cut the rest away.
    EXPECT_EQ(texts, (std::vector<std::string> { "5,0:two" }));
    // The target's own clip limits the band too.
    target.SetClipRect(TRect { 0, 0, 100, 5 });
    // Target rows 0 to 5 are page rows 18 to 23, and the narrower right edge, 100 instead of 400,
    // wins.
    EXPECT_EQ(paged.ClipRect(), (TRect { 0, 18, 100, 23 }));
}

// Line tops lie at 5 + 13 * k. The first full band would end at 100, inside the line from 96 to
// 109, so it ends at 96; the next would end at 196 and moves up to 187.
TEST(PagedSurface, BandsOfATopicEndAtItsLastLineAndCutAtLineTops)
{
    TRecordingSurface target;
    TPagedSurface paged(target, 400);
    THelpEngine engine;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line\\\\";
    engine.SetTopicText(text);
    const std::vector<TSpan> bands = BandsOfTopic(engine, paged, 400, 100);
    ASSERT_GT(bands.size(), 1u);
    EXPECT_EQ(bands.front().Top, 0);
    EXPECT_EQ(bands.back().Bottom, 5 + 40 * 13); // no band for the bottom margin
    // Starts at 1 because the first band begins at 0, in the top margin, which is no line top.
    for (std::size_t i = 1; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].Top, bands[i - 1].Bottom);
        EXPECT_EQ((bands[i].Top - 5) % 13, 0) << "band " << i << " starts inside a line";
        EXPECT_LE(bands[i].Bottom - bands[i].Top, 100);
    }
}

} // namespace
