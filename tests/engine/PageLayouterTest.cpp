// The layouter called directly: what a paragraph and a table take, measured
// and drawn, on the recording surface (5 pixels a character, 13 a line).
#include "PageLayouter.h"
#include "RecordingSurface.h"

#include <gtest/gtest.h>

using namespace shp;

namespace {

const TPageColors kColors = THelpEngine().Colors();

TEST(LayoutParagraphCall, MeasuringBreaksAsDrawingDoesButDrawsAndRecordsNothing)
{
    const std::string text = R"(aaa bbb \Ax|\Ulink text\u\a ccc dd\Heee ffff gggg\c hhhh)";
    TPageLayouter layouter(kColors);
    TRecordingSurface drawing;
    TRecordingSurface measuring;
    const TParagraphSize drawn = layouter.LayoutParagraph(drawing, 0, 0, text, 60, true);
    const auto anchorsDrawn = layouter.Anchors.size();
    const TParagraphSize measured = layouter.LayoutParagraph(measuring, 0, 0, text, 60, false);
    EXPECT_EQ(measured.Height, drawn.Height);
    EXPECT_EQ(measured.Width, 60);
    EXPECT_TRUE(measuring.Ops().empty());
    EXPECT_EQ(layouter.Anchors.size(), anchorsDrawn);
    EXPECT_EQ(anchorsDrawn, 1u);
}

TEST(LayoutParagraphCall, UnboundedWidthGivesTheEndOfTheLastLine)
{
    TRecordingSurface surface;
    TPageLayouter wide(kColors);
    const TParagraphSize size = wide.LayoutParagraph(surface, 7, 0, R"(abcd\cef)", -1, false);
    EXPECT_EQ(size.Width, 20 + 11 + 10);
    EXPECT_EQ(size.Height, 13);

    TPageLayouter narrow(kColors, true); // "\S" breaks even an unbounded line there
    const TParagraphSize broken
        = narrow.LayoutParagraph(surface, 7, 0, R"(abcdefgh\Sab)", 0, false);
    EXPECT_EQ(broken.Width, 10);
    EXPECT_EQ(broken.Height, 26);
}

TEST(LayoutTableCall, GivesTheRightEdgeAndTheRaisedLineHeight)
{
    struct
    {
        std::string_view table; // what follows "\T"
        TCoord lineHeight;
        TTableSpan span;
    } const cases[] = {
        // Cells 5 + 4 and 10 + 4 wide, one row 13 + 4 high.
        { R"(0201a\,bb\t)", 5, { 10 + 9 + 14, 17 } },
        { R"(0201a\,bb\t)", 30, { 10 + 9 + 14, 30 } },
        // With the grid the spacing is 10; the frame insets by half of it.
        { R"(0101\-\=a\t)", 5, { 10 + 5 + 5 + 10, 5 + 13 + 10 } },
        // Counts that are not two digits each, or 0: nothing, the line as it was.
        { R"(0x01a\t)", 5, { 10, 5 } },
        { R"(0100a\t)", 5, { 10, 5 } },
        { R"(01\t01a)", 5, { 10, 5 } },
    };
    for (const auto &c : cases) {
        TPageLayouter layouter(kColors);
        TRecordingSurface surface;
        const TTableSpan span = layouter.LayoutTable(surface, 10, 0, c.table, c.lineHeight, false);
        EXPECT_EQ(span.X, c.span.X) << c.table;
        EXPECT_EQ(span.LineHeight, c.span.LineHeight) << c.table;
        EXPECT_TRUE(surface.Ops().empty()) << c.table;
    }
}

} // namespace
