/*
 * Fetches a topic's page text by its upper-cased name, strips the enclosing quotes and falls back
 * to a fixed page when nothing remains.
 */
#include "TopicLookup.h"

#include "Cp1252.h"
#include "TopicTable.h"

// "Umständen" and "Verfügung" in Windows-1252: a = 0xE4, u = 0xFC.
const char *const kNotFoundPage
    = "\\H\\BDas gesuchte Thema wurde nicht gefunden.\\b\\h\\\\ \\\\Bitte beachten Sie: Die "
      "Allgemeine Referenz und die Prozessorreferenz stehen unter Umst\xE4nden nur dann zur "
      "Verf\xFCgung, wenn eine Assembler-Quelldatei ge\xF6"
      "ffnet wurde.";

std::string PageTextOf(const TopicTable &topics, std::string_view name, bool *found)
{
    std::string text = topics.TextOf(Cp1252::ToUpperAscii(name));
    // A lone quote is both front and back; pop_back empties the text, so the second erase needs
    // its own check.
    if (!text.empty() && text.front() == '"' && text.back() == '"') {
        text.pop_back();
        if (!text.empty())
            text.erase(0, 1);
    }
    if (found)
        *found = !text.empty();
    return text.empty() ? std::string(kNotFoundPage) : text;
}
