#pragma once

#include "DisplayList.h"

#include <string_view>
#include <vector>

namespace shp {

// The marks and hits of words (UTF-8) on a laid-out page, as FindMarks
// gives them, found by a second pass over the display list: the reference
// for the marks the engine finds while it lays a page out.
void ReferenceMarks(TDrawSurface &surface, const TDisplayList &drawing, std::string_view words,
    std::vector<TDisplayList::TTextMark> &marks, std::vector<TRect> &hits);

} // namespace shp
