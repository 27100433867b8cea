/*
 * Measures text through a font looked up lazily: a state change drops the remembered font and the
 * next measurement fetches one from the cache. The pointer belongs to the cache, which lives as
 * long as the surface.
 */
#include "QtMeasuredSurface.h"

#include "QtFonts.h"

namespace shp {

TQtMeasuredSurface::TQtMeasuredSurface()
    : TStatefulSurface(TDrawState { .BrushColor = 0xFFFFFF })
    , m_fonts(std::make_unique<TQtFontCache>())
{
}

// Defined here because destroying the unique_ptr needs the complete TQtFontCache.
TQtMeasuredSurface::~TQtMeasuredSurface() = default;

void TQtMeasuredSurface::StateChanged(const TDrawState &before)
{
    const TDrawState &now = State();
    constexpr unsigned kShape = fsBold | fsItalic;
    if (now.Face != before.Face || now.Size != before.Size
        || (now.Style & kShape) != (before.Style & kShape))
        m_font = nullptr;
}

const TQtFont &TQtMeasuredSurface::Font()
{
    if (!m_font)
        m_font = &m_fonts->Get(State().Face, State().Size, State().Style);
    return *m_font;
}

TCoord TQtMeasuredSurface::TextAdvance(std::string_view s)
{
    return Font().TextAdvance(s);
}

TCoord TQtMeasuredSurface::TextWidth(std::string_view s)
{
    return AdvanceToPixels(TextAdvance(s));
}

TCoord TQtMeasuredSurface::TextHeight(std::string_view s)
{
    return Font().TextHeight(s);
}

} // namespace shp
