#pragma once

#include <cstdint>
#include <string_view>

namespace shp {

// Page coordinates: whole pixels, origin at the page's top-left corner, x to
// the right, y downwards. 64 bits, so that no topic is too tall or too wide.
using TCoord = std::int64_t;

// A 24-bit RGB colour, 0xRRGGBB.
using TColor = std::uint32_t;

// A rectangle of the page; Right and Bottom lie outside it.
struct TRect
{
    TCoord Left = 0;
    TCoord Top = 0;
    TCoord Right = 0;
    TCoord Bottom = 0;

    bool Contains(TCoord x, TCoord y) const
    {
        return Left <= x && x < Right && Top <= y && y < Bottom;
    }
    // True when no pixel lies inside.
    bool Empty() const { return Left >= Right || Top >= Bottom; }
    // The part that lies inside both (Empty() when they do not meet).
    TRect Intersected(const TRect &r) const
    {
        return TRect { Left > r.Left ? Left : r.Left, Top > r.Top ? Top : r.Top,
            Right < r.Right ? Right : r.Right, Bottom < r.Bottom ? Bottom : r.Bottom };
    }
    bool operator==(const TRect &) const = default;
};

// The three faces of the markup.
enum class TFontFace {
    SansSerif, // "MS Sans Serif"
    Courier, // "Courier New"
    Symbol, // "Symbol": bytes show the signs of the symbol encoding
};

// Font style flags, combined with |.
enum TFontStyle : unsigned {
    fsNone = 0,
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
};

// Whole pixels of an advance in 1/64 pixels, rounded half up.
inline TCoord AdvanceToPixels(TCoord advance)
{
    return (advance + 32) >> 6;
}

// Everything a surface draws with: font, pen and brush.
struct TDrawState
{
    TFontFace Face = TFontFace::SansSerif;
    int Size = 10;
    unsigned Style = fsNone;
    TColor FontColor = 0;
    TColor PenColor = 0;
    int PenWidth = 1;
    TColor BrushColor = 0;
    bool BrushClear = false;

    bool operator==(const TDrawState &) const = default;
};

// The drawing surface of the page: the only way the engine measures and
// draws. Stateful like a canvas: the current font, pen and brush persist
// until changed, also from one paint to the next. Text is measured with the
// same font that draws it. Drawing outside ClipRect() has no effect.
class TDrawSurface
{
public:
    virtual ~TDrawSurface() = default;

    virtual void SetFontFace(TFontFace face) = 0;
    virtual TFontFace FontFace() const = 0;
    // Points. Any value; the surface decides how it shows sizes it cannot draw.
    virtual void SetFontSize(int points) = 0;
    virtual int FontSize() const = 0;
    virtual void SetFontStyle(unsigned style) = 0; // TFontStyle flags
    virtual unsigned FontStyle() const = 0;
    virtual void SetFontColor(TColor color) = 0;
    virtual TColor FontColor() const = 0;

    // Advance width of s in the current font, pixels; 0 for an empty s.
    virtual TCoord TextWidth(std::string_view s) = 0;
    // Advance of s in the current font in 1/64 pixels, additive over
    // concatenation: TextAdvance(a + b) == TextAdvance(a) + TextAdvance(b),
    // and TextWidth(s) == AdvanceToPixels(TextAdvance(s)). The engine keeps a
    // running sum with it instead of measuring growing text again. The
    // default suits surfaces whose widths are whole pixels per character.
    virtual TCoord TextAdvance(std::string_view s) { return TextWidth(s) * 64; }
    // Height of a line of s in the current font (ascent + descent), pixels;
    // 0 for an empty s.
    virtual TCoord TextHeight(std::string_view s) = 0;
    // Draws s with the top-left corner of its first cell at (x, y), the
    // cells behind the glyphs filled with the brush colour (the page colour
    // while a page is painted); with a clear brush the cells are left as they
    // are (marked words: their highlight is drawn first).
    virtual void TextOut(TCoord x, TCoord y, std::string_view s) = 0;

    virtual void SetPen(TColor color, int width) = 0; // width 1 or 2
    virtual void SetBrush(TColor color, bool clear) = 0; // clear: outlines only
    // Outline in the pen, inside filled with the brush unless clear; x2, y2 exclusive.
    virtual void Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2) = 0;
    virtual void MoveTo(TCoord x, TCoord y) = 0;
    // A line in the pen from the current point, the end point not drawn.
    virtual void LineTo(TCoord x, TCoord y) = 0;
    virtual void SetPixel(TCoord x, TCoord y, TColor color) = 0;
    // Sets the pixels of a small bitmap to colour: where bit px (1 << px) of
    // rows[py] is set, for px < width (at most 16) and py < height, the page
    // pixel (x + px, y + py); the other pixels stay. rows must be static
    // data: a display list keeps the pointer. The default calls SetPixel.
    virtual void DrawBitmap(
        TCoord x, TCoord y, const std::uint16_t *rows, int width, int height, TColor color)
    {
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width && px < 16; ++px)
                if (rows[py] & (1u << px))
                    SetPixel(x + px, y + py, color);
    }
    // A dotted frame drawn by inversion: drawing it twice restores the page.
    virtual void DrawFocusRect(const TRect &r) = 0;

    // The part of the page this paint renews.
    virtual TRect ClipRect() const = 0;
};

} // namespace shp
