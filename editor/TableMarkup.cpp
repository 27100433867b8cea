/*
 * Writes the markup of an empty table and rebuilds the markup of an existing one. For an existing
 * table, TableAround finds its bytes from a caret position, ReadTableHead extracts counts and
 * switches, and RefitTable lays the old cell texts into a new grid. Reading goes through
 * TMarkupReader throughout, and RefitTable borrows its head from TableMarkup, so the two must
 * agree on the layout. Nothing is kept between calls.
 */
#include "TableMarkup.h"

#include "Cp1252.h"
#include "MarkupReader.h"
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
    // Clamping also guarantees that TwoDigits yields exactly two digits: 120 becomes 99, 0 becomes
    // 01.
    columns = std::clamp(columns, 1, 99);
    rows = std::clamp(rows, 1, 99);
    // Columns come before rows: 3 columns and 2 rows give "\T0302", later followed by six "\,".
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

using K = TMarkupEventKind;

// The cells of a table ("\T" up to and including "\t"), split at every "\,"
// as the viewer splits them: each cell's bytes as they stand, without the
// "\-" and "\=" switches.
std::vector<std::string> Cells(std::string_view table)
{
    // One cell is open from the start, so n separators give n + 1 pieces: "a\,b\,\t" yields "a",
    // "b" and an empty third piece. RefitTable relies on that last piece.
    std::vector<std::string> cells(1);
    TMarkupReader reader(table);
    TMarkupEvent e;
    bool inCells = false;
    while (reader.Next(e) && e.Kind != K::TableEnd) {
        if (e.Kind == K::TableHead)
            inCells = true;
        else if (!inCells || e.Length == 0)
            continue;
        else if (e.Kind == K::CellEnd)
            cells.emplace_back();
        else if (!(e.Kind == K::CellCommand && (e.Letter == '-' || e.Letter == '=')))
            cells.back() += table.substr(static_cast<std::size_t>(e.Pos), e.Length);
    }
    return cells;
}

} // namespace

std::optional<TTableRange> TableAround(std::string_view text, std::size_t caret)
{
    TMarkupReader reader(text);
    TMarkupEvent e;
    std::size_t start = 0;
    while (reader.Next(e)) {
        if (e.Kind == K::TableStart) {
            start = static_cast<std::size_t>(e.Pos);
            // Tables come in text order, so once one starts at or behind the caret, no later one
            // can surround it.
            if (start >= caret)
                return std::nullopt;
        } else if (e.Kind == K::TableEnd
            && e.Length > 0) { // not one that runs to its paragraph's end
            const TTableRange table { start, static_cast<std::size_t>(e.Pos) + e.Length };
            // A table that ends at or before the caret is passed over and the search goes on. With
            // "ab\T0101x\,\t" the range is 2 to 13, so carets 3 to 12 find it, while 2 and 13 do
            // not.
            if (caret < table.End)
                return table;
        }
    }
    return std::nullopt;
}

namespace {

// The counts of a table's head; false when they are not two numbers 01 to 99.
bool ReadCounts(std::string_view table, TTableHead *head)
{
    TMarkupReader reader(table);
    TMarkupEvent e;
    while (reader.Next(e) && e.Kind != K::TableHead) { }
    if (e.Kind != K::TableHead || !e.Shown())
        return false;
    // The head is written only on success; on false the caller's values stay as they were.
    head->Columns = e.Columns;
    head->Rows = e.Rows;
    return true;
}

} // namespace

std::string TableHeadFault(std::string_view table)
{
    TTableHead head;
    if (ReadCounts(table, &head))
        return std::string();
    // Quotes up to four bytes after "\T". The table must hold at least those first two bytes,
    // since substr throws std::out_of_range when it starts past the end.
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
    TMarkupReader reader(table);
    TMarkupEvent e;
    while (reader.Next(e) && e.Kind != K::TableEnd) {
        if (e.Kind == K::CellCommand) {
            head.GridLines = head.GridLines || e.Letter == '-';
            head.Frame = head.Frame || e.Letter == '=';
        }
    }
    return head;
}

std::optional<std::string> RefitTable(
    std::string_view table, int columns, int rows, bool gridLines, bool frame)
{
    // Throws on a faulty head before anything is built, so the old counts used below are 1 to 99.
    const TTableHead old = ReadTableHead(table);
    columns = std::clamp(columns, 1, 99);
    rows = std::clamp(rows, 1, 99);
    const std::vector<std::string> pieces = Cells(table);
    const std::size_t oldCells = static_cast<std::size_t>(old.Columns * old.Rows);
    // A table may hold fewer pieces than its counts promise; the absent ones read as empty cells.
    const auto piece = [&](std::size_t i) { return i < pieces.size() ? pieces[i] : std::string(); };

    std::vector<std::string> cells;
    cells.reserve(static_cast<std::size_t>(columns * rows));
    // Walks the area covering both grids, row by row, so every old cell is either kept or checked
    // for text. Widening a, b / c, d from 2 to 3 columns gives a, b, empty, c, d, empty; narrowing
    // it to 1 column stops at b and returns none.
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
    // Cuts two bytes per "\," and two for "\t": a 2 by 2 table loses 10 bytes, leaving "\T0202"
    // and any switches. The counts must be the clamped ones, and a change to the tail of
    // TableMarkup must be matched here.
    out.resize(out.size() - 2 * static_cast<std::size_t>(columns * rows) - 2); // the head alone
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += "\\,";
        out += cells[i];
    }
    // The loop above writes separators only between cells. An empty 2 by 2 table has five pieces,
    // the last one empty, so three separators plus this one restore its four.
    if (pieces.size() > 1 && pieces.back().empty())
        out += "\\,"; // the last cell ended with its own "\,"
    out += "\\t";
    return out;
}

} // namespace marquill
