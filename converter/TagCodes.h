#pragma once

#include <cstdint>
#include <string_view>

namespace folioweb {

// The element codes of the converter's tag stacks and their HTML texts.
// A style element, closed early to keep the nesting, waits for the next text
// before it is written again; a structural element is written again at once.
namespace TagCode {
enum : uint8_t {
    Big = 1,
    Small = 2,
    Bold = 3,
    Italic = 4,
    Underline = 5,
    Link = 6,
    IndentTable = 7,
    Row = 8,
    Cell = 9,
    Teletype = 10,
    Maroon = 11,
    Green = 12,
    Navy = 13,
    Teal = 14,
    Purple = 15,
    Red = 16,
    Lime = 17,
    Blue = 18,
    Aqua = 19,
    Fuchsia = 20,
    Silver = 21,
    Gray = 22,
    GridTable = 23,
    SymbolFont = 24,
};
} // namespace TagCode

// The opening text of a code ("<b>"); empty for a code outside the table.
// Links, centred cells and grid tables are first opened with texts of their
// own; this is the text they get when they are opened again.
std::string_view OpeningText(uint8_t code);

// The closing text of a code ("</b>"); empty for a code outside the table.
std::string_view ClosingText(uint8_t code);

// True for the style elements (sizes, b, i, u, tt, the fonts and colours),
// false for links, tables, rows, cells and unknown codes.
bool IsStyle(uint8_t code);

} // namespace folioweb
