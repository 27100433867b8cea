/*
 * Keeps the font settings and clip of a page surface and measures text with a fixed cell, so sizes
 * don't depend on face, size or style; the drawing calls have empty bodies. ClipRect returns what
 * Begin was given until End resets it, while the font settings outlive both.
 */
#include "QtSurface.h"

#include <QPainter>

TQtSurface::TQtSurface() = default;
TQtSurface::~TQtSurface() = default;
void TQtSurface::Begin(QPainter *painter, TCoord, TCoord, const TRect &clip)
{
    m_painter = painter;
    m_clip = clip;
}
void TQtSurface::End()
{
    m_painter = nullptr;
    m_clip = {};
}
void TQtSurface::SetFontFace(TFontFace face)
{
    m_face = face;
}
TFontFace TQtSurface::FontFace() const
{
    return m_face;
}
void TQtSurface::SetFontSize(int points)
{
    m_size = points;
}
int TQtSurface::FontSize() const
{
    return m_size;
}
void TQtSurface::SetFontStyle(unsigned style)
{
    m_style = style;
}
unsigned TQtSurface::FontStyle() const
{
    return m_style;
}
void TQtSurface::SetFontColor(TColor color)
{
    m_color = color;
}
TColor TQtSurface::FontColor() const
{
    return m_color;
}
TCoord TQtSurface::TextWidth(std::string_view s)
{
    // Counts bytes, not characters shown: "abc" gives 3 * 6 = 18.
    return static_cast<TCoord>(s.size()) * 6;
}
TCoord TQtSurface::TextHeight(std::string_view s)
{
    // One line's height for whatever the string holds, as nothing here breaks lines.
    return s.empty() ? 0 : 13;
}
void TQtSurface::TextOut(TCoord, TCoord, std::string_view)
{
}
void TQtSurface::SetPen(TColor, int)
{
}
void TQtSurface::SetBrush(TColor, bool)
{
}
void TQtSurface::Rectangle(TCoord, TCoord, TCoord, TCoord)
{
}
void TQtSurface::MoveTo(TCoord, TCoord)
{
}
void TQtSurface::LineTo(TCoord, TCoord)
{
}
void TQtSurface::SetPixel(TCoord, TCoord, TColor)
{
}
void TQtSurface::DrawFocusRect(const TRect &)
{
}
TRect TQtSurface::ClipRect() const
{
    return m_clip;
}
