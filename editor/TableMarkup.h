#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace marquill {

// The markup skeleton of a table that the table assistant inserts into a
// topic: "\T", the columns and the rows as two digits each, "\-" for grid
// lines, "\=" for a frame, one cell marker "\," per cell (rows times
// columns) and the closing "\t". Columns and rows are 1 to 99; a value
// outside that range is clamped to it. Plain ASCII, no "\\" inside.
std::string TableMarkup(int columns, int rows, bool gridLines, bool frame);

// --- re-opening a table of a topic ---------------------------------------

// Where a table stands in a topic text: "\T" at Start, its "\t" ending
// right before End (bytes).
struct TTableRange
{
    std::size_t Start;
    std::size_t End;
};

// The table whose markup surrounds byte `caret` of the topic text (Start <
// caret < End), read as the viewer reads the caret's paragraph: commands
// from left to right, link targets skipped, a table running up to the
// first "\t" after its "\T". None when the caret stands in no table, or in
// one without its "\t".
std::optional<TTableRange> TableAround(std::string_view text, std::size_t caret);

// The settings a table's markup gives the table assistant.
struct TTableHead
{
    int Columns = 1;
    int Rows = 1;
    bool GridLines = false; // "\-" somewhere in the table
    bool Frame = false; // "\=" somewhere in the table
};

// Reads the head of a table ("\T" up to and including "\t"). Throws
// UserError, with the German reason, when its counts are not two numbers of
// two digits, 01 to 99 (the viewer draws nothing for such a table).
TTableHead ReadTableHead(std::string_view table);
// Why ReadTableHead would throw (the German reason); empty when it reads
// the head.
std::string TableHeadFault(std::string_view table);

// The table (as for ReadTableHead) with a new head and as many cells as the
// new counts need: each cell keeps its row and column and its text; new
// cells are empty; cells beyond the counts that the viewer never showed keep
// their text behind the new cells. "\-" and "\=" stand right after the
// counts, and only when asked for. A table that ended its last cell with
// "\," still does. None when a cell that holds text would fall out of the
// new rows or columns.
std::optional<std::string> RefitTable(
    std::string_view table, int columns, int rows, bool gridLines, bool frame);

} // namespace marquill
