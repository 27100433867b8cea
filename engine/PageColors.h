#pragma once

#include "DrawSurface.h"

#include <array>

namespace shp {

// The colours a page is painted with: the page, the text, the links and the
// twelve colours of the markup's colour commands. Plain C++.

inline constexpr int kMarkupColorCount = 12;

// The colour command letters in the order of TPageColors::Markup:
// "\0" .. "\9", "\<", "\>".
inline constexpr char kMarkupColorLetters[kMarkupColorCount + 1] = "0123456789<>";

// Index into TPageColors::Markup of a colour command letter; -1 for others.
int MarkupColorIndex(char letter);

struct TPageColors
{
    TColor Text = 0x000000; // start colour of text, after "\." and "\a", table lines
    TColor Page = 0xFFFFD7; // background
    TColor Link = 0x0000FF; // set by "\A"
    // Set by "\0" .. "\9", "\<", "\>": fuchsia, maroon, green, navy, teal,
    // purple, red, lime, blue, aqua, silver, grey.
    std::array<TColor, kMarkupColorCount> Markup { 0xFF00FF, 0x800000, 0x008000, 0x000080, 0x008080,
        0x800080, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xC0C0C0, 0x808080 };

    bool operator==(const TPageColors &) const = default;
};

// The usual page: black text and blue links on pale yellow.
inline TPageColors LightPageColors()
{
    return TPageColors {};
}

// The dark page: a dark grey page, and each colour of the light page
// mapped by DarkCounterpart, so that all text is readable on it.
TPageColors DarkPageColors();

// The colour that stands for `light` on the dark page `page`: the same hue
// and saturation with the lightness mirrored (dark ink becomes light ink,
// and the other way round), then made lighter, if need be, until its
// contrast against the page is at least kMinTextContrast.
TColor DarkCounterpart(TColor light, TColor page);

// The least contrast of text against its page (the usual measure for
// normal-sized text).
inline constexpr double kMinTextContrast = 4.5;

// The contrast ratio of two colours, 1 to 21: (L1 + 0.05) / (L2 + 0.05) of
// their relative luminances (sRGB), the lighter one above.
double ContrastRatio(TColor a, TColor b);

} // namespace shp
