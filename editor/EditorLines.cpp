#include "EditorLines.h"

std::string EditorLinesOf(std::string_view topicText)
{
    std::string out;
    out.reserve(topicText.size() + topicText.size() / 8);
    for (size_t i = 0; i < topicText.size(); ++i) {
        if (topicText[i] == '\\' && i + 1 < topicText.size() && topicText[i + 1] == '\\') {
            out += "\\\\\n";
            ++i;
        } else {
            out += topicText[i];
        }
    }
    return out;
}

int EditorPositionOf(std::string_view topicText, size_t offset)
{
    size_t breaks = 0;
    for (size_t i = 0; i + 1 < topicText.size() && i + 2 <= offset; ++i) {
        if (topicText[i] == '\\' && topicText[i + 1] == '\\') {
            ++breaks;
            ++i;
        }
    }
    return static_cast<int>(offset + breaks);
}
