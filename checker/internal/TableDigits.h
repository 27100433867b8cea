#pragma once

// The table sizes the converter refuses. Internal to the checker.

#include <string>
#include <string_view>
#include <vector>

namespace shp {

struct TRefusedTableCount
{
    size_t at; // offset of the "\T" in the topic text
    std::string pair; // the two characters (or fewer, at the end) that are no integer
    bool rows = false; // the pair is the second one (rows), not the columns
};

// Every "\T" of a topic text whose two pairs of characters the converter
// does not read as integers (an optional sign and one or two decimal
// digits), in text order, with the first refused pair of each. The text is
// read by the converter's own reader (PartReader.h). The first entry is the
// one that stops a conversion; later ones stop it once those before are
// mended.
std::vector<TRefusedTableCount> RefusedTableCounts(std::string_view text);

} // namespace shp
