#pragma once

#include "DrawSurface.h"

#include <QRawFont>
#include <array>
#include <map>
#include <memory>
#include <tuple>

namespace shp {

// The fonts of the three faces on Linux, at a fixed 96 pixels per inch
// (10 points = 13 pixels), whatever the screen says:
// - "MS Sans Serif": Liberation Sans, else Arimo, DejaVu Sans, any sans serif;
// - "Courier New": Liberation Mono, else Cousine, DejaVu Sans Mono, any monospace;
// - "Symbol": each byte through the symbol encoding (SymbolEncoding.h), drawn
//   with DejaVu Sans, else any sans serif.
// Bytes map to characters through the Windows-1252 table. Controls (0x00 to
// 0x1F, 0x7F and the unassigned 0x81 0x8D 0x8F 0x90 0x9D) show nothing and
// take no room. The soft hyphen (0xAD) is shown and measured as a hyphen, as
// the old screen fonts drew it.
//
// Glyphs are taken one per byte, without kerning or shaping, each with its
// fractional design advance: a run is exactly as wide as the sum of its
// bytes' advances, and drawn at those positions.

// One face at one size and style.
struct TQtFont
{
    QRawFont Raw;
    std::array<quint32, 256> Glyph {}; // glyph index of each byte
    std::array<bool, 256> Drawn {}; // the byte has a glyph to draw
    std::array<TCoord, 256> Advance {}; // 1/64 pixels
    TCoord Ascent = 0; // pixels above the baseline
    TCoord Descent = 0; // pixels below it
    TCoord UnderlineOffset = 1; // pixels below the baseline
    TCoord UnderlineThickness = 1;

    // The advance of s in 1/64 pixels, the sum of its bytes' advances.
    TCoord TextAdvance(std::string_view s) const
    {
        TCoord sum = 0;
        for (const char c : s)
            sum += Advance[static_cast<unsigned char>(c)];
        return sum;
    }
    // The height of a line of s in pixels; 0 for an empty s.
    TCoord TextHeight(std::string_view s) const { return s.empty() ? 0 : Ascent + Descent; }
};

// The character a byte shows in a face (Windows-1252, or the symbol
// encoding for "Symbol"); 0 for a byte that shows nothing.
char32_t CharacterOf(TFontFace face, unsigned char byte);

// Pixels of a font size in points: the size clamped to 1..1000 points (Qt
// draws nothing sensible at 0 or less and boxes above about 65,000 pixels),
// times 96/72, rounded.
int PixelSizeOf(int points);

// The fonts made so far; each is made once on first use.
class TQtFontCache
{
public:
    TQtFontCache() = default;
    TQtFontCache(const TQtFontCache &) = delete;
    TQtFontCache &operator=(const TQtFontCache &) = delete;

    // style: TFontStyle flags; underline does not change the font.
    const TQtFont &Get(TFontFace face, int points, unsigned style);

private:
    std::map<std::tuple<int, int, unsigned>, std::unique_ptr<TQtFont>> m_fonts;
};

} // namespace shp
