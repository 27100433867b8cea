#pragma once

#include "DrawSurface.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;
namespace shp {

class TQtFontCache;
struct TQtFont;

// A page surface that draws vector graphics through cairo, for PDF pages.
//
// Measuring is the screen's: widths, heights and the ascent come from the
// same Qt font metrics as the viewer's surface (QtFonts.h: the same font
// files, sizes at 96 pixels per inch, each byte's design advance, no
// kerning), so a topic breaks into exactly the same lines as on screen.
// Drawing places each glyph at the position those metrics give, from the
// font file fontconfig finds for the family and style Qt chose, as text with
// its characters, so that it can be selected and searched; the signs of the
// face "Symbol" carry their Unicode characters (Greek letters, ...).
//
// Units are page pixels; the caller sets the cairo transformation that puts
// them on paper. Fills in the paper colour (white) are left out: the paper
// has that colour already. Needs a QGuiApplication for the metrics.
class TPdfSurface : public TDrawSurface
{
public:
    TPdfSurface();
    ~TPdfSurface() override;
    TPdfSurface(const TPdfSurface &) = delete;
    TPdfSurface &operator=(const TPdfSurface &) = delete;

    // Attaches a cairo context for drawing; clip is in page pixels (the
    // context's user space). Without one the surface only measures. The
    // context's state is saved here and restored by End.
    void Begin(cairo_t *cr, const TRect &clip);
    void End();

    // Notes on faces drawn with another font than their own (Liberation
    // Sans, Liberation Mono, DejaVu Sans), one per face, in English.
    const std::vector<std::string> &FontNotes() const { return m_fontNotes; }

    void SetFontFace(TFontFace face) override;
    TFontFace FontFace() const override { return m_state.Face; }
    void SetFontSize(int points) override;
    int FontSize() const override { return m_state.Size; }
    void SetFontStyle(unsigned style) override;
    unsigned FontStyle() const override { return m_state.Style; }
    void SetFontColor(TColor color) override { m_state.FontColor = color; }
    TColor FontColor() const override { return m_state.FontColor; }
    TCoord TextWidth(std::string_view s) override;
    TCoord TextAdvance(std::string_view s) override;
    TCoord TextHeight(std::string_view s) override;
    void TextOut(TCoord x, TCoord y, std::string_view s) override;
    void SetPen(TColor color, int width) override;
    void SetBrush(TColor color, bool clear) override;
    void Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2) override;
    void MoveTo(TCoord x, TCoord y) override;
    void LineTo(TCoord x, TCoord y) override;
    void SetPixel(TCoord x, TCoord y, TColor color) override;
    void DrawBitmap(TCoord x, TCoord y, const std::uint16_t *rows, int width, int height,
        TColor color) override;
    // Paper has no focus: nothing is drawn.
    void DrawFocusRect(const TRect &) override { }
    TRect ClipRect() const override;

private:
    struct TOutline; // a font file opened for drawing
    const TQtFont &Font();
    TOutline &Outline();
    void Fill(const TRect &r, TColor color);

    std::unique_ptr<TQtFontCache> m_fonts;
    const TQtFont *m_font = nullptr; // the current font's metrics, made on first use
    TOutline *m_outline = nullptr; // the current font's glyphs, made on first use
    std::map<std::tuple<int, unsigned>, std::unique_ptr<TOutline>> m_outlines;
    std::vector<std::string> m_fontNotes;
    std::array<bool, 3> m_noted {};
    cairo_t *m_cr = nullptr;
    TRect m_clip;
    TDrawState m_state { .BrushColor = 0xFFFFFF };
    TCoord m_penX = 0;
    TCoord m_penY = 0;
    std::vector<char> m_utf8; // buffers of TextOut
    std::vector<std::uint64_t> m_glyphs;
};

} // namespace shp
