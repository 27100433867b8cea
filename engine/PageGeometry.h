#pragma once

#include "DrawSurface.h"

namespace shp {

// The fixed measures of the help page, pixels.
inline constexpr TCoord kPageMarginLeft = 5; // left edge of every paragraph
inline constexpr TCoord kPageMarginTop = 5; // top of the first paragraph
inline constexpr TCoord kPageMarginRight = 5;
inline constexpr TCoord kPageMarginBottom = 20; // below the last paragraph
inline constexpr int kNarrowPageWidth = 390; // pages narrower than this are narrow
inline constexpr TCoord kUnboundedLineWidth = 32767; // the line width that never wraps

// The page width of the viewer window at its initial size: its client area
// is 290 pixels wide (an outer width of 298 less the window frame), less the
// 14-pixel vertical scroll bar of Qt's Fusion style, which is always shown.
// The command-line tool renders at this width unless told otherwise.
inline constexpr int kInitialPageWidth = 276;

} // namespace shp
