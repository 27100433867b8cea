// Line breaking, heights, hot areas and indentation of paragraphs, on the
// recording surface (5 pixels a character, 13 a line at 10 points).
#include "EngineFixture.h"

#include <gtest/gtest.h>

using namespace shp;

namespace {

using Strings = std::vector<std::string>;

// Gives a word without break points whose width is easy to work out: X(20) is 100 pixels, exactly
// one line on a page 110 wide.
std::string X(int n, char c = 'x')
{
    return std::string(n, c);
}

// One text with everything a paint of it must yield: the runs in drawing order, the height and the
// hot areas. Several rows differ only in width or in one command, to pin down where the behaviour
// changes.
struct LayoutCase
{
    const char *name;
    std::string text;
    int pageWidth; // line width = pageWidth - 10, right edge = pageWidth - 5
    Strings texts; // "x,y:text" per drawn run
    TCoord height; // content height: page height - 25
    Strings anchors; // "target left,top,right,bottom"
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParagraphLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// All three results come from a single paint, so a case also shows that drawing, height and areas
// agree with each other.
TEST_P(ParagraphLayout, DrawsRunsHotAreasAndHeight)
{
    const LayoutCase &c = GetParam();
    EnginePage page;
    page.Paint(c.text, c.pageWidth);
    EXPECT_EQ(page.Texts(), c.texts);
    // 25 is the top margin of 5 plus the bottom margin of 20, so a topic that takes no height
    // gives 0.
    EXPECT_EQ(page.Engine.PageHeight() - 25, c.height);
    EXPECT_EQ(page.Anchors(), c.anchors);
}

// On a page 110 wide a line holds 100 pixels. A break drops one space, so of two spaces the first
// stays. A word too long for a line keeps the character that crosses the edge: 21 characters, 105
// pixels, then the other 4. An unknown command such as "\." only splits the run, so the word
// behind "ab" first moves down whole. A page of 10 leaves a width of 0, which means no limit.
INSTANTIATE_TEST_SUITE_P(Breaking, ParagraphLayout,
    ::testing::Values(
        LayoutCase { "breaks_at_last_space_and_drops_it", "aaa bbb ccc ddd eee fff ggg", 110,
            { "5,5:aaa bbb ccc ddd eee", "5,18:fff ggg" }, 26, {} },
        LayoutCase { "two_spaces_first_stays_second_dropped", "aaa bbb ccc ddd eee  fff", 110,
            { "5,5:aaa bbb ccc ddd eee ", "5,18:fff" }, 26, {} },
        LayoutCase {
            "text_ending_exactly_at_the_edge_fits", X(20), 110, { "5,5:" + X(20) }, 13, {} },
        LayoutCase { "long_word_cut_after_the_crossing_character", X(25), 110,
            { "5,5:" + X(21), "5,18:" + X(4) }, 26, {} },
        LayoutCase { "long_word_after_a_command_moves_whole_then_is_cut", R"(ab\.)" + X(25), 110,
            { "5,5:ab", "5,18:" + X(21), "5,31:" + X(4) }, 39, {} },
        LayoutCase { "run_beginning_with_a_space_breaks_there_leaving_an_empty_line",
            R"(\. )" + X(25), 110, { "5,18:" + X(21), "5,31:" + X(4) }, 39, {} },
        LayoutCase { "leading_spaces_stay", "  ab", 400, { "5,5:  ab" }, 13, {} },
        LayoutCase { "unbounded_when_the_page_is_ten_pixels_or_less", X(100), 10,
            { "5,5:" + X(100) }, 13, {} }),
    [](const auto &info) { return std::string(info.param.name); });

// A run that moves down still raises the line it leaves: 16 characters take 80 pixels, four at 12
// points need 24, and 104 exceeds 100. The run moves, yet the next line starts at 20 instead of
// 18, because the first line already took its height of 15. A check mark takes 11 pixels, which
// puts "b" at 10 + 11 = 21.
INSTANTIATE_TEST_SUITE_P(Commands, ParagraphLayout,
    ::testing::Values(LayoutCase { "unknown_commands_show_nothing", R"(a\zb\ c)", 400,
                          { "5,5:a", "10,5:b", "15,5:c" }, 13, {} },
        LayoutCase { "trailing_backslash_is_dropped", R"(ab\)", 400, { "5,5:ab" }, 13, {} },
        LayoutCase { "slash_gives_one_backslash_joined_to_following_text", R"(a\/b c)", 400,
            { "5,5:a", "10,5:\\b c" }, 13, {} },
        LayoutCase { "style_commands_alone_take_no_height", R"(\B\I\U\H\L\3\s)", 400, {}, 0, {} },
        LayoutCase { "check_mark_alone_is_eleven_high", R"(\c)", 400, {}, 11, {} },
        LayoutCase {
            "check_mark_stands_like_a_character", R"(a\cb)", 400, { "5,5:a", "21,5:b" }, 13, {} },
        LayoutCase { "one_space_takes_a_line", " ", 400, { "5,5: " }, 13, {} },
        LayoutCase {
            "mixed_sizes_share_the_top", R"(ab\Hcd)", 400, { "5,5:ab", "15,5:cd" }, 15, {} },
        LayoutCase { "larger_run_moving_whole_makes_the_left_line_tall", X(16) + R"(\Hyyyy)", 110,
            { "5,5:" + X(16), "5,20:yyyy" }, 30, {} },
        LayoutCase { "bad_table_counts_show_nothing_and_reserve_nothing",
            R"(\Tx101abc\tZ\T0001\tY)", 400, { "5,5:Z", "10,5:Y" }, 13, {} }),
    [](const auto &info) { return std::string(info.param.name); });

// An area is the run grown by 2 pixels on each side, and every style change starts another one.
// Unlike plain text, a link that moves down leaves the line above at its old height, so "yyyy"
// lands at 18. The bottom edge follows the line height known when the link is placed: 22 behind
// 12-point text, but 20 when the larger text comes later.
INSTANTIATE_TEST_SUITE_P(Links, ParagraphLayout,
    ::testing::Values(
        LayoutCase { "underlined_link_gives_one_area", R"(see \Ahelp|\Utopic\u\a now)", 400,
            { "5,5:see ", "25,5:topic", "50,5: now" }, 13, { "help 23,3,52,20" } },
        LayoutCase { "style_change_inside_link_gives_two_areas", R"(\Ax|ab\Bcd\a)", 400,
            { "5,5:ab", "15,5:cd" }, 13, { "x 3,3,17,20", "x 13,3,29,20" } },
        LayoutCase { "second_link_start_changes_the_target", R"(\Ax|ab\Ay|cd\a)", 400,
            { "5,5:ab", "15,5:cd" }, 13, { "x 3,3,17,20", "y 13,3,27,20" } },
        LayoutCase { "link_not_fitting_behind_text_moves_whole", X(16) + R"(\H\Ax|yyyy\a)", 110,
            { "5,5:" + X(16), "5,18:yyyy" }, 28, { "x 3,16,31,35" } },
        LayoutCase { "link_longer_than_the_line_sticks_out_uncut", R"(\Ax|abcdefghijklmnopqrst\a)",
            60, { "5,5:abcdefghijklmnopqrst" }, 13, { "x 3,3,107,20" } },
        LayoutCase { "area_bottom_uses_the_line_height_reached_so_far", R"(\Hbig\h\Ax|ab\a)", 400,
            { "5,5:big", "23,5:ab" }, 15, { "x 21,3,35,22" } },
        LayoutCase { "larger_text_after_the_link_leaves_its_area", R"(\Ax|ab\a\Hbig)", 400,
            { "5,5:ab", "15,5:big" }, 15, { "x 3,3,17,20" } },
        LayoutCase { "link_without_bar_takes_the_rest_as_target", R"(ab\Axyz cd\\ef)", 400,
            { "5,5:ab", "5,18:ef" }, 26, {} },
        LayoutCase { "link_left_open_ends_with_its_paragraph", R"(\Ax|ab\\cd)", 400,
            { "5,5:ab", "5,18:cd" }, 26, { "x 3,3,17,20" } }),
    [](const auto &info) { return std::string(info.param.name); });

// Indenting starts at a page width of 390; at 389 "\S" and "\d" begin a new line instead. At 390
// the right edge is 385: from the indent at 15, 74 characters end exactly there and the 75th
// crosses it, so 75 stay and 5 wrap. After "\s" the word moves down to x 5, where 77 fit by the
// same rule.
INSTANTIATE_TEST_SUITE_P(Indent, ParagraphLayout,
    ::testing::Values(LayoutCase { "wide_S_sets_indent_and_d_jumps_back_on_the_line",
                          R"(ab\Scd\def)", 390, { "5,5:ab", "15,5:cd", "15,5:ef" }, 13, {} },
        LayoutCase { "narrow_S_and_d_each_begin_a_line", R"(ab\Scd\def)", 389,
            { "5,5:ab", "5,18:cd", "5,31:ef" }, 39, {} },
        LayoutCase { "wide_wrapped_lines_start_at_the_indent", R"(ab\S)" + X(80), 390,
            { "5,5:ab", "15,5:" + X(75), "15,18:" + X(5) }, 26, {} },
        LayoutCase { "narrow_wrapped_lines_start_at_the_left_edge", R"(ab\S)" + X(80), 389,
            { "5,5:ab", "5,18:" + X(76), "5,31:" + X(4) }, 39, {} },
        LayoutCase { "s_clears_the_indent", R"(ab\S\s)" + X(80), 390,
            { "5,5:ab", "5,18:" + X(77), "5,31:" + X(3) }, 39, {} },
        LayoutCase { "indent_carries_into_the_next_paragraph", R"(ab\S\\)" + X(80), 390,
            { "5,5:ab", "5,18:" + X(77), "15,31:" + X(3) }, 39, {} },
        LayoutCase {
            "narrow_d_goes_down_a_line", R"(ab\dcd)", 389, { "5,5:ab", "5,18:cd" }, 26, {} }),
    [](const auto &info) { return std::string(info.param.name); });

// --- style state ------------------------------------------------------------

TEST(PageStyle, FontAndColourCarryAcrossParagraphsButNotLinks)
{
    EnginePage page;
    // Bold lasts into the second paragraph until "\b". The link ends with its paragraph, but its
    // colour stays until "\a", so "e" is still blue without being a link.
    page.Paint(R"(\Ba\\b\b\6c\Ax|d\\e\\\a\Lf)");
    std::vector<std::string> got;
    for (const auto &op : page.Surface.Ops())
        if (op.Kind == TRecordingSurface::TOpKind::Text)
            got.push_back(op.ToString());
    EXPECT_EQ(got,
        (Strings {
            "text 5,5 sans 10 B #000000 on #FFFFD7 |a|",
            "text 5,18 sans 10 B #000000 on #FFFFD7 |b|",
            "text 11,18 sans 10 - #FF0000 on #FFFFD7 |c|",
            "text 16,18 sans 10 - #0000FF on #FFFFD7 |d|",
            "text 5,31 sans 10 - #0000FF on #FFFFD7 |e|",
            "text 5,44 courier 10 - #000000 on #FFFFD7 |f|",
        }));
    // Only "d" has an area, which shows that the blue "e" cannot be clicked.
    EXPECT_EQ(page.Anchors(), (Strings { "x 14,16,23,33" }));
}

TEST(PageStyle, EveryPaintStartsFromThePlainBaseFont)
{
    EnginePage page;
    page.Engine.SetBaseFontSize(12);
    // Everything after "a" changes only the state in which the first paint ends; the second paint
    // must not begin with it.
    page.Paint(R"(a\B\H\Y\3)");
    page.Surface.ClearOps();
    page.Engine.PaintPage(page.Surface, 400, 0);
    ASSERT_EQ(page.Texts().size(), 1u);
    // Operation 0 is the background rectangle, so the first text is at index 1.
    const auto &op = page.Surface.Ops()[1];
    EXPECT_EQ(op.ToString(), "text 5,5 sans 12 - #000000 on #FFFFD7 |a|");
    // The surface is left as the page's end left it.
    EXPECT_EQ(page.Surface.FontSize(), 14);
    EXPECT_EQ(page.Surface.FontFace(), TFontFace::Symbol);
}

// The size may drop far below what can be drawn and has to be counted without a limit. If it
// stopped at the smallest size, the 2000 steps up would end far above 10 points and "b" would not
// be back at the base size.
TEST(PageStyle, SizesCountExactlyBeyondWhatCanBeDrawn)
{
    EnginePage page;
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += R"(\h)";
    text += "a"; // drawn at the smallest size
    for (int i = 0; i < 2000; ++i)
        text += R"(\H)";
    text += "b"; // back at the base size exactly
    page.Paint(text);
    ASSERT_EQ(page.Texts(), (Strings { "5,5:a", "6,5:b" }));
    // Each "\h" takes off 2 points. The surface gets the true size, yet "a" is still drawn 1 pixel
    // wide, so "b" starts at 6.
    EXPECT_EQ(page.Surface.Ops()[1].Size, 10 - 4000);
    EXPECT_EQ(page.Surface.Ops()[2].Size, 10);
    EXPECT_EQ(page.Engine.PageHeight() - 25, 13);
}

TEST(PageStyle, CheckMarkPixelsInTheCurrentColour)
{
    EnginePage page;
    page.Paint(R"(\6\c)");
    const auto pixels = page.Ops(TRecordingSurface::TOpKind::Pixel);
    ASSERT_EQ(pixels.size(), 35u);
    // The mark has 11 columns and 11 rows from (5,5), drawn row by row from the top, so column 10
    // is at x 15.
    EXPECT_EQ(pixels.front(), "pixel 15,5 #FF0000"); // row 0: only the last column
    EXPECT_EQ(pixels.back(), "pixel 7,15 #FF0000"); // row 10: columns 1 and 2
}

} // namespace
