/*
 * Looks up two-byte backslash commands in markup and turns table digits into a number, keeping no
 * state between calls.
 */
#include "MarkupCommands.h"

#include <array>
#include <cstring>

namespace shp {

namespace MarkupCommands {

size_t Find(std::string_view text, size_t pos, char command)
{
    while (pos + 1 < text.size()) {
        // The last byte is left out of the search, so text[at + 1] can be read for every hit.
        const void *hit = std::memchr(text.data() + pos, '\\', text.size() - pos - 1);
        if (!hit)
            return std::string_view::npos;
        const size_t at = static_cast<size_t>(static_cast<const char *>(hit) - text.data());
        if (text[at + 1] == command)
            return at;
        // Steps one byte, not two: for 'S' in "\\S" the hit at 0 fails and the one at 1 matches.
        pos = at + 1;
    }
    return std::string_view::npos;
}

std::optional<int> TableNumber(std::string_view pair)
{
    size_t i = 0;
    bool negative = false;
    if (i < pair.size() && (pair[i] == '+' || pair[i] == '-')) {
        negative = pair[i] == '-';
        ++i;
    }
    if (i == pair.size())
        return std::nullopt;
    int value = 0;
    for (; i < pair.size(); ++i) {
        if (pair[i] < '0' || pair[i] > '9')
            return std::nullopt;
        // No overflow check: two bytes give at most 99.
        value = value * 10 + (pair[i] - '0');
    }
    return negative ? -value : value;
}

} // namespace MarkupCommands

} // namespace shp
