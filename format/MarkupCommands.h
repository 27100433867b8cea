#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace shp {

// The commands of topic text: a backslash and the byte after it. The table
// of command letters is shared by every reading of the markup (the page's,
// MarkupReader.h, and the converter's); the functions below read as the
// converter (and the checker, which foresees what the converter refuses)
// reads: a command is found from left to right with no escaping, so in
// "\\S" the second backslash starts a "\S".
namespace MarkupCommands {

// What a command letter acts on.
enum class TKind : std::uint8_t {
    None, // no command: the page and the converter drop the pair
    LineBreak, // "\\": the end of a paragraph
    Style, // "B" "b" "I" "i" "U" "u" "H" "h" "L" "l" "Y" "y": bold, italic, underline, size, face
    Colour, // "0" .. "9", "<", ">", ".": a colour, "." the text colour
    Link, // "A" starts a link (its target runs to "|"), "a" ends it
    Table, // "T" starts a table, "t" ends it, "," ends a cell, "C" centres it, "-" grid, "=" frame
    Indent, // "S" sets the indentation, "d" moves to it, "s" ends it
    Other, // "c" the check mark, "/" a backslash
};

namespace Internal {

constexpr std::array<TKind, 256> MakeKinds()
{
    std::array<TKind, 256> k {};
    k['\\'] = TKind::LineBreak;
    for (char c : { 'B', 'b', 'I', 'i', 'U', 'u', 'H', 'h', 'L', 'l', 'Y', 'y' })
        k[static_cast<unsigned char>(c)] = TKind::Style;
    for (char c : { '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '<', '>', '.' })
        k[static_cast<unsigned char>(c)] = TKind::Colour;
    k['A'] = k['a'] = TKind::Link;
    for (char c : { 'T', 't', ',', 'C', '-', '=' })
        k[static_cast<unsigned char>(c)] = TKind::Table;
    k['S'] = k['d'] = k['s'] = TKind::Indent;
    k['c'] = k['/'] = TKind::Other;
    return k;
}

inline constexpr std::array<TKind, 256> kKinds = MakeKinds();

} // namespace Internal

// The kind of the command letter c.
constexpr TKind KindOf(char c)
{
    return Internal::kKinds[static_cast<unsigned char>(c)];
}

// True for every letter that is a command (KindOf is not None).
constexpr bool IsCommand(char c)
{
    return KindOf(c) != TKind::None;
}

// The position of the first "\" followed by command at or after pos, or
// std::string_view::npos.
size_t Find(std::string_view text, size_t pos, char command);

// One pair of table digits after "\T" (at most two bytes): an optional
// sign and then decimal digits only. Nothing for anything else, an empty
// pair or a lone sign included.
std::optional<int> TableNumber(std::string_view pair);

} // namespace MarkupCommands

} // namespace shp
