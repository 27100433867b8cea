/*
 * Splits a page into bands and paints it band by band on another surface. BandsOfTopic first
 * paints in collecting mode to learn where text, bitmaps and pixels lie, and CutPage places the
 * cuts around them. To draw, a caller selects a band with DrawBand and paints the page again.
 * Font, pen and brush calls reach the target in both modes, so the collecting pass changes its
 * state too.
 */
#include "PagedSurface.h"

#include "HelpEngine.h"
#include "PageGeometry.h"

#include <algorithm>
#include <limits>

namespace shp {

std::vector<TSpan> CutPage(std::vector<TSpan> blocks, TCoord pageHeight, TCoord bandHeight)
{
    bandHeight = std::max<TCoord>(bandHeight, 1);
    if (pageHeight <= 0)
        return { TSpan { 0, 0 } };

    // Merge blocks that overlap (touching ones stay apart: a cut may fall
    // between them) into disjoint stretches, top to bottom.
    std::erase_if(blocks, [](const TSpan &b) { return b.Top >= b.Bottom; });
    // The merge looks only at the last stretch, and the search for a cut needs ascending tops.
    std::sort(
        blocks.begin(), blocks.end(), [](const TSpan &a, const TSpan &b) { return a.Top < b.Top; });
    std::vector<TSpan> merged;
    for (const TSpan &b : blocks) {
        if (!merged.empty() && b.Top < merged.back().Bottom)
            merged.back().Bottom = std::max(merged.back().Bottom, b.Bottom);
        else
            merged.push_back(b);
    }

    std::vector<TSpan> bands;
    TCoord top = 0;
    // For a page of 100, bands of 40 and a block from 30 to 50, the bands are 0 to 30, 30 to 70
    // and 70 to 100. Every cut lies below top, so the loop ends.
    while (pageHeight - top > bandHeight) {
        TCoord cut = top + bandHeight;
        // The last stretch that starts above the cut: when the cut falls
        // inside it, cut above it instead, if that leaves the band anything.
        auto it = std::partition_point(
            merged.begin(), merged.end(), [&](const TSpan &s) { return s.Top < cut; });
        if (it != merged.begin()) {
            const TSpan &inside = *std::prev(it);
            // A stretch that ends at the cut fits. One that starts at or above the band's top is
            // cut through, since a cut there would leave the band empty and the loop without
            // progress.
            if (inside.Bottom > cut && inside.Top > top)
                cut = inside.Top;
        }
        bands.push_back(TSpan { top, cut });
        top = cut;
    }
    bands.push_back(TSpan { top, pageHeight });
    return bands;
}

TPagedSurface::TPagedSurface(TDrawSurface &target, TCoord pageWidth)
    : m_target(target)
    , m_pageWidth(pageWidth)
{
}

void TPagedSurface::CollectBlocks()
{
    m_collecting = true;
    m_blocks.clear();
}

void TPagedSurface::DrawBand(TCoord top, TCoord bottom)
{
    m_collecting = false;
    m_band = TSpan { top, bottom };
}

TRect TPagedSurface::ClipRect() const
{
    if (m_collecting)
        return TRect { 0, 0, m_pageWidth, std::numeric_limits<TCoord>::max() / 4 };
    const TRect target = m_target.ClipRect();
    const TCoord dy = m_band.Top;
    // Intersects both clips in page coordinates: band 100 to 200 on a target clipped to 0 to 80
    // gives 100 to 180.
    TRect clip { std::max<TCoord>(0, target.Left), std::max(m_band.Top, target.Top + dy),
        std::min(m_pageWidth, target.Right), std::min(m_band.Bottom, target.Bottom + dy) };
    if (clip.Left >= clip.Right || clip.Top >= clip.Bottom)
        return TRect {};
    return clip;
}

bool TPagedSurface::Meets(TCoord top, TCoord bottom) const
{
    // Stretches exclude their bottom, so text from 90 to 100 stays out of a band starting at 100,
    // while a block that was cut through meets both bands.
    return top < m_band.Bottom && bottom > m_band.Top;
}

void TPagedSurface::Record(TCoord top, TCoord bottom)
{
    if (top < bottom)
        m_blocks.push_back(TSpan { top, bottom });
}

void TPagedSurface::TextOut(TCoord x, TCoord y, std::string_view s)
{
    const TCoord height = m_target.TextHeight(s);
    if (m_collecting)
        Record(y, y + height);
    else if (Meets(y, y + height))
        m_target.TextOut(x, y - m_band.Top, s);
}

void TPagedSurface::Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2)
{
    if (!m_collecting)
        m_target.Rectangle(x1, y1 - m_band.Top, x2, y2 - m_band.Top);
}

void TPagedSurface::MoveTo(TCoord x, TCoord y)
{
    m_target.MoveTo(x, y - (m_collecting ? 0 : m_band.Top));
}

void TPagedSurface::LineTo(TCoord x, TCoord y)
{
    // Moves the target's pen to the end of the line without drawing, so the position stays the
    // same as after a real line.
    if (m_collecting)
        m_target.MoveTo(x, y);
    else
        m_target.LineTo(x, y - m_band.Top);
}

void TPagedSurface::SetPixel(TCoord x, TCoord y, TColor color)
{
    if (m_collecting)
        Record(y, y + 1);
    else if (Meets(y, y + 1))
        m_target.SetPixel(x, y - m_band.Top, color);
}

void TPagedSurface::DrawBitmap(
    TCoord x, TCoord y, const std::uint16_t *rows, int width, int height, TColor color)
{
    if (m_collecting)
        Record(y, y + height);
    else if (Meets(y, y + height))
        m_target.DrawBitmap(x, y - m_band.Top, rows, width, height, color);
}

std::vector<TSpan> BandsOfTopic(
    THelpEngine &engine, TPagedSurface &paged, int pageWidth, TCoord bandHeight)
{
    paged.CollectBlocks();
    engine.PaintPage(paged, pageWidth, 0);
    // The height is read after the paint that lays the topic out. The surface is left collecting,
    // so DrawBand must be called before a paint that should draw.
    const TCoord contentBottom = engine.PageHeight() - kPageMarginBottom;
    return CutPage(paged.Blocks(), contentBottom, bandHeight);
}

} // namespace shp
