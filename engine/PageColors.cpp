/*
 * Derives the dark page's palette from the light one and measures how well two colours contrast.
 * DarkPageColors sends the link and markup colours through DarkCounterpart, which mirrors the
 * lightness in HSL and then lightens until ContrastRatio reaches the minimum. The functions share
 * no changing state, so they can be called in any order.
 */
#include "PageColors.h"

#include <algorithm>
#include <cmath>

namespace shp {

namespace {

// The dark page: a neutral dark grey.
constexpr TColor kDarkPage = 0x1E1E1E;

// Undoes the sRGB transfer curve, because the weights in Luminance apply to linear light.
double Channel(TColor color, int shift)
{
    const double c = ((color >> shift) & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(TColor color)
{
    return 0.2126 * Channel(color, 16) + 0.7152 * Channel(color, 8) + 0.0722 * Channel(color, 0);
}

struct THsl
{
    double H = 0; // 0..6, sextants of the colour wheel
    double S = 0; // 0..1
    double L = 0; // 0..1
};

THsl ToHsl(TColor color)
{
    const double r = ((color >> 16) & 0xFF) / 255.0;
    const double g = ((color >> 8) & 0xFF) / 255.0;
    const double b = (color & 0xFF) / 255.0;
    const double hi = std::max({ r, g, b });
    const double lo = std::min({ r, g, b });
    THsl hsl;
    hsl.L = (hi + lo) / 2;
    const double d = hi - lo;
    // Greys keep hue and saturation 0. Black and white also leave here, for which the divisor
    // below would be 0.
    if (d <= 0)
        return hsl;
    hsl.S = d / (1 - std::abs(2 * hsl.L - 1));
    // Adding 6 before fmod keeps the hue from going negative: fuchsia gives -1 + 6 = 5.
    if (hi == r)
        hsl.H = std::fmod((g - b) / d + 6, 6);
    else if (hi == g)
        hsl.H = (b - r) / d + 2;
    else
        hsl.H = (r - g) / d + 4;
    return hsl;
}

TColor FromHsl(const THsl &hsl)
{
    // c is the spread between the strongest and weakest channel, x the middle channel's part of
    // it, and m the amount added to all three to reach the lightness.
    const double c = (1 - std::abs(2 * hsl.L - 1)) * hsl.S;
    const double x = c * (1 - std::abs(std::fmod(hsl.H, 2) - 1));
    const double m = hsl.L - c / 2;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hsl.H) % 6) {
    case 0:
        r = c;
        g = x;
        break;
    case 1:
        r = x;
        g = c;
        break;
    case 2:
        g = c;
        b = x;
        break;
    case 3:
        g = x;
        b = c;
        break;
    case 4:
        r = x;
        b = c;
        break;
    default:
        r = c;
        b = x;
        break;
    }
    const auto byte
        = [](double v) { return static_cast<TColor>(std::clamp(std::lround(v * 255), 0L, 255L)); };
    return (byte(r + m) << 16) | (byte(g + m) << 8) | byte(b + m);
}

} // namespace

int MarkupColorIndex(char letter)
{
    // The bound leaves out the array's terminating zero, so a zero character gives -1.
    for (int i = 0; i < kMarkupColorCount; ++i)
        if (kMarkupColorLetters[i] == letter)
            return i;
    return -1;
}

double ContrastRatio(TColor a, TColor b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor DarkCounterpart(TColor light, TColor page)
{
    THsl hsl = ToHsl(light);
    // Navy 0x000080 goes from lightness 0.25 to 0.75, giving 0x7F7FFF, which already reads on the
    // dark page. Blue 0x0000FF lies at 0.5, mirrors to itself and needs the loop.
    hsl.L = 1 - hsl.L;
    // Lighter in small steps until the text reads on the page (white always does).
    TColor color = FromHsl(hsl);
    while (ContrastRatio(color, page) < kMinTextContrast && hsl.L < 1) {
        hsl.L = std::min(1.0, hsl.L + 0.01);
        color = FromHsl(hsl);
    }
    return color;
}

TPageColors DarkPageColors()
{
    const TPageColors light = LightPageColors();
    // Starts with the light defaults, so a field not set below would keep its light colour.
    TPageColors dark;
    dark.Page = kDarkPage;
    // Black mirrors to white; a softer light grey glares less and still
    // stands far above the least contrast.
    dark.Text = 0xE6E6E6;
    dark.Link = DarkCounterpart(light.Link, kDarkPage);
    for (int i = 0; i < kMarkupColorCount; ++i)
        dark.Markup[static_cast<std::size_t>(i)]
            = DarkCounterpart(light.Markup[static_cast<std::size_t>(i)], kDarkPage);
    return dark;
}

} // namespace shp
