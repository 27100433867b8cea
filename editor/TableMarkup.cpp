#include "TableMarkup.h"

#include <algorithm>

namespace {

// Two decimal digits, a leading zero below 10.
std::string TwoDigits(int value)
{
    std::string s = std::to_string(value);
    if (s.size() < 2)
        s.insert(0, "0");
    return s;
}

} // namespace

std::string TableMarkup(int columns, int rows, bool gridLines, bool frame)
{
    columns = std::clamp(columns, 1, 99);
    rows = std::clamp(rows, 1, 99);
    std::string s = "\\T" + TwoDigits(columns) + TwoDigits(rows);
    if (gridLines)
        s += "\\-";
    if (frame)
        s += "\\=";
    const int cells = rows * columns;
    s.reserve(s.size() + 2 * static_cast<size_t>(cells) + 2);
    for (int i = 0; i < cells; ++i)
        s += "\\,";
    s += "\\t";
    return s;
}
