// LayoutTable: measures the cells of a table, derives row heights and column
// widths, draws the cells, the grid lines and the frame.
//
// Cells beyond columns x rows are measured but never drawn. Measuring one
// can change only two things: the font, which carries from cell to cell, and
// Indent, through "\S" and "\s" (the font is restored after measuring, Indent
// is not). So a surplus cell that holds neither "\S" nor "\s" only has its
// style commands applied, and none is kept in memory: a table followed by a
// million cell separators costs a few passes over them. Measuring in full
// measures every surplus cell instead; the result is the same.
#include "MarkupReader.h"
#include "MarkupStyle.h"
#include "PageLayouter.h"

#include <algorithm>
#include <optional>

namespace shp {

namespace {

using K = TMarkupEventKind;

// The measurements of one table cell, pixels.
struct TCellDesc
{
    TCoord CellHeight = 0; // measured height of the content + cell spacing
    TCoord CellWidth = 0; // measured natural width of the content + cell spacing
    TCoord RowHeight = 0; // largest CellHeight of the cell's row
    TCoord ColWidth = 0; // largest CellWidth of the cell's column
    bool Centered = false; // the cell's text held "\C"
};

// Where a cell starts: a reader there reads the cell up to its end.
struct TCellStart
{
    std::size_t Pos;
    TMarkupReaderState State;

    TMarkupReader Reader(std::string_view text) const
    {
        return TMarkupReader(text.substr(Pos), State, true);
    }
};

// What laying out the cell that starts at reader may need: whether it can
// change Indent ("\S" or "\s"), and whether it is the table's last cell.
struct TCellLook
{
    bool ChangesIndent = false;
    bool Last = false;
};

TCellLook LookAtCell(TMarkupReader reader)
{
    TCellLook look;
    TMarkupEvent e;
    while (reader.Next(e) && e.Kind != K::CellEnd)
        look.ChangesIndent
            = look.ChangesIndent || (e.Kind == K::Command && (e.Letter == 'S' || e.Letter == 's'));
    look.Last = e.Length == 0; // only the end of the table ends a cell without "\,"
    return look;
}

} // namespace

TTableSpan TPageLayouter::LayoutTable(TDrawSurface &surface, TCoord x, TCoord y,
    std::string_view tableText, TCoord lineHeight, bool draw)
{
    TMarkupReaderState head;
    head.Mode = TMarkupReaderState::TMode::Head;
    head.InParagraph = true;
    TMarkupReader reader(tableText, head, true);
    return LayoutTable(surface, x, y, reader, lineHeight, draw);
}

TTableSpan TPageLayouter::LayoutTable(
    TDrawSurface &surface, TCoord x, TCoord y, TMarkupReader &reader, TCoord lineHeight, bool draw)
{
    TMarkupEvent e;
    reader.Next(e); // the head comes right after "\T"
    if (!e.Shown()) {
        while (reader.Next(e) && e.Kind != K::TableEnd) { }
        return TTableSpan { x, lineHeight };
    }
    const int columns = e.Columns;
    const int rows = e.Rows;
    const std::size_t cellCount = static_cast<std::size_t>(columns) * rows;
    const std::string_view text = reader.Text();

    // Cells. Beyond columns x rows only measuring in full keeps them.
    std::vector<TCellStart> starts;
    std::vector<TCellDesc> cells;
    std::optional<TCellStart> surplus; // the first cell beyond them
    bool grid = false;
    bool frame = false;
    bool centred = false;
    TCellStart start { reader.Position(), reader.State() };
    while (reader.Next(e) && e.Kind != K::TableEnd) {
        if (e.Kind == K::CellCommand) {
            centred = centred || e.Letter == 'C';
            grid = grid || e.Letter == '-';
            frame = frame || e.Letter == '=';
        } else if (e.Kind == K::CellEnd) {
            if (m_measureInFull || starts.size() < cellCount) {
                starts.push_back(start);
                cells.push_back(TCellDesc { 0, 0, 0, 0, centred });
            } else if (!surplus) {
                surplus = start;
            }
            centred = false;
            start = TCellStart { reader.Position(), reader.State() };
        }
    }
    // Cells the table does not hold are empty.
    const auto cellReader = [&](std::size_t i) {
        return i < starts.size() ? starts[i].Reader(text) : TMarkupReader(std::string_view());
    };
    while (cells.size() < cellCount)
        cells.push_back(TCellDesc {});

    const TFontFace face = surface.FontFace();
    const int size = surface.FontSize();
    const unsigned style = surface.FontStyle();
    const TColor color = surface.FontColor();

    // Measure.
    const TCoord spacing = grid ? 10 : 4;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        TMarkupReader cell = cellReader(i);
        const TParagraphSize size = LayoutParagraph(surface, 0, 0, cell, -1, false);
        cells[i].CellHeight = size.Height + spacing;
        cells[i].CellWidth = size.Width + spacing;
    }
    if (surplus) {
        TMarkupReader cell = surplus->Reader(text);
        for (bool last = false; !last;) {
            const TCellLook look = LookAtCell(cell);
            last = look.Last;
            if (look.ChangesIndent) {
                LayoutParagraph(surface, 0, 0, cell, -1, false);
                continue;
            }
            while (cell.Next(e) && e.Kind != K::CellEnd) {
                if (e.Kind == K::LinkStart)
                    surface.SetFontColor(m_colors.Link);
                else if (e.Kind == K::Command && e.Letter == 'a')
                    surface.SetFontColor(m_colors.Text);
                else if (e.Kind == K::Command)
                    ApplyStyleCommand(surface, e.Letter, m_colors.Text, m_colors.Markup);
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
    const TCoord inset = frame ? half : 0;
    TCoord rowTop = y0 + inset;
    TCoord cellX = x0 + inset;
    for (int r = 0; r < rows; ++r) {
        const TCoord rowHeight = cells[r * columns].RowHeight;
        for (int c = 0; c < columns; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * columns + c;
            const TCellDesc &desc = cells[i];
            const TCoord left
                = desc.Centered ? cellX + (desc.ColWidth - desc.CellWidth) / 2 : cellX;
            TMarkupReader cell = cellReader(i);
            LayoutParagraph(surface, left, rowTop, cell, desc.ColWidth, draw);
            cellX += desc.ColWidth;
            if (draw && grid && c != columns - 1) {
                const TCoord bottom
                    = r == rows - 1 ? rowTop + rowHeight + inset - spacing : rowTop + rowHeight;
                surface.SetPen(m_colors.Text, 1);
                surface.MoveTo(cellX - half, rowTop - inset);
                surface.LineTo(cellX - half, bottom);
            }
        }
        rowTop += rowHeight;
        if (r != rows - 1) {
            if (draw && grid) {
                surface.SetPen(m_colors.Text, 1);
                surface.MoveTo(x0, rowTop - half);
                surface.LineTo(cellX + inset - spacing, rowTop - half);
            }
            cellX = x0 + inset;
        }
    }
    if (draw && frame) {
        surface.SetPen(m_colors.Text, 2);
        surface.SetBrush(m_colors.Page, true);
        surface.Rectangle(x0, y0, cellX - half, rowTop - half);
        // Text after the table fills its cells with the page colour again.
        surface.SetBrush(m_colors.Page, false);
    }

    return TTableSpan { cellX, std::max(lineHeight, rowTop - y0) };
}

} // namespace shp
