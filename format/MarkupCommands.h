#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace shp {

// How the converter (and the checker, which foresees what the converter
// refuses) reads the commands of topic text: a command is a backslash and
// the byte after it, found from left to right with no escaping, so in
// "\\S" the second backslash starts a "\S".
namespace MarkupCommands {

// The position of the first "\" followed by command at or after pos, or
// std::string_view::npos.
size_t Find(std::string_view text, size_t pos, char command);

// One pair of table digits after "\T" (at most two bytes): an optional
// sign and then decimal digits only. Nothing for anything else, an empty
// pair or a lone sign included.
std::optional<int> TableNumber(std::string_view pair);

} // namespace MarkupCommands

} // namespace shp
