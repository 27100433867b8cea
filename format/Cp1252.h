#pragma once

#include <array>
#include <string>
#include <string_view>

namespace shp {

// Windows-1252 text. Help files, topic texts and names are kept as byte
// strings in this code page everywhere in the cores; they are decoded only
// where they reach the screen. One fixed table serves both directions. The
// five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 controls of the same value so that every byte round-trips.
namespace Cp1252 {

// The Unicode code point that a byte stands for.
char32_t ToUnicode(unsigned char byte);

// The byte for a code point, or -1 when the code page has none.
int FromUnicode(char32_t codePoint);

// UTF-8 of a byte string (for messages, terminals and Qt).
std::string ToUtf8(std::string_view bytes);

// The code points of a UTF-8 string; each byte of a malformed sequence
// gives kMalformed.
inline constexpr char32_t kMalformed = 0xFFFD;
std::u32string DecodeUtf8(std::string_view utf8);

// Appends the UTF-8 of one code point.
void AppendUtf8(std::string &out, char32_t codePoint);

// Bytes of a UTF-8 string. A character without a byte becomes "?", and so
// does a malformed UTF-8 sequence; *lossy (when given) tells whether that
// happened.
std::string FromUtf8(std::string_view utf8, bool *lossy = nullptr);

// Simple case folding within the code page: the lower-case byte of an
// upper-case letter ("Ä" -> "ä", "Š" -> "š", "Ÿ" -> "ÿ"), otherwise the byte.
unsigned char FoldCase(unsigned char byte);

// FoldCase of every byte, for loops that look it up instead of computing it.
const std::array<unsigned char, 256> &FoldTable();

// The capital of a small letter when the capital exists in the code page
// ("ä" -> "Ä", "ÿ" -> "Ÿ"); "ß", "µ" and all other bytes stay.
unsigned char ToUpper(unsigned char byte);

// ToUpper applied to every byte.
std::string ToUpper(std::string_view bytes);

// ASCII upper-casing: only a to z change.
constexpr char ToUpperAscii(char byte)
{
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}
std::string ToUpperAscii(std::string_view bytes);

// Names compare equal when they are equal byte for byte after FoldCase.
// Independent of the process locale.
bool SameName(std::string_view a, std::string_view b);

} // namespace Cp1252

} // namespace shp
