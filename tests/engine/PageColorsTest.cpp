// The colours of the light and the dark page.
#include "PageColors.h"
#include "HelpEngine.h"
#include "RecordingSurface.h"

#include <gtest/gtest.h>
#include <string>

using namespace shp;

namespace {

struct ColorCase
{
    const char *name;
    char letter; // the colour command; 'A' the link, '.' the text
    TColor light; // its colour on the light page
};

const ColorCase kColorCases[] = {
    { "fuchsia", '0', 0xFF00FF },
    { "maroon", '1', 0x800000 },
    { "green", '2', 0x008000 },
    { "navy", '3', 0x000080 },
    { "teal", '4', 0x008080 },
    { "purple", '5', 0x800080 },
    { "red", '6', 0xFF0000 },
    { "lime", '7', 0x00FF00 },
    { "blue", '8', 0x0000FF },
    { "aqua", '9', 0x00FFFF },
    { "silver", '<', 0xC0C0C0 },
    { "grey", '>', 0x808080 },
    { "link", 'A', 0x0000FF },
    { "text", '.', 0x000000 },
};

TColor ColorOf(const TPageColors &colors, char letter)
{
    if (letter == 'A')
        return colors.Link;
    if (letter == '.')
        return colors.Text;
    return colors.Markup[static_cast<std::size_t>(MarkupColorIndex(letter))];
}

// The font colour of the text "x" drawn after the command on a page in these colours.
TColor DrawnColor(const TPageColors &colors, char letter)
{
    THelpEngine engine;
    engine.SetColors(colors);
    engine.SetTopicText(
        letter == 'A' ? std::string("\\AT|x\\a") : std::string("\\") + letter + "x");
    TRecordingSurface surface;
    engine.PaintPage(surface, 300, 100);
    for (const auto &op : surface.Ops())
        if (op.Text == "x")
            return op.Color;
    ADD_FAILURE() << "x not drawn";
    return 0;
}

TEST(PageColors, LightPageKeepsTheMarkupColours)
{
    const TPageColors light = LightPageColors();
    EXPECT_EQ(light.Page, 0xFFFFD7u);
    for (const ColorCase &c : kColorCases) {
        EXPECT_EQ(ColorOf(light, c.letter), c.light) << c.name;
        EXPECT_EQ(DrawnColor(light, c.letter), c.light) << c.name;
    }
    EXPECT_EQ(THelpEngine().Colors(), light);
}

TEST(PageColors, EveryColourOnTheDarkPageReadsWithEnoughContrast)
{
    const TPageColors dark = DarkPageColors();
    EXPECT_LT(ContrastRatio(dark.Page, 0x000000), 1.5) << "the page is dark";
    for (const ColorCase &c : kColorCases) {
        const TColor mapped = ColorOf(dark, c.letter);
        EXPECT_GE(ContrastRatio(mapped, dark.Page), kMinTextContrast) << c.name;
        EXPECT_EQ(DrawnColor(dark, c.letter), mapped) << c.name;
        // The table lines and the check mark are drawn in the text colour
        // and the font colour: they read as well.
    }
}

TEST(PageColors, DarkCounterpartKeepsTheHueAndMirrorsTheLightness)
{
    struct Mapped
    {
        TColor light;
        TColor dark;
    };
    const Mapped cases[] = {
        { 0x800000, 0xFF7F7F }, // dark red ink becomes light red
        { 0x000080, 0x7F7FFF },
        { 0x008000, 0x7FFF7F },
        { 0x00FFFF, 0x00FFFF }, // bright enough already
        { 0xFF0000, 0xFF2E2E }, // red, lightened just enough
        { 0x000000, 0xFFFFFF },
    };
    for (const Mapped &m : cases)
        EXPECT_EQ(DarkCounterpart(m.light, 0x1E1E1E), m.dark) << std::hex << m.light;
    // On a page that lets nothing but white read, white it is.
    EXPECT_EQ(DarkCounterpart(0x0000FF, 0x777777), 0xFFFFFFu);
}

TEST(PageColors, ContrastRatioIsTheLuminanceMeasure)
{
    EXPECT_DOUBLE_EQ(ContrastRatio(0x000000, 0xFFFFFF), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0xFFFFFF, 0x000000), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0x123456, 0x123456), 1.0);
    EXPECT_NEAR(ContrastRatio(0x767676, 0xFFFFFF), 4.54, 0.01);
}

TEST(PageColors, ChangingAMarkupColourPaintsTheKeptPageAnew)
{
    THelpEngine engine;
    engine.SetTopicText("\\6x");
    TRecordingSurface surface;
    engine.PaintPage(surface, 300, 100);
    TPageColors colors = engine.Colors();
    colors.Markup[6] = 0x123456;
    engine.SetColors(colors);
    engine.PaintPage(surface, 300, 100);
    TColor last = 0;
    for (const auto &op : surface.Ops())
        if (op.Text == "x")
            last = op.Color;
    EXPECT_EQ(last, 0x123456u);
}

} // namespace
