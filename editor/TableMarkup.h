#pragma once

#include <string>

// The markup skeleton of a table that the table assistant inserts into a
// topic: "\T", the columns and the rows as two digits each, "\-" for grid
// lines, "\=" for a frame, one cell marker "\," per cell (rows times
// columns) and the closing "\t". Columns and rows are 1 to 99; a value
// outside that range is clamped to it. Plain ASCII, no "\\" inside.
std::string TableMarkup(int columns, int rows, bool gridLines, bool frame);
