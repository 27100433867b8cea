/*
 * Turns drawing calls in page pixels into PDF content operators, with the fonts and metrics of Qt
 * deciding where each glyph goes. Attach names the stream to write to, Begin sets the clip and the
 * mapping from pixels to points, and End undoes them. Text stays in an open text object for as
 * long as possible, so whatever draws something else calls EndText first. The colours, line width,
 * font and pen position last written are remembered to leave out repeated operators, and must be
 * forgotten whenever the stream's state may have changed behind them.
 */
#include "PdfSurface.h"
#include "PdfFont.h"
#include "PdfWriter.h"
#include "PenFills.h"

#include "QtFonts.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace shp {

namespace {

// Fill, DrawLine and DrawBitmap leave out this colour, as it shows nothing on blank paper. Such a
// call therefore does not cover what was drawn before it.
constexpr TColor kPaperColor = 0xFFFFFF;

const char *OwnFamilyOf(TFontFace face)
{
    switch (face) {
    case TFontFace::Courier:
        return "Liberation Mono";
    case TFontFace::Symbol:
        return "DejaVu Sans";
    case TFontFace::SansSerif:
        break;
    }
    return "Liberation Sans";
}

// "r g b" of a colour (0xRRGGBB), each part from 0 to 1.
void AppendColor(std::string &out, TColor color)
{
    // All 256 values are formatted once, since colours are written often: 0x80 is 128 / 255, about
    // 0.502.
    static const std::array<std::string, 256> kParts = [] {
        std::array<std::string, 256> parts;
        for (int i = 0; i < 256; ++i)
            pdfsyntax::Fixed(parts[static_cast<std::size_t>(i)], i / 255.0, 4);
        return parts;
    }();
    out += kParts[(color >> 16) & 0xFF];
    out += ' ';
    out += kParts[(color >> 8) & 0xFF];
    out += ' ';
    out += kParts[color & 0xFF];
}

} // namespace

// The font file behind one face and style, with the glyph, the character
// and the width of every byte.
struct TPdfSurface::TOutline
{
    TPdfFont *Font = nullptr; // null: nothing can be drawn
    std::array<unsigned, 256> Glyph {}; // 0: the byte draws nothing
    std::array<char32_t, 256> Character {};
    std::array<double, 256> Width {}; // 1/1000 of the font size
};

TPdfSurface::TPdfSurface()
    : m_fonts(std::make_unique<TPdfFonts>())
{
}

TPdfSurface::~TPdfSurface()
{
    End();
}

// Keeps pointers to both arguments, so they must outlive the drawing up to Detach. A new stream
// shares no state with the last one, so nothing is taken as known.
void TPdfSurface::Attach(TPdfWriter &writer, std::string &content)
{
    Detach();
    m_writer = &writer;
    m_out = &content;
    m_fillColor = m_strokeColor = kUnknown;
    m_lineWidth = -1;
}

void TPdfSurface::Detach()
{
    End();
    // End returns early outside Begin and End, but ShowText may have left a text object open
    // there.
    if (m_out)
        EndText();
    m_out = nullptr;
    m_writer = nullptr;
}

// For operators written by the caller. They may change colours and widths, so the remembered ones
// are dropped. A stream must be attached.
std::string &TPdfSurface::Raw()
{
    EndText();
    m_fillColor = m_strokeColor = kUnknown;
    m_lineWidth = -1;
    return *m_out;
}

void TPdfSurface::Begin(const TRect &clip, double scale, double left, double top)
{
    End();
    if (!m_out)
        return;
    EndText();
    m_drawing = true;
    // An empty clip becomes a rectangle without area, which lets nothing through. Scale and
    // offsets are set before AppendRect, which maps the clip with them.
    m_clip = clip.Empty() ? TRect {} : clip;
    m_scale = scale;
    m_left = left;
    m_top = top;
    std::string &out = *m_out;
    // q keeps the current colours, so those remembered stay valid here; Q in End brings back older
    // ones.
    out += "q\n";
    AppendRect(m_clip);
    out += " W n\n";
}

void TPdfSurface::End()
{
    if (!m_drawing)
        return;
    EndText();
    *m_out += "Q\n";
    m_fillColor = m_strokeColor = kUnknown; // as they were before Begin: not known
    m_lineWidth = -1;
    m_drawing = false;
    m_clip = TRect {};
}

TRect TPdfSurface::ClipRect() const
{
    return m_drawing ? m_clip : TRect {};
}

void TPdfSurface::FillColor(TColor color)
{
    if (m_fillColor == color)
        return;
    AppendColor(*m_out, color);
    *m_out += " rg\n";
    m_fillColor = color;
}

void TPdfSurface::CloseArray()
{
    // The string lies inside the array, so it is closed first.
    if (m_inString)
        *m_out += ')';
    if (m_inArray)
        *m_out += "]TJ\n";
    m_inArray = m_inString = false;
}

void TPdfSurface::EndText()
{
    if (!m_inText)
        return;
    CloseArray();
    *m_out += "ET\n";
    // Each text object starts with a fresh matrix, so the next glyph must be placed by Tm again.
    m_inText = m_onLine = false;
    m_textFont = nullptr;
    m_textSize = 0;
}

// --- fonts -------------------------------------------------------------------

void TPdfSurface::StateChanged(const TDrawState &before)
{
    TQtMeasuredSurface::StateChanged(before);
    // Of the style only bold and italic choose a font file; underline, size and colours keep the
    // outline.
    constexpr unsigned kShape = fsBold | fsItalic;
    if (State().Face != before.Face || (State().Style & kShape) != (before.Style & kShape))
        m_outline = nullptr;
}

// Found outlines stay in m_outlines by face and shape, and m_outline points to the current one
// until StateChanged clears it.
TPdfSurface::TOutline &TPdfSurface::Outline()
{
    if (m_outline)
        return *m_outline;
    const unsigned shape = State().Style & (fsBold | fsItalic);
    auto key = std::make_tuple(static_cast<int>(State().Face), shape);
    auto it = m_outlines.find(key);
    if (it != m_outlines.end())
        return *(m_outline = it->second.get());

    auto made = std::make_unique<TOutline>();
    // The file of the family and style that Qt measures with.
    const QRawFont &raw = Font().Raw;
    const auto [font, family] = raw.isValid()
        ? m_fonts->Match(raw.familyName().toStdString(), raw.styleName().toStdString())
        : m_fonts->Match("", "");
    made->Font = font;
    if (font) {
        for (int b = 0; b < 256; ++b) {
            const char32_t c = CharacterOf(State().Face, static_cast<unsigned char>(b));
            made->Character[b] = c;
            // Spaces and control characters draw nothing; TextOut still moves on by Qt's advance
            // for them.
            made->Glyph[b] = c > U' ' ? font->GlyphOf(c) : 0;
            made->Width[b] = made->Glyph[b] ? font->AdvanceOf(made->Glyph[b]) : 0;
        }
    }
    const int faceIndex = static_cast<int>(State().Face);
    // Noted once per face, whatever the style, when the family found is not the expected one.
    if (!m_noted[faceIndex] && family != OwnFamilyOf(State().Face)) {
        m_noted[faceIndex] = true;
        m_fontNotes.push_back(std::string(OwnFamilyOf(State().Face)) + " fehlt; gezeichnet mit "
            + (family.empty() ? std::string("keiner Schrift") : family));
    }
    m_outline = made.get();
    m_outlines.emplace(key, std::move(made));
    return *m_outline;
}

void TPdfSurface::TextOut(TCoord x, TCoord y, std::string_view s)
{
    if (!m_drawing || s.empty() || m_clip.Empty())
        return;
    const TQtFont &font = Font();
    const TCoord height = font.Ascent + font.Descent;
    const TCoord width = TextWidth(s);
    const TCoord margin = height + 2; // glyphs may reach past their cells
    if (x - margin >= m_clip.Right || x + width + margin <= m_clip.Left
        || y - margin >= m_clip.Bottom || y + height + margin <= m_clip.Top)
        return;
    if (!State().BrushClear)
        Fill(TRect { x, y, x + width, y + height }, State().BrushColor);

    TOutline &outline = Outline();
    if (outline.Font) {
        // One glyph per shown byte at its place.
        const double size = m_scale * PixelSizeOf(State().Size);
        const double baseline = m_top + m_scale * static_cast<double>(y + font.Ascent);
        // In 1/64 pixel: 100 is pixel 1 for the clip test and 1.5625 for the place. It grows
        // before the tests below, so bytes that are skipped still take up their room.
        TCoord advance = 0;
        for (const char c : s) {
            const auto b = static_cast<unsigned char>(c);
            const TCoord left = advance;
            advance += font.Advance[b];
            const unsigned glyph = outline.Glyph[b];
            if (!font.Drawn[b] || glyph == 0)
                continue;
            const TCoord px = x + (left >> 6);
            if (px + margin <= m_clip.Left || px - margin >= m_clip.Right)
                continue;
            const double gx
                = m_left + m_scale * (static_cast<double>(x) + static_cast<double>(left) / 64.0);
            Glyph(outline.Font, size, State().FontColor, gx, baseline, glyph, outline.Character[b],
                outline.Width[b] * size / 1000.0);
        }
    }
    if (State().Style & fsUnderline) {
        const TCoord top = y + font.Ascent + font.UnderlineOffset;
        Fill(TRect { x, top, x + width, top + font.UnderlineThickness }, State().FontColor);
    }
}

// m_pen follows where a PDF viewer stands after the glyphs written so far. As long as x is close
// to it, the glyph joins the open string; otherwise a correction, a move from the line's start or
// a new matrix comes first. The font is set at size 1 and the matrix carries the real size, so
// text units are multiples of size.
void TPdfSurface::Glyph(TPdfFont *font, double size, TColor color, double x, double y,
    unsigned glyph, char32_t c, double advance)
{
    std::string &out = *m_out;
    if (!m_inText) {
        FillColor(color);
        out += "BT\n";
        m_inText = true;
    } else if (m_fillColor != color) {
        // Another colour: another text object, placed afresh.
        EndText();
        FillColor(color);
        out += "BT\n";
        m_inText = true;
    }
    if (m_textFont != font) {
        // Another font goes on from where the last glyph ended.
        CloseArray();
        out += '/';
        out += font->Resource(*m_writer);
        out += " 1 Tf\n";
        m_textFont = font;
    }
    if (!m_onLine || size != m_textSize) {
        CloseArray();
        // The vertical scale is negative because y grows downwards here, while glyph outlines have
        // it growing upwards.
        pdfsyntax::Real(out, size);
        out += " 0 0 ";
        pdfsyntax::Real(out, -size);
        out += ' ';
        pdfsyntax::Real(out, x);
        out += ' ';
        pdfsyntax::Real(out, y);
        out += " Tm\n[(";
        m_textSize = size;
        m_lineX = m_pen = x;
        m_lineY = y;
        m_onLine = m_inArray = m_inString = true;
    } else if (y != m_lineY || std::fabs(x - m_pen) > 10 * size) {
        // Another line, or far along this one: moved from the line's start.
        CloseArray();
        // Td counts in units of the text matrix, hence the division and the sign: at size 10, from
        // (50, 100) to (80, 112) is 3 and -1.2.
        pdfsyntax::Real(out, (x - m_lineX) / size);
        out += ' ';
        pdfsyntax::Real(out, -(y - m_lineY) / size);
        out += " Td\n[(";
        m_lineX = m_pen = x;
        m_lineY = y;
        m_inArray = m_inString = true;
    } else {
        if (!m_inArray) {
            out += '[';
            m_inArray = true;
        }
        // Moved by whole thousandths of the size, and only by 3 or more:
        // smaller steps are not seen.
        const double away = (m_pen - x) * 1000.0 / size;
        // Rounded to the nearest; a positive number moves left. At size 10, a pen at 56.04 and x
        // at 56.00 give 4, and the pen goes to 56.00. Steps too small to write leave m_pen as it
        // is, so they add up and are corrected once they reach 3.
        const long shift = static_cast<long>(away < 0 ? away - 0.5 : away + 0.5);
        if (shift >= 3 || shift <= -3) {
            if (m_inString)
                out += ')';
            pdfsyntax::Int(out, shift);
            out += '(';
            m_inString = true;
            m_pen -= static_cast<double>(shift) * size / 1000.0;
        } else if (!m_inString) {
            out += '(';
            m_inString = true;
        }
    }
    // Identity-H reads two bytes per glyph, the high one first. A byte may happen to be a
    // delimiter: glyph 0x0128 ends in 0x28, an opening parenthesis, and needs a backslash.
    for (const char half : { static_cast<char>(glyph >> 8), static_cast<char>(glyph) }) {
        if (half == '(' || half == ')' || half == '\\')
            out += '\\';
        // A bare carriage return in a PDF string is read as a line feed, which would be another
        // glyph.
        if (half == '\r')
            out += "\\r";
        else
            out += half;
    }
    font->Use(glyph, c);
    m_pen += advance;
}

// Works outside Begin and End too: x and y are used as they are, without scale, offset or clip. A
// character the font lacks is drawn as glyph 0, which TextOut leaves out.
void TPdfSurface::ShowText(
    TPdfFont *font, double size, TColor color, double x, double y, std::string_view utf8)
{
    if (!m_out || !font)
        return;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = pdfsyntax::NextCharacter(utf8, at);
        const unsigned glyph = font->GlyphOf(c);
        const double advance = font->AdvanceOf(glyph) * size / 1000.0;
        font->WidthOf(glyph);
        Glyph(font, size, color, x, y, glyph, c, advance);
        x += advance;
    }
}

// --- pen, brush and shapes -------------------------------------------------------

void TPdfSurface::AppendRect(const TRect &r)
{
    // Adds the path only; the caller follows with the operator that clips or fills.
    std::string &out = *m_out;
    pdfsyntax::Real(out, m_left + m_scale * r.Left);
    out += ' ';
    pdfsyntax::Real(out, m_top + m_scale * r.Top);
    out += ' ';
    pdfsyntax::Real(out, m_scale * (r.Right - r.Left));
    out += ' ';
    pdfsyntax::Real(out, m_scale * (r.Bottom - r.Top));
    out += " re";
}

void TPdfSurface::Fill(const TRect &r, TColor color)
{
    if (!m_drawing || color == kPaperColor)
        return;
    const TRect part = r.Intersected(m_clip);
    if (part.Empty())
        return;
    EndText(); // what was drawn before lies below
    FillColor(color);
    AppendRect(part);
    *m_out += " f\n";
}

void TPdfSurface::Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2)
{
    if (!m_drawing)
        return;
    FillRectangle(State(), x1, y1, x2, y2, [this](const TRect &r, TColor c) { Fill(r, c); });
}

void TPdfSurface::DrawLine(TCoord x0, TCoord y0, TCoord x, TCoord y)
{
    if (!m_drawing || (x0 == x && y0 == y))
        return;
    // Lines that FillAxisLine takes on are drawn as filled rectangles; the rest are stroked below.
    if (FillAxisLine(State(), x0, y0, x, y, [this](const TRect &r, TColor c) { Fill(r, c); }))
        return;
    if (State().PenColor == kPaperColor)
        return;
    EndText();
    std::string &out = *m_out;
    if (m_strokeColor != State().PenColor) {
        AppendColor(out, State().PenColor);
        out += " RG\n";
        m_strokeColor = State().PenColor;
    }
    // Remembered in pixels, without the scale. That holds because End forgets it before another
    // Begin can set another scale.
    if (m_lineWidth != State().PenWidth) {
        pdfsyntax::Real(out, m_scale * State().PenWidth);
        out += " w\n";
        m_lineWidth = State().PenWidth;
    }
    // Half a pixel leads to the pixel's centre: pixel 3 is drawn through 3.5.
    pdfsyntax::Real(out, m_left + m_scale * (x0 + 0.5));
    out += ' ';
    pdfsyntax::Real(out, m_top + m_scale * (y0 + 0.5));
    out += " m ";
    pdfsyntax::Real(out, m_left + m_scale * (x + 0.5));
    out += ' ';
    pdfsyntax::Real(out, m_top + m_scale * (y + 0.5));
    out += " l S\n";
}

void TPdfSurface::SetPixel(TCoord x, TCoord y, TColor color)
{
    Fill(TRect { x, y, x + 1, y + 1 }, color);
}

void TPdfSurface::DrawBitmap(
    TCoord x, TCoord y, const std::uint16_t *rows, int width, int height, TColor color)
{
    if (!m_drawing || color == kPaperColor)
        return;
    // One path of the set pixels' runs, filled once.
    bool any = false;
    // The lowest bit is the leftmost pixel, and a row has at most 16. At width 8, 0x67 has bits 0
    // to 2 and 5 to 6 set, so it gives two rectangles, 3 and 2 pixels wide.
    for (int py = 0; py < height; ++py) {
        int px = 0;
        while (px < width && px < 16) {
            if (!(rows[py] & (1u << px))) {
                ++px;
                continue;
            }
            const int start = px;
            while (px < width && px < 16 && (rows[py] & (1u << px)))
                ++px;
            const TRect run = TRect { x + start, y + py, x + px, y + py + 1 }.Intersected(m_clip);
            if (run.Empty())
                continue;
            // The colour must be set before the first rectangle, as no colour operator may stand
            // inside a path. Waiting for a visible run leaves open text alone when nothing is
            // drawn.
            if (!any) {
                EndText();
                FillColor(color);
            }
            AppendRect(run);
            *m_out += '\n';
            any = true;
        }
    }
    if (any)
        *m_out += "f\n";
}

} // namespace shp
