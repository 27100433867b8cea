#pragma once

#include "DrawSurface.h"

namespace shp {

// The zoom of the help page, in percent of the page's own pixels. At zoom z
// one page pixel covers z/100 screen pixels: the page is laid out for the
// width the screen gives it divided by that factor, and drawn scaled up (or
// down), text at the scaled font size. Plain C++.
namespace PageZoom {

inline constexpr int Min = 50; // percent
inline constexpr int Max = 400;
inline constexpr int Normal = 100;

// The next step up (direction > 0) or down (< 0) from percent, within
// Min..Max; a percent between steps goes to the neighbouring step. Steps:
// 50 67 75 80 90 100 110 125 150 175 200 250 300 400.
int Step(int percent, int direction);

// percent brought into Min..Max.
int Clamp(int percent);

// The page pixel under screen pixel s (rounded down). s >= 0 or not.
TCoord ToPage(TCoord screen, int percent);

// The first screen pixel at or right of (below) page edge p: screen pixels
// ToScreen(a) .. ToScreen(b) - 1 are exactly those whose ToPage lies in
// a .. b - 1. A page rectangle, right and bottom exclusive, maps to screen
// pixels by this on all four edges.
TCoord ToScreen(TCoord page, int percent);

TRect ToScreen(const TRect &page, int percent);

} // namespace PageZoom

} // namespace shp
