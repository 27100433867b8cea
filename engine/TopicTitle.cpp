/*
 * Turns topic markup into a one-line title. HelpTitleOf passes the CONTENTS page to TopicTitleOf,
 * which reads up to the first double backslash and folds white space as FoldWhiteSpace does.
 */
#include "TopicTitle.h"

#include "Cp1252.h"
#include "TopicLookup.h"
#include "VisibleText.h"

namespace shp {

namespace {

bool IsWhite(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000 || c == 0xFEFF;
}

} // namespace

std::u32string FoldWhiteSpace(std::u32string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    bool white = false;
    for (const char32_t c : text) {
        if (IsWhite(c)) {
            // The space is only owed until a visible character follows, so runs at either end
            // vanish: " a  b " gives "a b".
            white = !out.empty();
            continue;
        }
        if (white)
            out.push_back(U' ');
        white = false;
        out.push_back(c);
    }
    return out;
}

std::string TopicTitleOf(std::string_view topicText)
{
    // FoldWhiteSpace as the characters come.
    std::string title;
    bool white = false;
    // With no double backslash, find returns npos and substr keeps the whole text.
    ReadShownText(topicText.substr(0, topicText.find("\\\\")), [&](char32_t c) {
        if (IsWhite(c)) {
            white = !title.empty();
            return;
        }
        if (white)
            title.push_back(' ');
        white = false;
        Cp1252::AppendUtf8(title, c);
    });
    return title;
}

std::string HelpTitleOf(const TopicTable &topics)
{
    bool found = false;
    const std::string markup = PageTextOf(topics, "CONTENTS", &found);
    // Without this check a missing topic would be titled with the not-found page's heading.
    return found ? TopicTitleOf(markup) : std::string();
}

} // namespace shp
