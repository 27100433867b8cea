/*
 * Keeps the drawing state and the pen position. The font, pen and brush setters each pass a small
 * edit to Change, which tries it on a copy and calls StateChanged only if something differs. Pen
 * moves bypass Change, so no hook reports them.
 */
#include "StatefulSurface.h"

#include <algorithm>

namespace shp {

TStatefulSurface::TStatefulSurface(const TDrawState &initial)
    : m_state(initial)
{
}

void TStatefulSurface::StateChanged(const TDrawState &)
{
}

template<class Edit> void TStatefulSurface::Change(Edit &&edit)
{
    TDrawState next = m_state;
    edit(next);
    if (next == m_state)
        return;
    const TDrawState before = m_state;
    // Stored before the hook runs, so an override reads the new values through State() and the old
    // ones from its argument.
    m_state = next;
    StateChanged(before);
}

void TStatefulSurface::SetFontFace(TFontFace face)
{
    Change([&](TDrawState &s) { s.Face = face; });
}

void TStatefulSurface::SetFontSize(int points)
{
    Change([&](TDrawState &s) { s.Size = points; });
}

void TStatefulSurface::SetFontStyle(unsigned style)
{
    Change([&](TDrawState &s) { s.Style = style; });
}

void TStatefulSurface::SetFontColor(TColor color)
{
    Change([&](TDrawState &s) { s.FontColor = color; });
}

void TStatefulSurface::SetPen(TColor color, int width)
{
    Change([&](TDrawState &s) {
        s.PenColor = color;
        // Clamped before Change compares: width 5 on a pen already 2 wide is no change.
        s.PenWidth = std::clamp(width, 1, 2);
    });
}

void TStatefulSurface::SetBrush(TColor color, bool clear)
{
    Change([&](TDrawState &s) {
        s.BrushColor = color;
        s.BrushClear = clear;
    });
}

void TStatefulSurface::MoveTo(TCoord x, TCoord y)
{
    m_penX = x;
    m_penY = y;
}

void TStatefulSurface::LineTo(TCoord x, TCoord y)
{
    const TCoord x0 = m_penX;
    const TCoord y0 = m_penY;
    m_penX = x;
    m_penY = y;
    DrawLine(x0, y0, x, y);
}

} // namespace shp
