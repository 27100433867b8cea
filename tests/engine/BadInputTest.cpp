// Nothing in a topic is an error: hostile markup must paint, finish and
// leave a sane page (and the sanitizers quiet).
#include "EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace shp;

namespace {

// Feeds oversized and malformed markup to the engine and checks limits on the resulting page
// rather than its exact drawing. Each BadCase builds a text; the parameterised test paints it with
// the clip at the top, then again with the clip far down, without setting the text anew. A
// separate test follows the font size through 25000 steps up and back, by exact drawing calls.
std::string Repeat(std::string_view piece, int n)
{
    std::string s;
    s.reserve(piece.size() * n);
    for (int i = 0; i < n; ++i)
        s += piece;
    return s;
}

// text is a function, so a string of a million bytes is built when its case runs and not when the
// cases are registered.
struct BadCase
{
    const char *name;
    std::function<std::string()> text;
    int pageWidth;
    // The page is at least this tall: what the text needs, however it is
    // laid out. The client area is one pixel high, so the page's height is
    // the text's own and not the window's.
    TCoord minHeight;
};

// GoogleTest finds this by argument-dependent lookup and shows the name instead of the struct's
// raw bytes.
void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadInput : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(BadInput, PaintsAndFinishes)
{
    const BadCase &c = GetParam();
    EnginePage page;
    page.Surface.SetClipRect(TRect { 0, 0, c.pageWidth, 600 }); // the visible part
    page.Paint(c.text(), c.pageWidth, 1);
    EXPECT_GE(page.Engine.PageHeight(), c.minHeight);
    // The comparisons are strict, so a hot area without width or height fails too.
    for (const TAnchor &a : page.Engine.Page().Anchors) {
        EXPECT_LT(a.Area.Left, a.Area.Right);
        EXPECT_LT(a.Area.Top, a.Area.Bottom);
    }
    // A repaint further down the page replays from the kept layout.
    page.Surface.SetClipRect(TRect { 0, 5000, c.pageWidth, 5600 });
    page.Surface.ClearOps();
    // Called directly, since Paint would set the topic text again.
    page.Engine.PaintPage(page.Surface, c.pageWidth, 1);
    EXPECT_GE(page.Engine.PageHeight(), c.minHeight);
}

// Example of a height: at width 400 a line has 390 pixels, or 78 characters of 5, so a million
// take 12821 lines of 13, which is 166673 and above the 160000 asked.
INSTANTIATE_TEST_SUITE_P(Markup, BadInput,
    ::testing::Values(BadCase { "twenty_five_thousand_size_steps_up",
                          [] { return Repeat("\\H", 25000) + "big"; }, 400, 1000 },
        BadCase { "sizes_below_zero", [] { return Repeat("\\h", 200) + "tiny\\c"; }, 400, 20 },
        BadCase { "page_taller_than_two_to_the_24",
            [] { return Repeat("\\H", 495) + Repeat("x\\\\", 17000); }, 400, TCoord(1) << 24 },
        BadCase { "table_99_by_99_of_long_cells",
            [] { return "\\T9999\\-\\=" + Repeat("lorem ipsum dolor sit amet\\,", 9801) + "\\t"; },
            400, 9801 / 99 * 23 },
        BadCase {
            "a_million_surplus_cells", [] { return "\\T0101" + Repeat("\\,", 1000000); }, 400, 20 },
        BadCase { "surplus_cells_setting_the_indent",
            [] { return "\\T0101" + Repeat("\\Bab\\S\\,", 100000) + "\\t\\\\x"; }, 400, 40 },
        BadCase { "table_without_end", [] { return std::string("\\T0202ab\\,cd\\,"); }, 400, 40 },
        BadCase { "table_counts_that_do_not_parse",
            [] {
                return std::string("\\T\\\\\\T0\\\\\\T-1-1\\t\\T0000\\t\\T 1 1\\t\\T1x1x\\t"
                                   "\\T99\\\\\\T0199\\-\\=");
            },
            400, 500 },
        BadCase { "million_characters_without_a_space", [] { return std::string(1000000, 'w'); },
            400, 160000 },
        BadCase { "million_characters_on_an_unbounded_line",
            [] { return std::string(1000000, 'w'); }, 1, 1000 },
        BadCase { "page_one_pixel_wide",
            [] { return Repeat("ab cd \\Ax|ef\\a \\T0101g\\t\\S\\d", 2000); }, 1, 2000 * 15 },
        BadCase { "line_one_pixel_wide", [] { return Repeat("ab cd \\Ax|ef\\a\\c\\S\\d", 2000); },
            11, 2000 * 75 },
        BadCase { "links_without_bar_or_end",
            [] { return Repeat("\\Ax|ab\\\\\\Aab cd\\\\\\A|\\A|\\A|\\\\\\a", 5000); }, 400,
            5000 * 12 },
        BadCase { "many_check_marks", [] { return Repeat("\\c", 200000); }, 400, 20 },
        BadCase { "every_byte",
            [] {
                std::string s;
                // Round r starts at byte r * 7 and wraps after 255: round 1 runs from 7 to 255,
                // then from 0 to 6.
                for (int round = 0; round < 64; ++round)
                    for (int b = 0; b < 256; ++b)
                        s += static_cast<char>((b + round * 7) & 0xFF);
                return s;
            },
            400, 3000 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BadInputSizes, CountedSizeStaysExactWhileDrawnSizeIsBounded)
{
    EnginePage page;
    page.Paint(Repeat("\\H", 25000) + "a" + Repeat("\\h", 25000) + "b", 2000);
    const auto texts = page.Ops(TRecordingSurface::TOpKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // A character is 5 wide at size 10, yet "a", counted at 50010, moves "b" only from 5 to 505:
    // it takes 500 pixels, the width of 1000 points.
    EXPECT_EQ(texts[0], "text 5,5 sans 50010 - #000000 on #FFFFD7 |a|");
    EXPECT_EQ(texts[1], "text 505,5 sans 10 - #000000 on #FFFFD7 |b|");
}

} // namespace
