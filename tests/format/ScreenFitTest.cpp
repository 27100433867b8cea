// A remembered window on the screen it appears on: the screen's available
// area and the stored frame give the frame the window gets.
#include "ScreenFit.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace shp;

namespace {

struct FitCase
{
    const char *name;
    QRect screen; // available area
    QRect stored;
    QRect expected;
};

void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.name;
}

const QRect kFullHd(0, 0, 1920, 1040); // below a panel of 40 pixels
const QRect kHalfScale(0, 0, 960, 520); // the same screen at a scale factor of 2
const QRect kRightOfPrimary(1920, 30, 1280, 994); // a second screen, a panel above
const FitCase kFits[] = {
    { "inside_stays", kFullHd, QRect(256, 156, 290, 328), QRect(256, 156, 290, 328) },
    { "filling_the_screen_exactly_stays", kFullHd, kFullHd, kFullHd },
    { "taller_at_scale_two_gets_the_screen_height", kHalfScale, QRect(256, 100, 600, 900),
        QRect(256, 0, 600, 520) },
    { "wider_and_taller_gets_the_whole_screen", kHalfScale, QRect(-50, -50, 4000, 3000),
        kHalfScale },
    { "hanging_off_the_bottom_right_moves_up_and_left", kFullHd, QRect(1800, 900, 300, 400),
        QRect(1620, 640, 300, 400) },
    { "above_and_left_of_the_screen_moves_in", kFullHd, QRect(-200, -90, 300, 400),
        QRect(0, 0, 300, 400) },
    { "second_screen_keeps_its_own_origin", kRightOfPrimary, QRect(1900, 10, 700, 1200),
        QRect(1920, 30, 700, 994) },
    { "one_pixel_past_the_right_edge_moves_one_pixel", kFullHd, QRect(1621, 0, 300, 400),
        QRect(1620, 0, 300, 400) },
    { "screen_without_area_leaves_it", QRect(), QRect(5000, 5000, 300, 400),
        QRect(5000, 5000, 300, 400) },
};

class ScreenFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(ScreenFit, LiesWhollyOnTheAvailableArea)
{
    const FitCase &c = GetParam();
    const QRect fitted = FitToScreen(c.screen, c.stored);
    EXPECT_EQ(fitted, c.expected);
    if (!c.screen.isEmpty()) {
        EXPECT_TRUE(c.screen.contains(fitted));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFit, ::testing::ValuesIn(kFits),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
