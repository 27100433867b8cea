#pragma once

#include "DrawSurface.h"

#include <algorithm>

namespace shp {

// The pen drawn as filled rectangles, for surfaces that draw a frame and
// straight lines that way. fill(const TRect &, TColor) paints a rectangle of
// the page.

// Rectangle(x1, y1, x2, y2): the inside in the brush unless it is clear,
// then the four sides in the pen, each PenWidth thick, inside the rectangle.
template<class FillFunction>
void FillRectangle(
    const TDrawState &state, TCoord x1, TCoord y1, TCoord x2, TCoord y2, FillFunction &&fill)
{
    if (x1 >= x2 || y1 >= y2)
        return;
    if (!state.BrushClear)
        fill(TRect { x1, y1, x2, y2 }, state.BrushColor);
    const TCoord w = state.PenWidth;
    fill(TRect { x1, y1, x2, std::min(y1 + w, y2) }, state.PenColor);
    fill(TRect { x1, std::max(y2 - w, y1), x2, y2 }, state.PenColor);
    fill(TRect { x1, y1, std::min(x1 + w, x2), y2 }, state.PenColor);
    fill(TRect { std::max(x2 - w, x1), y1, x2, y2 }, state.PenColor);
}

// A line from (x0, y0) to (x, y), the end point not drawn, when it runs
// along an axis; returns false for a slanted line, which the surface draws
// its own way.
template<class FillFunction>
bool FillAxisLine(
    const TDrawState &state, TCoord x0, TCoord y0, TCoord x, TCoord y, FillFunction &&fill)
{
    const TCoord w = state.PenWidth;
    if (y0 == y) {
        const TCoord left = x > x0 ? x0 : x + 1;
        const TCoord right = x > x0 ? x : x0 + 1;
        fill(TRect { left, y0, right, y0 + w }, state.PenColor);
        return true;
    }
    if (x0 == x) {
        const TCoord top = y > y0 ? y0 : y + 1;
        const TCoord bottom = y > y0 ? y : y0 + 1;
        fill(TRect { x0, top, x0 + w, bottom }, state.PenColor);
        return true;
    }
    return false;
}

} // namespace shp
