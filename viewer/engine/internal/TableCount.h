#pragma once

#include <cstddef>
#include <string_view>

namespace shp {

// A table's count of columns or rows: the two characters at text[at], both
// decimal digits. False (count unchanged) when they are not there.
inline bool ParseTableCount(std::string_view text, std::size_t at, int &count)
{
    if (text.size() < at + 2)
        return false;
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return false;
    count = (a - '0') * 10 + (b - '0');
    return true;
}

} // namespace shp
