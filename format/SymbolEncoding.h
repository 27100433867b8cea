#pragma once

namespace shp {

// The signs of the face "Symbol": each byte stands for a Greek letter or a
// mathematical sign, after the standard symbol encoding (0x61 alpha, 0x70
// pi, 0xA3 less-or-equal, 0xB3 greater-or-equal, 0xB9 not-equal, 0xD6
// square root, ...). Signs without a Unicode character of their own (the
// extenders of arrows, the serif copyright signs) and the angle brackets map
// to the nearest character that DejaVu Sans, the face that draws them, has.

// The code point a byte shows in the face "Symbol"; 0 for the bytes that
// show nothing (controls, 0x7F to 0x9F, 0xF0, 0xFF).
char32_t SymbolToUnicode(unsigned char byte);

} // namespace shp
