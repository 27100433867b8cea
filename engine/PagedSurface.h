#pragma once

#include "DrawSurface.h"

#include <vector>

namespace shp {

class THelpEngine;

// A vertical stretch of the page: Top included, Bottom excluded, pixels.
struct TSpan
{
    TCoord Top = 0;
    TCoord Bottom = 0;

    bool operator==(const TSpan &) const = default;
};

// Cuts a page of the given height into bands at most bandHeight tall, in
// order, the first starting at 0 and the last ending at pageHeight. A cut
// never falls strictly inside a block (a run of text, a check mark, a
// pixel), so no line of text is split, unless one block alone is taller
// than a band: then the band is filled and the block is cut. Blocks may be
// given in any order and may overlap. A page of height 0 or less gives one
// empty band at 0; a bandHeight below 1 counts as 1.
std::vector<TSpan> CutPage(std::vector<TSpan> blocks, TCoord pageHeight, TCoord bandHeight);

// A surface for paging: the engine paints on it, and it passes the font,
// measuring and state calls to the target. What it does with drawing
// depends on the mode set before the paint:
// - CollectBlocks: nothing is drawn; the vertical stretch of every run of
//   text, check mark and pixel is recorded (lines and rectangles, such as
//   table grids and frames, may be cut anywhere). The clip is the whole page.
// - DrawBand(top, bottom): the part of the page from top to bottom is drawn
//   on the target, moved up by top, so that page y top lands on the
//   target's y 0. The clip is that band, cut to the target's own clip
//   moved down by top. Text, check marks and pixels wholly outside the
//   band are not passed on at all (not even clipped away), so that a PDF
//   holds the text of a line on one page only.
// The target must outlive this surface.
class TPagedSurface : public TDrawSurface
{
public:
    TPagedSurface(TDrawSurface &target, TCoord pageWidth);
    TPagedSurface(const TPagedSurface &) = delete;
    TPagedSurface &operator=(const TPagedSurface &) = delete;

    void CollectBlocks();
    void DrawBand(TCoord top, TCoord bottom);
    // The blocks recorded since the last CollectBlocks.
    const std::vector<TSpan> &Blocks() const { return m_blocks; }

    void SetFontFace(TFontFace face) override { m_target.SetFontFace(face); }
    TFontFace FontFace() const override { return m_target.FontFace(); }
    void SetFontSize(int points) override { m_target.SetFontSize(points); }
    int FontSize() const override { return m_target.FontSize(); }
    void SetFontStyle(unsigned style) override { m_target.SetFontStyle(style); }
    unsigned FontStyle() const override { return m_target.FontStyle(); }
    void SetFontColor(TColor color) override { m_target.SetFontColor(color); }
    TColor FontColor() const override { return m_target.FontColor(); }
    TCoord TextWidth(std::string_view s) override { return m_target.TextWidth(s); }
    TCoord TextAdvance(std::string_view s) override { return m_target.TextAdvance(s); }
    TCoord TextHeight(std::string_view s) override { return m_target.TextHeight(s); }
    void TextOut(TCoord x, TCoord y, std::string_view s) override;
    void SetPen(TColor color, int width) override { m_target.SetPen(color, width); }
    void SetBrush(TColor color, bool clear) override { m_target.SetBrush(color, clear); }
    void Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2) override;
    void MoveTo(TCoord x, TCoord y) override;
    void LineTo(TCoord x, TCoord y) override;
    void SetPixel(TCoord x, TCoord y, TColor color) override;
    void DrawBitmap(TCoord x, TCoord y, const std::uint16_t *rows, int width, int height,
        TColor color) override;
    // Paper has no focus: the frame is never drawn.
    void DrawFocusRect(const TRect &) override { }
    TRect ClipRect() const override;

private:
    void Record(TCoord top, TCoord bottom);
    bool Meets(TCoord top, TCoord bottom) const; // the stretch reaches into the band

    TDrawSurface &m_target;
    TCoord m_pageWidth;
    bool m_collecting = true;
    TSpan m_band;
    std::vector<TSpan> m_blocks;
};

// The bands of one topic: lays engine.TopicText() out at pageWidth on the
// paged surface (collecting its blocks) and cuts the content (down to the
// bottom of the last paragraph, without the page's bottom margin) into
// bands at most bandHeight tall.
std::vector<TSpan> BandsOfTopic(
    THelpEngine &engine, TPagedSurface &paged, int pageWidth, TCoord bandHeight);

} // namespace shp
