#pragma once

#include "DisplayList.h"

#include <string_view>
#include <vector>

namespace shp {

// The occurrences of the words (UTF-8, TFindWords) in the text a page layout
// drew: marks, the pieces of text ops to highlight (sorted by op, for
// TDisplayList::Replay), and hits, one rectangle per occurrence (the cells
// of its characters), top to bottom and left to right. Text runs that
// continue one another on a line are read as one; anything else sets text
// apart. Measures with surface, whose font it changes.
void FindMarks(TDrawSurface &surface, const TDisplayList &drawing, std::string_view words,
    std::vector<TDisplayList::TTextMark> &marks, std::vector<TRect> &hits);

} // namespace shp
