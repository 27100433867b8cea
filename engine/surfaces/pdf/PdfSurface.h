#pragma once

#include "QtMeasuredSurface.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;
namespace shp {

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
class TPdfSurface : public TQtMeasuredSurface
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

    void TextOut(TCoord x, TCoord y, std::string_view s) override;
    void Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2) override;
    void SetPixel(TCoord x, TCoord y, TColor color) override;
    void DrawBitmap(TCoord x, TCoord y, const std::uint16_t *rows, int width, int height,
        TColor color) override;
    // Paper has no focus: nothing is drawn.
    void DrawFocusRect(const TRect &) override { }
    TRect ClipRect() const override;

protected:
    // Besides the metrics (the base's), the glyphs are looked up again when
    // the face, bold or italic change: neither size nor underline changes
    // the font file.
    void StateChanged(const TDrawState &before) override;
    void DrawLine(TCoord x0, TCoord y0, TCoord x, TCoord y) override;

private:
    struct TOutline; // a font file opened for drawing
    TOutline &Outline();
    void Fill(const TRect &r, TColor color);
    // Sets the cairo source colour unless it is set already.
    void Source(TColor color);
    // Shows the glyphs gathered from TextOut calls in one call of cairo.
    void ShowPending();
    // Forgets what is set in the cairo context (after a save or restore).
    void ForgetShown();

    TOutline *m_outline = nullptr; // the current font's glyphs, made on first use
    std::map<std::tuple<int, unsigned>, std::unique_ptr<TOutline>> m_outlines;
    std::vector<std::string> m_fontNotes;
    std::array<bool, 3> m_noted {};
    cairo_t *m_cr = nullptr;
    TRect m_clip;
    // Glyphs of consecutive TextOut calls in one font, size and colour,
    // shown together (fewer drawing calls for cairo to record and replay).
    struct TPending;
    std::unique_ptr<TPending> m_pending;
    // What the context has set now; null face, size 0 and an impossible
    // colour: not known.
    cairo_font_face_t *m_shownFace = nullptr;
    double m_shownSize = 0;
    std::uint64_t m_shownColor = ~std::uint64_t(0);
};

} // namespace shp
