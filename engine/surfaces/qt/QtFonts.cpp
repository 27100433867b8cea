/*
 * Turns a face, a point size and a style into glyph numbers and metrics for each of the 256 byte
 * values. Get looks in the cache and calls MakeFont on a miss; MakeFont lets Qt choose a font from
 * the families of FamiliesOf and looks up the glyph of each byte's character, which CharacterOf
 * gives. Advances are kept in 64ths of a pixel, ascent, descent and underline in whole pixels.
 */
#include "QtFonts.h"

#include "Cp1252.h"
#include "SymbolEncoding.h"

#include <QFont>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace shp {

int PixelSizeOf(int points)
{
    // The lower bound keeps the size at 1 pixel or more, even for 0 or negative points; 10 points
    // give 13 pixels, 12 give 16.
    const int clamped = std::clamp(points, 1, 1000);
    return static_cast<int>(std::lround(clamped * 96.0 / 72.0));
}

namespace {

QStringList FamiliesOf(TFontFace face)
{
    switch (face) {
    case TFontFace::Courier:
        return { "Liberation Mono", "Cousine", "DejaVu Sans Mono", "Monospace" };
    case TFontFace::Symbol:
        return { "DejaVu Sans", "Sans Serif" };
    case TFontFace::SansSerif:
        break;
    }
    return { "Liberation Sans", "Arimo", "DejaVu Sans", "Sans Serif" };
}

} // namespace

// Returns 0 for control characters, which MakeFont then leaves without glyph or advance. Symbol
// comes first, as the soft hyphen rule below is not for its bytes.
char32_t CharacterOf(TFontFace face, unsigned char byte)
{
    if (face == TFontFace::Symbol)
        return SymbolToUnicode(byte);
    if (byte == 0xAD)
        return U'-'; // the soft hyphen shows as a hyphen
    const char32_t c = Cp1252::ToUnicode(byte);
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return 0;
    return c;
}

namespace {

std::unique_ptr<TQtFont> MakeFont(TFontFace face, int pixels, unsigned style)
{
    QFont font;
    font.setFamilies(FamiliesOf(face));
    font.setStyleHint(face == TFontFace::Courier ? QFont::Monospace : QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold((style & fsBold) != 0);
    font.setItalic((style & fsItalic) != 0);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferVerticalHinting);

    auto made = std::make_unique<TQtFont>();
    made->Raw = QRawFont::fromFont(font);
    if (!made->Raw.isValid())
        made->Raw = QRawFont::fromFont(QFont());
    if (!made->Raw.isValid())
        return made; // no font at all: everything is empty and takes no room
    QRawFont &raw = made->Raw;
    // Set again because the fallback font above comes in its own default size.
    raw.setPixelSize(pixels);
    for (int b = 0; b < 256; ++b) {
        const char32_t c = CharacterOf(face, static_cast<unsigned char>(b));
        if (c == 0 || c > 0xFFFF)
            continue;
        const QChar ch(static_cast<char16_t>(c));
        quint32 glyph = 0;
        int count = 1;
        if (!raw.glyphIndexesForChars(&ch, 1, &glyph, &count) || count != 1)
            continue;
        QPointF advance;
        if (!raw.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics))
            continue;
        made->Glyph[b] = glyph;
        // Spaces and characters the font lacks (glyph 0) are not drawn but still advance the pen.
        made->Drawn[b] = c != U' ' && glyph != 0;
        // An advance of 7.5 pixels is kept as 480.
        made->Advance[b] = std::max<TCoord>(0, std::llround(advance.x() * 64.0));
    }
    made->Ascent = std::lround(raw.ascent());
    made->Descent = std::lround(raw.descent());
    made->UnderlineOffset = std::max<TCoord>(1, std::lround(raw.underlinePosition()));
    made->UnderlineThickness = std::max<TCoord>(1, std::lround(raw.lineThickness()));
    return made;
}

} // namespace

const TQtFont &TQtFontCache::Get(TFontFace face, int points, unsigned style)
{
    const int pixels = PixelSizeOf(points);
    // Other style bits, such as underline, do not change the glyphs, so those styles share one
    // entry.
    const unsigned shape = style & (fsBold | fsItalic);
    auto key = std::make_tuple(static_cast<int>(face), pixels, shape);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end())
        it = m_fonts.emplace(key, MakeFont(face, pixels, shape)).first;
    return *it->second;
}

} // namespace shp
