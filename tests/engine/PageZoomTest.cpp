// The zoom steps and the mapping between screen and page pixels.
#include "PageZoom.h"

#include <gtest/gtest.h>

using namespace shp;

namespace {

struct StepCase
{
    int from;
    int direction;
    int to;
};

const StepCase kStepCases[] = {
    { 100, +1, 110 },
    { 100, -1, 90 },
    { 175, +1, 200 },
    { 200, +1, 250 },
    { 67, -1, 50 },
    { 400, +1, 400 }, // the top stays
    { 50, -1, 50 }, // the bottom stays
    { 105, +1, 110 }, // between steps: the neighbouring step
    { 105, -1, 100 },
    { 1000, -1, 300 }, // out of range: taken as the limit first
    { -7, +1, 67 },
    { 120, 0, 120 },
};

TEST(PageZoom, StepsUpAndDownWithinTheLimits)
{
    for (const StepCase &c : kStepCases)
        EXPECT_EQ(PageZoom::Step(c.from, c.direction), c.to) << c.from << " " << c.direction;
}

TEST(PageZoom, WalkingTheStepsReachesBothLimits)
{
    int zoom = PageZoom::Normal;
    for (int i = 0; i < 20; ++i)
        zoom = PageZoom::Step(zoom, +1);
    EXPECT_EQ(zoom, PageZoom::Max);
    for (int i = 0; i < 20; ++i)
        zoom = PageZoom::Step(zoom, -1);
    EXPECT_EQ(zoom, PageZoom::Min);
}

TEST(PageZoom, ScreenPixelsOfAPageSpanMapBackIntoIt)
{
    // For every zoom and page edge: the screen pixels from ToScreen(a) up to
    // ToScreen(b) are exactly those that ToPage puts into a .. b - 1.
    for (int zoom : { 50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400 }) {
        for (TCoord s = -30; s < 300; ++s) {
            const TCoord p = PageZoom::ToPage(s, zoom);
            EXPECT_LE(PageZoom::ToScreen(p, zoom), s) << zoom << " " << s;
            EXPECT_GT(PageZoom::ToScreen(p + 1, zoom), s) << zoom << " " << s;
        }
    }
    EXPECT_EQ(PageZoom::ToScreen(TRect { 10, 20, 31, 41 }, 200), (TRect { 20, 40, 62, 82 }));
    EXPECT_EQ(PageZoom::ToPage(551, 200), 275);
    // Far down a page taller than 2^31 screen pixels.
    const TCoord tall = TCoord(1) << 33;
    EXPECT_EQ(PageZoom::ToScreen(tall, 400), tall * 4);
    EXPECT_EQ(PageZoom::ToPage(tall * 4 + 3, 400), tall);
}

} // namespace
