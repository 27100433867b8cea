#include "EditorLines.h"

#include <algorithm>

namespace marquill {

namespace {

// Copies text, adding a line break after every "\\" when `atLineMarks`, and
// breaking lines that grow past LongLine.
std::string Break(std::string_view text, bool atLineMarks)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t lineLength = 0;
    bool letterNext = false; // the last character was a backslash that starts a command
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && !letterNext && i + 1 < text.size() && text[i + 1] == '\\') {
            out += "\\\\";
            ++i;
            if (atLineMarks) {
                out += '\n';
                lineLength = 0;
            } else {
                lineLength += 2;
            }
            continue;
        }
        out += c;
        if (c == '\n') {
            lineLength = 0;
            letterNext = false;
            continue;
        }
        letterNext = c == '\\' && !letterNext;
        ++lineLength;
        if (!letterNext && ((c == ' ' && lineLength > LongLine) || lineLength >= 2 * LongLine)) {
            out += '\n';
            lineLength = 0;
        }
    }
    return out;
}

} // namespace

std::string EditorLinesOf(std::string_view topicText)
{
    return Break(topicText, true);
}

int EditorPositionOf(std::string_view topicText, size_t offset)
{
    // Breaking depends only on what comes before, so the breaks in front of
    // the offset are those of the text up to it.
    offset = std::min(offset, topicText.size());
    const std::string lines = Break(topicText.substr(0, offset), true);
    return static_cast<int>(lines.size());
}

std::string BreakLongLines(std::string_view text)
{
    return Break(text, false);
}

bool SameBeforeParagraph(std::string_view before, std::string_view after, std::size_t caret)
{
    std::size_t differ = 0;
    const std::size_t common = std::min(before.size(), after.size());
    while (differ < common && before[differ] == after[differ])
        ++differ;
    if (differ == before.size() && differ == after.size())
        return true;
    // The caret where it stood before the edit: the edit changed the length
    // of the text in front of it.
    caret = std::min(caret, after.size());
    const std::size_t caretBefore
        = after.size() - caret > before.size() ? 0 : before.size() - (after.size() - caret);
    std::size_t start = 0; // of the caret's paragraph in `before`
    for (std::size_t i = 0; i + 2 <= caretBefore; ++i) {
        if (before[i] == '\\' && before[i + 1] == '\\') {
            start = i + 2;
            ++i;
        }
    }
    return differ + 2 >= start;
}

} // namespace marquill
