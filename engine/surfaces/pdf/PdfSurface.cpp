#include "PdfSurface.h"
#include "PenFills.h"

#include "QtFonts.h"

#include <QString>
#include <algorithm>
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace shp {

namespace {

constexpr TColor kPaperColor = 0xFFFFFF;

void SetSource(cairo_t *cr, TColor color)
{
    cairo_set_source_rgb(
        cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
}

// One FreeType library for the process: cairo may keep font faces made from
// it in its caches after every surface is gone.
FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            return static_cast<FT_Library>(nullptr);
        return made;
    }();
    return library;
}

const cairo_user_data_key_t kFaceKey {};

void DoneFace(void *face)
{
    FT_Done_Face(static_cast<FT_Face>(face));
}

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

void AppendUtf8(std::vector<char> &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

// The font file behind one face and style, opened for cairo, with the glyph
// of every byte.
struct TPdfSurface::TOutline
{
    cairo_font_face_t *Face = nullptr; // null: nothing can be drawn
    std::array<unsigned long, 256> Glyph {}; // 0: the byte draws nothing
    std::array<char32_t, 256> Character {};
    std::string Family; // the family of the file found

    ~TOutline()
    {
        if (Face)
            cairo_font_face_destroy(Face);
    }
};

struct TPdfSurface::TPending
{
    std::vector<char> Utf8;
    std::vector<cairo_glyph_t> Glyphs;
    std::vector<cairo_text_cluster_t> Clusters;
    cairo_font_face_t *Face = nullptr;
    double Size = 0;
    TColor Color = 0;
};

TPdfSurface::TPdfSurface()
    : m_pending(std::make_unique<TPending>())
{
}

TPdfSurface::~TPdfSurface()
{
    End();
}

void TPdfSurface::ForgetShown()
{
    m_shownFace = nullptr;
    m_shownSize = 0;
    m_shownColor = ~std::uint64_t(0);
}

void TPdfSurface::Source(TColor color)
{
    if (m_shownColor == color)
        return;
    SetSource(m_cr, color);
    m_shownColor = color;
}

void TPdfSurface::ShowPending()
{
    TPending &p = *m_pending;
    if (p.Glyphs.empty())
        return;
    if (m_cr) {
        if (m_shownFace != p.Face) {
            cairo_set_font_face(m_cr, p.Face);
            m_shownFace = p.Face;
            m_shownSize = 0; // a new face keeps the size, but cairo is asked again
        }
        if (m_shownSize != p.Size) {
            cairo_set_font_size(m_cr, p.Size);
            m_shownSize = p.Size;
        }
        Source(p.Color);
        cairo_show_text_glyphs(m_cr, p.Utf8.data(), static_cast<int>(p.Utf8.size()),
            p.Glyphs.data(), static_cast<int>(p.Glyphs.size()), p.Clusters.data(),
            static_cast<int>(p.Clusters.size()), cairo_text_cluster_flags_t {});
    }
    p.Utf8.clear();
    p.Glyphs.clear();
    p.Clusters.clear();
}

void TPdfSurface::Begin(cairo_t *cr, const TRect &clip)
{
    End();
    if (!cr)
        return;
    m_cr = cr;
    m_clip = clip.Empty() ? TRect {} : clip;
    cairo_save(m_cr);
    ForgetShown();
    cairo_rectangle(m_cr, static_cast<double>(m_clip.Left), static_cast<double>(m_clip.Top),
        static_cast<double>(m_clip.Right - m_clip.Left),
        static_cast<double>(m_clip.Bottom - m_clip.Top));
    cairo_clip(m_cr);
}

void TPdfSurface::End()
{
    ShowPending();
    ForgetShown();
    if (m_cr)
        cairo_restore(m_cr);
    m_cr = nullptr;
    m_clip = TRect {};
}

TRect TPdfSurface::ClipRect() const
{
    return m_cr ? m_clip : TRect {};
}

// --- fonts -------------------------------------------------------------------

void TPdfSurface::StateChanged(const TDrawState &before)
{
    TQtMeasuredSurface::StateChanged(before);
    constexpr unsigned kShape = fsBold | fsItalic;
    if (State().Face != before.Face || (State().Style & kShape) != (before.Style & kShape))
        m_outline = nullptr;
}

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
    const QRawFont &raw = Font().Raw;
    // The file of the family and style that Qt measures with.
    FcPattern *pattern = FcPatternCreate();
    const QByteArray family = raw.familyName().toUtf8();
    const QByteArray style = raw.styleName().toUtf8();
    if (raw.isValid()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.data()));
        if (!style.isEmpty())
            FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8 *>(style.data()));
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcChar8 *file = nullptr;
    FcChar8 *matchedFamily = nullptr;
    int index = 0;
    FT_Face face = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && Library()) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
            made->Family = reinterpret_cast<const char *>(matchedFamily);
        if (FT_New_Face(Library(), reinterpret_cast<const char *>(file), index, &face) != 0)
            face = nullptr;
    }
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);

    if (face) {
        made->Face = cairo_ft_font_face_create_for_ft_face(face, 0);
        if (cairo_font_face_set_user_data(made->Face, &kFaceKey, face, DoneFace)
            != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(made->Face);
            made->Face = nullptr;
            FT_Done_Face(face);
        } else {
            for (int b = 0; b < 256; ++b) {
                const char32_t c = CharacterOf(State().Face, static_cast<unsigned char>(b));
                made->Character[b] = c;
                made->Glyph[b] = c > U' ' ? FT_Get_Char_Index(face, c) : 0;
            }
        }
    }
    const int faceIndex = static_cast<int>(State().Face);
    if (!m_noted[faceIndex] && made->Family != OwnFamilyOf(State().Face)) {
        m_noted[faceIndex] = true;
        m_fontNotes.push_back(std::string(OwnFamilyOf(State().Face)) + " fehlt; gezeichnet mit "
            + (made->Family.empty() ? std::string("keiner Schrift") : made->Family));
    }
    m_outline = made.get();
    m_outlines.emplace(key, std::move(made));
    return *m_outline;
}

void TPdfSurface::TextOut(TCoord x, TCoord y, std::string_view s)
{
    if (!m_cr || s.empty() || m_clip.Empty())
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
    if (outline.Face) {
        // One glyph per shown byte at its place, with its character; runs
        // in the same font, size and colour are shown together.
        TPending &p = *m_pending;
        const double size = PixelSizeOf(State().Size);
        if (!p.Glyphs.empty()
            && (p.Face != outline.Face || p.Size != size || p.Color != State().FontColor))
            ShowPending();
        p.Face = outline.Face;
        p.Size = size;
        p.Color = State().FontColor;
        const double baseline = static_cast<double>(y + font.Ascent);
        TCoord advance = 0;
        for (const char c : s) {
            const auto b = static_cast<unsigned char>(c);
            const TCoord left = advance;
            advance += font.Advance[b];
            if (!font.Drawn[b] || outline.Glyph[b] == 0)
                continue;
            const TCoord px = x + (left >> 6);
            if (px + margin <= m_clip.Left || px - margin >= m_clip.Right)
                continue;
            const std::size_t before = p.Utf8.size();
            AppendUtf8(p.Utf8, outline.Character[b]);
            p.Glyphs.push_back(cairo_glyph_t { outline.Glyph[b],
                static_cast<double>(x) + static_cast<double>(left) / 64.0, baseline });
            p.Clusters.push_back(
                cairo_text_cluster_t { static_cast<int>(p.Utf8.size() - before), 1 });
        }
    }
    if (State().Style & fsUnderline) {
        const TCoord top = y + font.Ascent + font.UnderlineOffset;
        Fill(TRect { x, top, x + width, top + font.UnderlineThickness }, State().FontColor);
    }
}

// --- pen, brush and shapes -------------------------------------------------------

void TPdfSurface::Fill(const TRect &r, TColor color)
{
    if (!m_cr || color == kPaperColor)
        return;
    const TRect part = r.Intersected(m_clip);
    if (part.Empty())
        return;
    ShowPending(); // what was drawn before lies below
    Source(color);
    cairo_rectangle(m_cr, static_cast<double>(part.Left), static_cast<double>(part.Top),
        static_cast<double>(part.Right - part.Left), static_cast<double>(part.Bottom - part.Top));
    cairo_fill(m_cr);
}

void TPdfSurface::Rectangle(TCoord x1, TCoord y1, TCoord x2, TCoord y2)
{
    if (!m_cr)
        return;
    FillRectangle(State(), x1, y1, x2, y2, [this](const TRect &r, TColor c) { Fill(r, c); });
}

void TPdfSurface::DrawLine(TCoord x0, TCoord y0, TCoord x, TCoord y)
{
    if (!m_cr || (x0 == x && y0 == y))
        return;
    if (FillAxisLine(State(), x0, y0, x, y, [this](const TRect &r, TColor c) { Fill(r, c); }))
        return;
    if (State().PenColor == kPaperColor)
        return;
    ShowPending();
    Source(State().PenColor);
    cairo_set_line_width(m_cr, static_cast<double>(State().PenWidth));
    cairo_move_to(m_cr, static_cast<double>(x0) + 0.5, static_cast<double>(y0) + 0.5);
    cairo_line_to(m_cr, static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5);
    cairo_stroke(m_cr);
}

void TPdfSurface::SetPixel(TCoord x, TCoord y, TColor color)
{
    Fill(TRect { x, y, x + 1, y + 1 }, color);
}

void TPdfSurface::DrawBitmap(
    TCoord x, TCoord y, const std::uint16_t *rows, int width, int height, TColor color)
{
    if (!m_cr || color == kPaperColor)
        return;
    ShowPending(); // before the path is begun
    // One path of the set pixels' runs, filled once.
    bool any = false;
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
            cairo_rectangle(m_cr, static_cast<double>(run.Left), static_cast<double>(run.Top),
                static_cast<double>(run.Right - run.Left), 1.0);
            any = true;
        }
    }
    if (any) {
        Source(color);
        cairo_fill(m_cr);
    }
}

} // namespace shp
