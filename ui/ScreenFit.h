#pragma once

#include <QRect>

namespace shp {

// Where a window whose place and size were remembered (or proposed) goes on
// the screen it appears on, given that screen's available area: as it is
// when it lies wholly inside; a window wider or taller than the area is made
// as wide or as tall as the area; then it is moved the least distance that
// puts it wholly inside. A remembered size from a screen with another scale
// factor never leaves the window taller than the screen. An empty area
// leaves the window as it is.
QRect FitToScreen(const QRect &screen, const QRect &stored);

} // namespace shp
