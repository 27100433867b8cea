#pragma once

#include <string_view>
#include <vector>

namespace shp {

// Cuts a topic text into its paragraphs at every "\\" (two backslashes),
// searching from the left and resuming right behind each separator. Two
// separators in a row enclose an empty paragraph; a separator at the very
// end adds no empty paragraph; one at the beginning gives an empty first
// paragraph; an empty text has no paragraphs. The views point into text.
std::vector<std::string_view> SplitParagraphs(std::string_view text);

// The same, calling onParagraph(std::string_view) for each paragraph.
template<typename F> void ForEachParagraph(std::string_view text, F onParagraph)
{
    std::string_view::size_type pos = 0;
    while (pos < text.size()) {
        std::string_view::size_type sep = text.find("\\\\", pos);
        if (sep == std::string_view::npos) {
            onParagraph(text.substr(pos));
            return;
        }
        onParagraph(text.substr(pos, sep - pos));
        pos = sep + 2;
    }
}

} // namespace shp
