#pragma once

#include "DrawSurface.h"
#include "PageColors.h"

namespace shp {

// The style commands of the markup: the letters after a backslash that change
// only the drawing font (style, size, face, colour). Shared by the paragraph
// layout and by the table engine, which replays them for cells it need not
// measure.

// Applies one style command ("B" "b" "I" "i" "U" "u" "H" "h" "L" "l" "Y" "y"
// ".", and the colours) to the surface's font; textColor is what "\." sets,
// markup the colours of "\0" .. "\9", "\<", "\>" (TPageColors::Markup).
// Font sizes step by 2 points and saturate at the limits of int instead of
// wrapping. Returns false, changing nothing, for any other letter.
bool ApplyStyleCommand(TDrawSurface &surface, char letter, TColor textColor,
    const std::array<TColor, kMarkupColorCount> &markup);

} // namespace shp
