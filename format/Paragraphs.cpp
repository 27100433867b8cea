/*
 * Gathers the views ForEachParagraph yields into a vector, copying no text.
 */
#include "Paragraphs.h"

namespace shp {

std::vector<std::string_view> SplitParagraphs(std::string_view text)
{
    std::vector<std::string_view> out;
    ForEachParagraph(text, [&](std::string_view p) { out.push_back(p); });
    return out;
}

} // namespace shp
