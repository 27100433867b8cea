/*
 * Shrinks a window rectangle to the screen's area, then shifts it inside.
 */
#include "ScreenFit.h"

#include <algorithm>

namespace shp {

QRect FitToScreen(const QRect &screen, const QRect &stored)
{
    if (screen.isEmpty() || stored.isEmpty())
        return stored;
    // Shrinking comes first: std::clamp needs an upper bound that is not below the lower one.
    QRect fitted(stored.topLeft(), stored.size().boundedTo(screen.size()));
    fitted.moveLeft(
        std::clamp(fitted.left(), screen.left(), screen.left() + screen.width() - fitted.width()));
    fitted.moveTop(
        std::clamp(fitted.top(), screen.top(), screen.top() + screen.height() - fitted.height()));
    return fitted;
}

} // namespace shp
