#pragma once

#include <cstddef>
#include <string_view>

namespace folioweb {

// The converter's reading of topic text, on the command table of
// MarkupCommands.h. It is not the page's reading (MarkupReader.h): the
// page shows what the viewer draws, the converter writes what browsers
// nest. Each place where the two differ says so with "Unlike the page".
//
// A topic text is read in segments, each up to and including its "\\";
// each segment is cut into parts at every "\S"; a part is read command by
// command from the left.

// The segments of a topic text: each up to and including its "\\", a
// non-empty rest as the last. (The page cuts its paragraphs at the same
// places, but a paragraph does not hold its "\\".)
template<typename F> void ForEachSegment(std::string_view text, F onSegment);

// The first "\S" of a segment at or after pos; npos for none. Unlike the
// page, which reads "\S" inside a link target as target text and inside a
// table as a cell's command, the converter cuts at every "\S" before
// reading anything else: each part goes into a cell of its own
// indentation table.
std::size_t NextIndent(std::string_view segment, std::size_t pos);

// The first "\s" of a part at or after pos; npos for none (cut the same
// way, before anything else is read).
std::size_t NextIndentEnd(std::string_view part, std::size_t pos);

enum class TPartEventKind : unsigned char {
    Text, // bytes written as they are
    LoneBackslash, // a backslash at the end of the part
    Command, // a backslash and a letter (Letter), other than the ones below
    Link, // "\A" with its Target, and whether a "|" ended it (HasBar)
    Table, // "\T" with its two pairs of digits (Columns, Rows), read past
    CellEnd, // "\," (LastCell: "\t" right after it, read with it)
};

struct TPartEvent
{
    TPartEventKind Kind = TPartEventKind::Text;
    char Letter = 0;
    bool HasBar = false;
    bool LastCell = false;
    std::size_t Pos = 0; // the backslash (Text: the first byte), from the part's start
    std::string_view Text; // Text: the bytes; Link: the target
    std::string_view Columns; // Table: at most two bytes each
    std::string_view Rows;
};

// The commands of one part, from the left. Every look-ahead keeps a cursor
// that only moves forwards, so reading a part takes time in proportion to
// its length.
class TPartReader
{
public:
    explicit TPartReader(std::string_view part);

    bool Next(TPartEvent &event);

    // Right after a Table event: whether "\=" (Framed) or "\-" (Ruled)
    // stands before the table's "\t" (never without a "\t"). Unlike the
    // page, which takes them anywhere in its table (and not inside a cell's
    // link target), the converter takes them as they stand in the bytes.
    bool Framed();
    bool Ruled();

    // Right after a Table or CellEnd event: whether "\C" stands before the
    // end of the cell that starts there (the next "\,", or with none the
    // next "\t").
    bool CentredCell();

private:
    // The next occurrence of one two-byte command (or, with bar, of "|")
    // at or after a position that never moves backwards.
    class TCursor
    {
    public:
        TCursor(std::string_view part, char command, bool bar = false)
            : m_part(part)
            , m_command(command)
            , m_bar(bar)
        {
        }
        std::size_t From(std::size_t pos);

    private:
        std::string_view m_part;
        char m_command;
        bool m_bar;
        std::size_t m_at = std::string_view::npos;
        bool m_known = false;
    };

    std::string_view m_part;
    std::size_t m_pos = 0;
    TCursor m_tableEnd; // "\t"
    TCursor m_cellEnd; // "\,"
    TCursor m_centre; // "\C"
    TCursor m_frame; // "\="
    TCursor m_rules; // "\-"
    TCursor m_bar; // "|"
};

} // namespace folioweb

#include "MarkupCommands.h"

namespace folioweb {

template<typename F> void ForEachSegment(std::string_view text, F onSegment)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t separator = shp::MarkupCommands::Find(text, pos, '\\');
        if (separator == std::string_view::npos) {
            onSegment(text.substr(pos), pos);
            return;
        }
        onSegment(text.substr(pos, separator + 2 - pos), pos);
        pos = separator + 2;
    }
}

} // namespace folioweb
