#include "TopicLookup.h"

#include "Cp1252.h"
#include "TopicTable.h"

namespace shp {

// "Umständen" and "Verfügung" in Windows-1252: a = 0xE4, u = 0xFC.
const char *const kNotFoundPage
    = "\\H\\BDas gesuchte Thema wurde nicht gefunden.\\b\\h\\\\ \\\\Bitte beachten Sie: Die "
      "Allgemeine Referenz und die Prozessorreferenz stehen unter Umst\xE4nden nur dann zur "
      "Verf\xFCgung, wenn eine Assembler-Quelldatei ge\xF6"
      "ffnet wurde.";

int ShownLineOf(const TopicTable &topics, std::string_view name)
{
    // The look-up ignores letter case, so the upper-cased key finds the
    // same line as the name itself.
    const int line = topics.FindName(name);
    if (line < 0)
        return -1;
    const std::string_view text = LineText(topics.LineAt(line));
    // Empty, or nothing left once one pair of enclosing quotes is gone.
    if (text.empty() || (text.size() <= 2 && text.front() == '"' && text.back() == '"'))
        return -1;
    return line;
}

std::string PageTextOf(const TopicTable &topics, std::string_view name, bool *found)
{
    return PageTextOfText(topics.TextOf(Cp1252::ToUpperAscii(name)), found);
}

std::string_view PageTextViewOf(std::string_view text, bool *found)
{
    if (!text.empty() && text.front() == '"' && text.back() == '"') {
        text.remove_suffix(1);
        if (!text.empty())
            text.remove_prefix(1);
    }
    if (found)
        *found = !text.empty();
    return text.empty() ? std::string_view(kNotFoundPage) : text;
}

std::string PageTextOfText(std::string text, bool *found)
{
    const std::string_view shown = PageTextViewOf(text, found);
    if (shown.data() == kNotFoundPage)
        return std::string(kNotFoundPage);
    const auto from = static_cast<std::size_t>(shown.data() - text.data());
    text.erase(from + shown.size());
    text.erase(0, from);
    return text;
}

} // namespace shp
