// LayoutTable: measures the cells of a table, derives row heights and column
// widths, draws the cells, the grid lines and the frame.
//
// Cells beyond columns x rows are measured but never drawn. Measuring one
// can change only two things: the font, which carries from cell to cell, and
// Indent, through "\S" and "\s" (the font is restored after measuring, Indent
// is not). So a surplus cell that holds neither "\S" nor "\s" only has its
// style commands applied, and none is kept in memory: a table followed by a
// million cell separators costs one pass over them. SetMeasureInFull
// measures every surplus cell instead; the result is the same.
#include "HelpEngine.h"
#include "MarkupStyle.h"
#include "TableCount.h"

#include <algorithm>

namespace shp {

namespace {

// Reads the cells of a table text from its fifth character on, as if "\,"
// were appended to it: "\," ends a cell, "\C" centres it, "\-" and "\="
// switch grid and frame on for the whole table, "\T" and "\t" are dropped,
// any other command stays in the cell text, a backslash at the very end is
// dropped.
class TCellReader
{
public:
    explicit TCellReader(std::string_view text)
        : m_text(text)
    {
    }

    // The next cell into cell and centered; false when no cell is left.
    bool Next(std::string &cell, bool &centered)
    {
        cell.clear();
        centered = false;
        if (m_done)
            return false;
        const std::size_t n = m_text.size();
        while (m_pos < n) {
            const char c = m_text[m_pos];
            if (c != '\\') {
                cell.push_back(c);
                ++m_pos;
                continue;
            }
            if (m_pos + 1 >= n) {
                m_pos = n; // a lone backslash at the end is dropped
                break;
            }
            const char command = m_text[m_pos + 1];
            m_pos += 2;
            switch (command) {
            case ',':
                return true;
            case 'C':
                centered = true;
                break;
            case '-':
                Grid = true;
                break;
            case '=':
                Frame = true;
                break;
            case 'T':
            case 't':
                break;
            default:
                cell.push_back('\\');
                cell.push_back(command);
                break;
            }
        }
        m_done = true; // the appended "\," closes the last cell
        return true;
    }

    // Reads past all remaining cells, only noting grid and frame.
    void SkipRest()
    {
        const std::size_t n = m_text.size();
        for (std::size_t i = m_pos; i + 1 < n; ++i) {
            if (m_text[i] != '\\')
                continue;
            Grid = Grid || m_text[i + 1] == '-';
            Frame = Frame || m_text[i + 1] == '=';
            ++i;
        }
        m_pos = n;
        m_done = true;
    }

    std::size_t Pos() const { return m_pos; }
    bool Done() const { return m_done; }
    void Seek(std::size_t pos)
    {
        m_pos = pos;
        m_done = false;
    }

    bool Grid = false;
    bool Frame = false;

private:
    std::string_view m_text;
    std::size_t m_pos = 4;
    bool m_done = false;
};

// Calls onCommand(letter) for every command of a cell's markup, reading it
// as LayoutParagraph does: a link target is plain text, and "\A" without a
// "|" after it ends the cell.
template<typename F> void ForEachCommand(std::string_view text, F onCommand)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i + 1 < n) {
        if (text[i] != '\\') {
            ++i;
            continue;
        }
        const char command = text[i + 1];
        i += 2;
        onCommand(command);
        if (command == 'A') {
            const std::size_t bar = text.find('|', i);
            if (bar == std::string_view::npos)
                return;
            i = bar + 1;
        }
    }
}

// True when laying the cell out may change Indent ("\S" or "\s").
bool ChangesIndent(std::string_view cell)
{
    bool changes = false;
    ForEachCommand(
        cell, [&](char command) { changes = changes || command == 'S' || command == 's'; });
    return changes;
}

} // namespace

void THelpEngine::LayoutTable(TDrawSurface &surface, TCoord &x, TCoord y,
    std::string_view tableText, TCoord &lineHeight, bool draw)
{
    int columns = 0;
    int rows = 0;
    if (!ParseTableCount(tableText, 0, columns) || !ParseTableCount(tableText, 2, rows)
        || columns < 1 || rows < 1)
        return;
    const std::size_t cellCount = static_cast<std::size_t>(columns) * rows;

    // Cells. Beyond columns x rows only measuring in full keeps them.
    TCellReader reader(tableText);
    std::vector<std::string> texts;
    std::vector<TCellDesc> cells;
    std::string cell;
    bool centered = false;
    while ((m_measureInFull || texts.size() < cellCount) && reader.Next(cell, centered)) {
        texts.push_back(cell);
        cells.push_back(TCellDesc { 0, 0, 0, 0, centered });
    }
    const std::size_t surplusStart = reader.Pos();
    const bool surplusLeft = !m_measureInFull && texts.size() == cellCount && !reader.Done();
    if (surplusLeft)
        reader.SkipRest(); // grid and frame may stand anywhere
    while (texts.size() < cellCount) {
        texts.emplace_back();
        cells.push_back(TCellDesc {});
    }

    const TFontFace face = surface.FontFace();
    const int size = surface.FontSize();
    const unsigned style = surface.FontStyle();
    const TColor color = surface.FontColor();

    // Measure.
    const TCoord spacing = reader.Grid ? 10 : 4;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TCoord width = -1;
        TCoord height = 0;
        LayoutParagraph(surface, 0, 0, texts[i], width, height, false);
        cells[i].CellHeight = height + spacing;
        cells[i].CellWidth = width + spacing;
    }
    if (surplusLeft) {
        reader.Seek(surplusStart);
        while (reader.Next(cell, centered)) {
            if (ChangesIndent(cell)) {
                TCoord width = -1;
                TCoord height = 0;
                LayoutParagraph(surface, 0, 0, cell, width, height, false);
            } else {
                ForEachCommand(cell, [&](char command) {
                    if (command == 'A')
                        surface.SetFontColor(LinkColor);
                    else if (command == 'a')
                        surface.SetFontColor(TextColor);
                    else
                        ApplyStyleCommand(surface, command, TextColor, MarkupColors);
                });
            }
        }
    }

    surface.SetFontFace(face);
    surface.SetFontSize(size);
    surface.SetFontStyle(style);
    surface.SetFontColor(color);

    // Row heights and column widths.
    for (int r = 0; r < rows; ++r) {
        TCoord tallest = 0;
        for (int c = 0; c < columns; ++c)
            tallest = std::max(tallest, cells[r * columns + c].CellHeight);
        for (int c = 0; c < columns; ++c)
            cells[r * columns + c].RowHeight = tallest;
    }
    for (int c = 0; c < columns; ++c) {
        TCoord widest = 0;
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, cells[r * columns + c].CellWidth);
        for (int r = 0; r < rows; ++r)
            cells[r * columns + c].ColWidth = widest;
    }

    // Draw.
    const TCoord x0 = x;
    const TCoord y0 = y;
    const TCoord half = spacing / 2;
    const TCoord inset = reader.Frame ? half : 0;
    TCoord rowTop = y0 + inset;
    TCoord cellX = x0 + inset;
    for (int r = 0; r < rows; ++r) {
        const TCoord rowHeight = cells[r * columns].RowHeight;
        for (int c = 0; c < columns; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * columns + c;
            const TCellDesc &desc = cells[i];
            const TCoord left
                = desc.Centered ? cellX + (desc.ColWidth - desc.CellWidth) / 2 : cellX;
            TCoord width = desc.ColWidth;
            TCoord height = 0;
            LayoutParagraph(surface, left, rowTop, texts[i], width, height, draw);
            cellX += desc.ColWidth;
            if (draw && reader.Grid && c != columns - 1) {
                const TCoord bottom
                    = r == rows - 1 ? rowTop + rowHeight + inset - spacing : rowTop + rowHeight;
                surface.SetPen(TextColor, 1);
                surface.MoveTo(cellX - half, rowTop - inset);
                surface.LineTo(cellX - half, bottom);
            }
        }
        rowTop += rowHeight;
        if (r != rows - 1) {
            if (draw && reader.Grid) {
                surface.SetPen(TextColor, 1);
                surface.MoveTo(x0, rowTop - half);
                surface.LineTo(cellX + inset - spacing, rowTop - half);
            }
            cellX = x0 + inset;
        }
    }
    if (draw && reader.Frame) {
        surface.SetPen(TextColor, 2);
        surface.SetBrush(PageColor, true);
        surface.Rectangle(x0, y0, cellX - half, rowTop - half);
        // Text after the table fills its cells with the page colour again.
        surface.SetBrush(PageColor, false);
    }

    x = cellX;
    lineHeight = std::max(lineHeight, rowTop - y0);
}

} // namespace shp
