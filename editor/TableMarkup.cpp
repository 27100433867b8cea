#include "TableMarkup.h"

#include "Cp1252.h"
#include "UserError.h"

#include <algorithm>
#include <vector>

using namespace shp;

namespace marquill {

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

namespace {

bool IsLineMark(std::string_view text, std::size_t i)
{
    return i + 1 < text.size() && text[i] == '\\' && text[i + 1] == '\\';
}

// The cells of a table's content (after the counts, before "\t"), split at
// every "\," as the viewer splits them, without the "\-" and "\=" switches.
std::vector<std::string> Cells(std::string_view content)
{
    std::vector<std::string> cells(1);
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c != '\\' || i + 1 >= content.size()) {
            cells.back() += c;
            continue;
        }
        const char command = content[++i];
        if (command == ',')
            cells.emplace_back();
        else if (command != '-' && command != '=')
            (cells.back() += '\\') += command;
    }
    return cells;
}

} // namespace

std::optional<TTableRange> TableAround(std::string_view text, std::size_t caret)
{
    // The caret's paragraph.
    std::size_t start = 0;
    for (std::size_t i = 0; i < caret && i < text.size(); ++i) {
        if (IsLineMark(text, i)) {
            if (i + 2 <= caret)
                start = i + 2;
            ++i;
        }
    }
    std::size_t end = text.find("\\\\", start);
    while (end != std::string_view::npos && end < caret) // a line mark the caret stands inside
        end = text.find("\\\\", end + 1);
    const std::string_view paragraph
        = text.substr(start, end == std::string_view::npos ? text.npos : end - start);

    for (std::size_t i = 0; i + 1 < paragraph.size(); ++i) {
        if (paragraph[i] != '\\')
            continue;
        const char command = paragraph[++i];
        if (command == 'A') { // the target is no markup
            const std::size_t bar = paragraph.find('|', i + 1);
            if (bar == std::string_view::npos)
                return std::nullopt;
            i = bar;
        } else if (command == 'T') {
            const std::size_t close = paragraph.find("\\t", i + 1);
            if (close == std::string_view::npos)
                return std::nullopt; // the table runs to the end of its paragraph
            const TTableRange table { start + i - 1, start + close + 2 };
            if (table.Start < caret && caret < table.End)
                return table;
            if (table.Start >= caret)
                return std::nullopt;
            i = close + 1;
        }
    }
    return std::nullopt;
}

namespace {

// The counts of a table's head; false when they are not two numbers 01 to 99.
bool ReadCounts(std::string_view table, TTableHead *head)
{
    const std::string_view counts = table.substr(2, 4);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    bool good = counts.size() == 4;
    for (char c : counts)
        good = good && digit(c);
    if (good) {
        head->Columns = (counts[0] - '0') * 10 + (counts[1] - '0');
        head->Rows = (counts[2] - '0') * 10 + (counts[3] - '0');
        good = head->Columns > 0 && head->Rows > 0;
    }
    return good;
}

} // namespace

std::string TableHeadFault(std::string_view table)
{
    TTableHead head;
    if (ReadCounts(table, &head))
        return std::string();
    return MessageWith(
        "Der Tabellenkopf \u201E\\T%s\u201C ist ung\u00FCltig: Nach \\T stehen Spalten und "
        "Zeilen als zweistellige Zahlen von 01 bis 99. Die Tabelle bleibt unver\u00E4ndert.",
        Cp1252::ToUtf8(table.substr(2, 4)));
}

TTableHead ReadTableHead(std::string_view table)
{
    TTableHead head;
    if (!ReadCounts(table, &head))
        throw UserError(TableHeadFault(table));
    const std::string_view content = table.substr(6, table.size() - 8);
    for (std::size_t i = 0; i + 1 < content.size(); ++i) {
        if (content[i] != '\\')
            continue;
        head.GridLines = head.GridLines || content[i + 1] == '-';
        head.Frame = head.Frame || content[i + 1] == '=';
        ++i;
    }
    return head;
}

std::optional<std::string> RefitTable(
    std::string_view table, int columns, int rows, bool gridLines, bool frame)
{
    const TTableHead old = ReadTableHead(table);
    columns = std::clamp(columns, 1, 99);
    rows = std::clamp(rows, 1, 99);
    const std::vector<std::string> pieces = Cells(table.substr(6, table.size() - 8));
    const std::size_t oldCells = static_cast<std::size_t>(old.Columns * old.Rows);
    const auto piece = [&](std::size_t i) { return i < pieces.size() ? pieces[i] : std::string(); };

    std::vector<std::string> cells;
    cells.reserve(static_cast<std::size_t>(columns * rows));
    for (int r = 0; r < std::max(rows, old.Rows); ++r) {
        for (int c = 0; c < std::max(columns, old.Columns); ++c) {
            const bool inOld = r < old.Rows && c < old.Columns;
            const std::string text
                = inOld ? piece(static_cast<std::size_t>(r * old.Columns + c)) : std::string();
            if (r < rows && c < columns)
                cells.push_back(text);
            else if (!text.empty())
                return std::nullopt; // the cell would be lost
        }
    }
    // Cells the viewer never showed.
    for (std::size_t i = oldCells; i < pieces.size(); ++i)
        if (!pieces[i].empty())
            cells.push_back(pieces[i]);

    std::string out = TableMarkup(columns, rows, gridLines, frame);
    out.resize(out.size() - 2 * static_cast<std::size_t>(columns * rows) - 2); // the head alone
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += "\\,";
        out += cells[i];
    }
    if (pieces.size() > 1 && pieces.back().empty())
        out += "\\,"; // the last cell ended with its own "\,"
    out += "\\t";
    return out;
}

} // namespace marquill
