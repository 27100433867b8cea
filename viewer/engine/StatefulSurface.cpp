/*
 * Keeps the drawing state and pen position for surfaces derived from it. The font, pen and brush
 * setters edit a copy of the state and pass it to Change, which stores it and calls StateChanged
 * only if something differs.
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

void TStatefulSurface::Change(const TDrawState &next)
{
    if (next == m_state)
        return;
    const TDrawState before = m_state;
    // Stored before the call, so StateChanged finds the new state in m_state and the old one in
    // its argument.
    m_state = next;
    StateChanged(before);
}

void TStatefulSurface::SetFontFace(TFontFace face)
{
    TDrawState next = m_state;
    next.Face = face;
    Change(next);
}

void TStatefulSurface::SetFontSize(int points)
{
    TDrawState next = m_state;
    next.Size = points;
    Change(next);
}

void TStatefulSurface::SetFontStyle(unsigned style)
{
    TDrawState next = m_state;
    next.Style = style;
    Change(next);
}

void TStatefulSurface::SetFontColor(TColor color)
{
    TDrawState next = m_state;
    next.FontColor = color;
    Change(next);
}

void TStatefulSurface::SetPen(TColor color, int width)
{
    TDrawState next = m_state;
    next.PenColor = color;
    // Clamped before Change compares: width 5 after width 2 is no change.
    next.PenWidth = std::clamp(width, 1, 2);
    Change(next);
}

void TStatefulSurface::SetBrush(TColor color, bool clear)
{
    TDrawState next = m_state;
    next.BrushColor = color;
    next.BrushClear = clear;
    Change(next);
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
    // The pen moves before DrawLine runs, hence the copies of the old position.
    m_penX = x;
    m_penY = y;
    DrawLine(x0, y0, x, y);
}

} // namespace shp
