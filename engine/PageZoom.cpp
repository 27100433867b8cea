/*
 * Picks zoom steps and converts coordinates between page and screen. Percentages are clamped
 * before use, so the divisor in ToPage is never 0. ToPage rounds down and ToScreen rounds up,
 * which makes them agree: at 125 percent page edge 3 maps to screen 4, and screen 3 still belongs
 * to page 2.
 */
#include "PageZoom.h"

#include <algorithm>
#include <iterator>

namespace shp {

namespace PageZoom {

namespace {

constexpr int kSteps[] = { 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400 };

// Rounds a / b towards minus infinity; b > 0.
TCoord FloorDiv(TCoord a, TCoord b)
{
    // Division truncates towards zero, so without the correction screen -1 at 200 percent would
    // give page 0 instead of -1.
    const TCoord q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

} // namespace

int Clamp(int percent)
{
    return std::clamp(percent, Min, Max);
}

int Step(int percent, int direction)
{
    percent = Clamp(percent);
    if (direction > 0) {
        // upper_bound passes over an exact match, so 100 and 105 both go up to 110.
        const auto *next = std::upper_bound(std::begin(kSteps), std::end(kSteps), percent);
        return next == std::end(kSteps) ? Max : *next;
    }
    if (direction < 0) {
        const auto *at = std::lower_bound(std::begin(kSteps), std::end(kSteps), percent);
        return at == std::begin(kSteps) ? Min : *(at - 1);
    }
    return percent;
}

TCoord ToPage(TCoord screen, int percent)
{
    return FloorDiv(screen * 100, Clamp(percent));
}

TCoord ToScreen(TCoord page, int percent)
{
    // The smallest s with s * 100 >= page * percent.
    const TCoord scaled = page * Clamp(percent);
    return -FloorDiv(-scaled, 100);
}

TRect ToScreen(const TRect &page, int percent)
{
    return TRect { ToScreen(page.Left, percent), ToScreen(page.Top, percent),
        ToScreen(page.Right, percent), ToScreen(page.Bottom, percent) };
}

} // namespace PageZoom

} // namespace shp
