#pragma once

#include "QtMeasuredSurface.h"

class QPainter;
namespace shp {

// The page surface over QPainter. The viewer keeps one for its life, so that
// font, pen and brush persist from one paint to the next.
//
// Fonts: see QtFonts.h (Liberation Sans, Liberation Mono, the symbol
// encoding drawn with DejaVu Sans; 96 pixels per inch; sizes clamped to
// 1..1000 points for drawing while FontSize() keeps the size as set).
// Rectangles and lines keep inside their pixels: a rectangle's outline of
// pen width w covers the w outermost rows and columns of x1..x2-1,
// y1..y2-1; a line covers the pixels from its start up to, not including,
// its end, w pixels thick to the right of or below the line.
//
// A painter that scales (a zoomed page, a screen of device pixel ratio 2)
// scales everything: glyphs are drawn by the font engine at the scaled size,
// and small bitmaps (the check mark) are drawn with smooth edges at the
// device's resolution instead of as enlarged pixels.
class TQtSurface : public TQtMeasuredSurface
{
public:
    TQtSurface();
    ~TQtSurface() override;
    TQtSurface(const TQtSurface &) = delete;
    TQtSurface &operator=(const TQtSurface &) = delete;

    // Attaches a painter for one paint: the page point (originX, originY) is the
    // painter's (0, 0); clip is in page coordinates. Without an attached painter the
    // surface only measures (drawing does nothing, ClipRect() is empty).
    // The painter's own state is saved here and restored by End.
    void Begin(QPainter *painter, TCoord originX, TCoord originY, const TRect &clip);
    void End();

    void TextOut(TCoord x, TCoord y, std::string_view s) override;
    void Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2) override;
    void SetPixel(TCoord x, TCoord y, TColor color) override;
    void DrawBitmap(TCoord x, TCoord y, const std::uint16_t *rows, int width, int height,
        TColor color) override;
    void DrawFocusRect(const TRect &r) override;
    TRect ClipRect() const override;

protected:
    void DrawLine(TCoord x0, TCoord y0, TCoord x, TCoord y) override;

private:
    // Fills the part of r (page coordinates) inside the clip.
    void Fill(const TRect &r, TColor color);

    QPainter *m_painter = nullptr;
    TCoord m_originX = 0;
    TCoord m_originY = 0;
    TRect m_clip; // page coordinates, within the painter's device
};

} // namespace shp
