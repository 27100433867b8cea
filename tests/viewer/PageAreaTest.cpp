// The scrolling page: its range in page pixels, the scroll bar that maps
// it, and the page that fills the visible area.
#include "ViewerFixture.h"

#include <QScrollBar>
#include <ostream>

using namespace shp;

namespace {

struct BarCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    TCoord maxPos;
};

// GoogleTest finds this by the argument's type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const BarCase &c, std::ostream *os)
{
    *os << c.name;
}

const BarCase kBarCases[] = {
    { "short_page_maps_one_to_one", 1000 },
    { "page_beyond_widget_height_maps_one_to_one", 40'000'000 },
    { "page_beyond_int_range_is_scaled", 20'000'000'000 },
    { "page_at_the_coordinate_limit_is_scaled", (TCoord(1) << 62) },
};

class BarMapping : public ::testing::TestWithParam<BarCase>
{
};

TEST_P(BarMapping, ReachesBothEndsAndKeepsOrder)
{
    const TCoord maxPos = GetParam().maxPos;
    EXPECT_EQ(TPageArea::BarValue(0, maxPos), 0);
    EXPECT_EQ(TPageArea::PosFromBar(0, maxPos), 0);
    const int top = TPageArea::BarValue(maxPos, maxPos);
    EXPECT_EQ(TPageArea::PosFromBar(top, maxPos), maxPos);
    // An int bar value cannot exceed 2147483647, so for 20,000,000,000 the division gives at least
    // 9 and the grain is at least 10.
    const TCoord grain = maxPos / top + 1; // page pixels per bar unit, rounded up
    int previous = -1;
    for (TCoord pos : { TCoord(1), maxPos / 3, maxPos / 2, maxPos - 1 }) {
        const int value = TPageArea::BarValue(pos, maxPos);
        EXPECT_GE(value, previous) << pos;
        previous = value;
        const TCoord back = TPageArea::PosFromBar(value, maxPos);
        // The round trip may lose less than one grain and only downwards, so a position read back
        // from the bar never lies beyond the one put in.
        EXPECT_LE(back, pos) << pos;
        EXPECT_LT(pos - back, grain) << pos;
    }
}

INSTANTIATE_TEST_SUITE_P(PageArea, BarMapping, ::testing::ValuesIn(kBarCases),
    [](const auto &info) { return std::string(info.param.name); });

class PageAreaTest : public ViewerFixture
{
protected:
    void SetUp() override
    {
        std::string text = "TALL=";
        for (int i = 0; i < 300; ++i)
            text += "Line " + std::to_string(i) + "\\\\";
        text += "\r\nWRAP=";
        for (int i = 0; i < 1000; ++i)
            text += "word ";
        Load(text + "\r\nSHORT=x\r\n");
        Open();
    }
};

TEST_F(PageAreaTest, EndOfTallPageIsReachedByBarAndPosition)
{
    Show("TALL");
    // The range is the page height plus 5, so the last position leaves those 5 pixels below the
    // page in view.
    const TCoord maxPos = Area()->ScrollRange() - Area()->VisibleHeight();
    ASSERT_GT(Area()->PageHeight(), 300 * 10);
    EXPECT_EQ(Area()->ScrollRange(), Area()->PageHeight() + 5);
    // Both setters are clamped: 1000 too far ends at maxPos, and -5 further down ends at 0.
    Area()->SetScrollPos(maxPos + 1000);
    EXPECT_EQ(Area()->ScrollPos(), maxPos);
    QScrollBar *bar = Area()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(0);
    EXPECT_EQ(Area()->ScrollPos(), 0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(Area()->ScrollPos(), maxPos);
    Area()->SetScrollPos(-5);
    EXPECT_EQ(Area()->ScrollPos(), 0);
}

TEST_F(PageAreaTest, ShortPageFillsTheVisibleAreaAndFollowsItsHeight)
{
    Show("SHORT");
    EXPECT_EQ(Area()->PageHeight(), Area()->VisibleHeight());
    EXPECT_EQ(Area()->ScrollRange(), Area()->VisibleHeight() + 5);
    const int before = Area()->VisibleHeight();
    form.resize(form.width(), form.height() + 100);
    // The wait's result is not used; the checks after it report a timeout with the actual heights.
    WaitFor([&] { return Area()->VisibleHeight() == before + 100; });
    EXPECT_EQ(Area()->VisibleHeight(), before + 100);
    EXPECT_EQ(Area()->PageHeight(), Area()->VisibleHeight());
}

TEST_F(PageAreaTest, NewWidthLaysTextOutAnew)
{
    Show("WRAP");
    const TCoord narrow = Area()->PageHeight();
    // A short page is stretched to the visible height. Starting above twice that height keeps the
    // 2/3 limit above 4/3 of it, so stretching cannot hide the effect of the new width.
    ASSERT_GT(narrow, 2 * Area()->VisibleHeight());
    const int width = Area()->viewport()->width();
    form.resize(form.width() * 2, form.height());
    // The page is laid out anew with the next paint.
    WaitFor([&] {
        return Area()->viewport()->width() > width && Area()->PageHeight() < narrow * 2 / 3;
    });
    EXPECT_EQ(Area()->PageWidth(), Area()->viewport()->width());
    EXPECT_LT(Area()->PageHeight(), narrow * 2 / 3);
}

} // namespace
