// Table geometry on the recording surface (5 pixels a character, 13 a line).
#include "EngineFixture.h"

#include <gtest/gtest.h>

using namespace shp;

namespace {

using Strings = std::vector<std::string>;

// One table and all that painting it should record. The name becomes part of the test's name, so
// it must be unique and made of letters, digits and underscores.
struct TableCase
{
    const char *name;
    std::string text;
    Strings texts; // "x,y:text"
    Strings lines; // grid lines and frame, as the surface records them
    TCoord height; // content height
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TableCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const TableCase &c, std::ostream *os)
{
    *os << c.name;
}

class TableLayout : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(TableLayout, PlacesCellsLinesAndFrame)
{
    const TableCase &c = GetParam();
    EnginePage page;
    page.Paint(c.text);
    EXPECT_EQ(page.Texts(), c.texts);
    Strings lines;
    // Clearing the page is recorded as a rectangle just like a frame. Only the first one is
    // skipped, so the order of the recorded operations matters.
    bool pageCleared = false;
    for (const auto &op : page.Surface.Ops()) {
        if (op.Kind == TRecordingSurface::TOpKind::Rectangle && !pageCleared)
            pageCleared = true; // the first rectangle clears the page
        else if (op.Kind == TRecordingSurface::TOpKind::Line
            || op.Kind == TRecordingSurface::TOpKind::Rectangle)
            lines.push_back(op.ToString());
    }
    EXPECT_EQ(lines, c.lines);
    // The expected heights leave out the 25 that the page height has on top: content of 13 is a
    // page of 38.
    EXPECT_EQ(page.Engine.PageHeight() - 25, c.height);
}

// In columns_as_wide_as_their_widest_cell "ab" is 10 wide, so the grid line stands at 10 + 10 + 5
// = 25 and the next text 5 further, at 30. The centred "d" has 10 - 5 = 5 to spare and moves by 2,
// to 12. Without grid and frame, cells are 4 apart: after an "a" at 5 the next starts at 5 + 5 + 4
// = 14.
INSTANTIATE_TEST_SUITE_P(Geometry, TableLayout,
    ::testing::Values(
        TableCase { "empty_2x2_with_grid_and_frame", R"(\T0202\-\=\,\,\,\,\tZ)", { "30,5:Z" },
            { "line 15,5-15,20 #000000 w1", "line 5,15-25,15 #000000 w1",
                "line 15,15-15,25 #000000 w1", "rect 5,5-25,25 #000000 w2 clear" },
            25 },
        TableCase { "empty_2x2_with_grid_without_frame", R"(\T0202\-\,\,\,\,\tZ)", { "25,5:Z" },
            { "line 10,5-10,15 #000000 w1", "line 5,10-15,10 #000000 w1",
                "line 10,15-10,15 #000000 w1" },
            20 },
        TableCase { "empty_2x2_with_frame_without_grid", R"(\T0202\=\,\,\,\,\tZ)", { "15,5:Z" },
            { "rect 5,5-13,13 #000000 w2 clear" }, 13 },
        TableCase { "columns_as_wide_as_their_widest_cell", R"(\T0202\-\=ab\,c\,\Cd\,eeee\t)",
            { "10,10:ab", "30,10:c", "12,33:d", "30,33:eeee" },
            { "line 25,5-25,33 #000000 w1", "line 5,28-55,28 #000000 w1",
                "line 25,28-25,51 #000000 w1", "rect 5,5-55,51 #000000 w2 clear" },
            51 },
        TableCase { "centred_cell_shift_rounds_down", R"(\T0102aaaaaa\,\Cbbb\t)",
            { "5,5:aaaaaa", "12,22:bbb" }, {}, 34 },
        TableCase { "row_as_high_as_its_tallest_cell", R"(\T0201a\,\Hb\tc)",
            { "5,5:a", "14,5:b", "24,5:c" }, {}, 19 },
        TableCase { "text_after_the_table_continues_at_its_top", R"(ab\T0101c\tde)",
            { "5,5:ab", "15,5:c", "24,5:de" }, {}, 17 },
        TableCase {
            "table_without_end_takes_the_rest", R"(\T0201a\,b)", { "5,5:a", "14,5:b" }, {}, 17 },
        TableCase {
            "surplus_cells_are_not_drawn", R"(\T0101a\,b\,c\tZ)", { "5,5:a", "14,5:Z" }, {}, 17 },
        TableCase { "missing_cells_are_empty", R"(\T0202\-a\tZ)", { "5,5:a", "30,5:Z" },
            { "line 15,5-15,28 #000000 w1", "line 5,23-20,23 #000000 w1",
                "line 15,28-15,28 #000000 w1" },
            33 }),
    [](const auto &info) { return std::string(info.param.name); });

// Bold characters are 6 wide here: 5 + 2 * 6 + 4 = 21, then 37.
TEST(TableState, BoldLeftOpenInACellCarriesToLaterCellsAndPastTheTable)
{
    EnginePage page;
    page.Paint(R"(\T0201\Bab\,cd\tef)");
    EXPECT_EQ(page.Ops(TRecordingSurface::TOpKind::Text),
        (Strings { "text 5,5 sans 10 B #000000 on #FFFFD7 |ab|",
            "text 21,5 sans 10 B #000000 on #FFFFD7 |cd|",
            "text 37,5 sans 10 B #000000 on #FFFFD7 |ef|" }));
}

// The area is the text with 2 pixels around it: "ab" runs from 20 to 30, which gives 18 to 32.
// Comparing the whole list also rules out a second area.
TEST(TableState, LinkInACellRecordsOneAreaWhereTheCellIsDrawn)
{
    EnginePage page;
    page.Paint(R"(zz\T0101x\Ay|ab\a\t)");
    EXPECT_EQ(page.Anchors(), (Strings { "y 18,3,32,20" }));
}

// The surplus "b" is not drawn, yet the commands in its cell take effect. Z stays at 14, on the
// line already begun.
TEST(TableState, IndentSetInASurplusCellHoldsAfterTheTable)
{
    EnginePage page;
    page.Paint(R"(\T0101a\,\Bb\Sc\tZ)", 400);
    EXPECT_EQ(page.Engine.Page().Indent, 6);
    EXPECT_EQ(page.Texts(), (Strings { "5,5:a", "14,5:Z" }));
}

} // namespace
