#pragma once

#include "QtMeasuredSurface.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace shp {

class TPdfFont;
class TPdfFonts;
class TPdfWriter;

// A page surface that draws vector graphics into the content of a PDF page.
//
// Measuring is the screen's: widths, heights and the ascent come from the
// same Qt font metrics as the viewer's surface (QtFonts.h: the same font
// files, sizes at 96 pixels per inch, each byte's design advance, no
// kerning), so a topic breaks into exactly the same lines as on screen.
// Drawing places each glyph at the position those metrics give, from the
// font file fontconfig finds for the family and style Qt chose, by its
// glyph number, and notes the character it shows, so that the text can be
// selected and searched; the signs of the face "Symbol" carry their Unicode
// characters (Greek letters, ...).
//
// Units are page pixels; the caller sets the transformation that puts them
// on paper (y downwards). Fills in the paper colour (white) are left out:
// the paper has that colour already. Needs a QGuiApplication for the
// metrics.
class TPdfSurface : public TQtMeasuredSurface
{
public:
    TPdfSurface();
    ~TPdfSurface() override;
    TPdfSurface(const TPdfSurface &) = delete;
    TPdfSurface &operator=(const TPdfSurface &) = delete;

    // Writes from now on to content, a page's content stream (in points,
    // from the top left corner, y downwards); fonts get their objects from
    // writer. Detach ends what is open.
    void Attach(TPdfWriter &writer, std::string &content);
    void Detach();
    // Draws the page from now on: a page pixel is scale points, the page's
    // top left corner at (left, top); clip is in page pixels. Without Begin
    // the surface only measures. The graphics state is saved here and
    // restored by End.
    void Begin(const TRect &clip, double scale, double left, double top);
    void End();
    // Shows UTF-8 text of the document's own with its baseline from (x, y),
    // in points, each glyph at its design advance.
    void ShowText(
        TPdfFont *font, double size, TColor color, double x, double y, std::string_view utf8);
    // The content, for operators of the caller's own: text is ended, and
    // the colours set are forgotten.
    std::string &Raw();

    // The fonts drawn with (and the manual's own, TPdfDocument).
    TPdfFonts &Fonts() { return *m_fonts; }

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
    struct TOutline; // a font file's glyphs for the bytes
    TOutline &Outline();
    void Fill(const TRect &r, TColor color);
    void AppendRect(const TRect &r); // "x y w h re", in points
    // Sets the fill (or stroke) colour unless it is set already.
    void FillColor(TColor color);
    // One glyph with its baseline at (x, y) in points, size points tall,
    // advancing the pen by advance points.
    void Glyph(TPdfFont *font, double size, TColor color, double x, double y, unsigned glyph,
        char32_t c, double advance);
    // Ends the array of glyphs, or the text object, if one is open.
    void CloseArray();
    void EndText();

    std::unique_ptr<TPdfFonts> m_fonts;
    TOutline *m_outline = nullptr; // the current font's glyphs, made on first use
    std::map<std::tuple<int, unsigned>, std::unique_ptr<TOutline>> m_outlines;
    std::vector<std::string> m_fontNotes;
    std::array<bool, 3> m_noted {};
    TPdfWriter *m_writer = nullptr;
    std::string *m_out = nullptr; // null: measuring only
    bool m_drawing = false; // between Begin and End
    TRect m_clip;
    double m_scale = 1; // points per page pixel
    double m_left = 0; // points
    double m_top = 0;
    // What the content has set now; an impossible colour, no font: not known.
    static constexpr std::uint64_t kUnknown = ~std::uint64_t(0);
    std::uint64_t m_fillColor = kUnknown;
    std::uint64_t m_strokeColor = kUnknown;
    int m_lineWidth = -1;
    // The text object: open, its font and size, where its line starts, and
    // the pen (points) of its glyphs since the last placing (on line): where
    // its drawing code puts the next glyph, reckoned with the fonts' design
    // advances (a reader takes their widths in the PDF, cut to thousandths,
    // and lags behind by a little). A line goes on from the last with a
    // move relative to it, as most PDF writers do.
    bool m_inText = false;
    bool m_onLine = false;
    bool m_inArray = false;
    bool m_inString = false;
    TPdfFont *m_textFont = nullptr;
    double m_textSize = 0; // points
    double m_lineX = 0; // points
    double m_lineY = 0;
    double m_pen = 0;
};

} // namespace shp
