#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace shp {

// The reading of topic markup as the page shows it, in one place: the page
// layout, the visible text of find, the checker and the topic editor's
// colours and tables all take their events from here.
//
// The rules:
// - "\\" ends a paragraph; nothing runs on across it (a link target, a
//   table). Everything else is read in pairs from the left: a backslash
//   and the byte after it are one command (MarkupCommands::KindOf tells
//   what it does; a letter that is no command is a command all the same,
//   which does nothing). A backslash at the very end of the text is alone.
// - "\A" starts a link; its target is every byte up to the next "|" of
//   the paragraph (or of the table cell), backslashes included; without a
//   "|" the rest of the paragraph (cell) is the target and nothing more of
//   it is shown.
// - "\T" starts a table that runs up to the first "\t" of its paragraph,
//   or to the paragraph's end. Its head is the four bytes after "\T"
//   (fewer where the table ends sooner): the columns and the rows as two
//   decimal digits each. Only a head of two counts from 01 to 99 shows the
//   table.
// - After the head, pairs again: "\," ends a cell, "\C" centres its cell,
//   "\-" draws the grid and "\=" the frame of the whole table, "\T" is
//   dropped. These table commands are taken out before the cell is read;
//   what remains of a cell is read like a paragraph (a link target in a
//   cell ends at "|" or with the cell). The end of the table ends its last
//   cell.
//
// A pull reader: Next() gives one event after the other, each with its byte
// position. The text can be one whole topic text, or one chunk of it after
// another (the lines of the topic editor): a chunk starts in the state the
// one before it left, and positions count from the chunk's start (a command
// whose backslash ended the chunk before has position -1). A reader is a
// small value: copying it gives a second reader that goes on from the same
// place.

enum class TMarkupEventKind : std::uint8_t {
    Text, // bytes shown as they are
    Command, // a backslash and a letter (Letter), outside a link target; in a
             // table cell, only the letters that are no table command
    LoneBackslash, // a backslash at the very end of the text, outside a link target
    LinkStart, // "\A"
    LinkTarget, // bytes of the target (a backslash carried in from the chunk before has Length 1)
    LinkBar, // the "|" that ends the target
    TableStart, // "\T" (the head follows)
    TableHead, // the head bytes (Length 0 to 4), with Columns, Rows and CountsRead
    CellCommand, // in a table: "\C", "\-", "\=", "\T" (Letter)
    CellEnd, // "\," (Length 2), or the end of the last cell (Length 0)
    TableEnd, // "\t" (Length 2), or Length 0 where the paragraph or text ends the table
    ParagraphEnd, // "\\" (Length 2), or Length 0 at the end of a text whose last paragraph is not
                  // empty
};

struct TMarkupEvent
{
    TMarkupEventKind Kind = TMarkupEventKind::Text;
    char Letter = 0; // Command, CellCommand
    bool CountsRead = false; // TableHead: four decimal digits
    std::ptrdiff_t Pos = 0; // bytes from the start of the text (chunk)
    std::size_t Length = 0;
    int Columns = 0; // TableHead with CountsRead
    int Rows = 0;

    // TableHead: the page draws this table (two counts from 01 to 99).
    bool Shown() const { return CountsRead && Columns > 0 && Rows > 0; }

    bool operator==(const TMarkupEvent &) const = default;
};

// Where reading stands between two bytes.
struct TMarkupReaderState
{
    enum class TMode : std::uint8_t {
        Text, // the text of a paragraph
        Target, // a link target outside tables
        Head, // the head of a table
        Cell, // the cells of a table
        CellTarget, // a link target in a table cell
    };
    TMode Mode = TMode::Text;
    bool Backslash = false; // the last byte was a backslash whose command is still open
    bool InParagraph = false; // the current paragraph holds a byte
    std::uint8_t HeadLength = 0; // Head: bytes of the head read
    std::array<char, 4> Head {};

    bool operator==(const TMarkupReaderState &) const = default;
};

class TMarkupReader
{
public:
    // A whole text.
    explicit TMarkupReader(std::string_view text)
        : m_text(text)
    {
    }

    // One chunk of a text, read from state start on. last: the text ends
    // with this chunk (a backslash at its end is alone, an open table and
    // paragraph end there); otherwise reading stops at the chunk's end and
    // State() is where the next chunk starts.
    TMarkupReader(std::string_view chunk, const TMarkupReaderState &start, bool last)
        : m_text(chunk)
        , m_state(start)
        , m_last(last)
    {
    }

    // The next event; false when the text (chunk) is read.
    bool Next(TMarkupEvent &event)
    {
        if (m_count > 1
            || (m_count == 1 && m_queue[m_first].Kind != TMarkupEventKind::LinkTarget)) {
            Take(event);
            return true;
        }
        return Fill(event);
    }

    const TMarkupReaderState &State() const { return m_state; }

    // From now on no Text events: for readers that look only at the
    // commands (fewer events to pass on).
    void SkipText() { m_skipText = true; }

    // Where reading stands in the text: with State(), where a reader of the
    // rest starts to go on from here (when no event is waiting, as right
    // after a "\," or a table's head).
    std::size_t Position() const { return m_pos; }

    // True while an event read from the text waits to be taken by Next.
    bool Waiting() const { return m_count > 0; }

    // True when no event is left.
    bool AtEnd() const
    {
        if (m_count > 0)
            return false;
        if (m_pos < m_text.size()) {
            if (m_last)
                return false; // every byte left makes an event, at the latest at the end
            TMarkupReader ahead = *this;
            TMarkupEvent event;
            return !ahead.Next(event);
        }
        if (!m_last || m_finished)
            return true;
        // What the end of the text would still close.
        return !m_state.Backslash && m_state.Mode == TMarkupReaderState::TMode::Text
            && !m_state.InParagraph;
    }

    // The text (chunk) read, which the positions count in.
    std::string_view Text() const { return m_text; }

private:
    static constexpr std::size_t kQueue = 8; // a power of two

    bool Fill(TMarkupEvent &event);
    // The first event of the queue, field by field: the fields were just
    // written one by one, and a wider read of them would wait until the
    // writes are done.
    void Take(TMarkupEvent &event)
    {
        const TMarkupEvent &q = m_queue[m_first];
        event.Kind = q.Kind;
        event.Letter = q.Letter;
        event.CountsRead = q.CountsRead;
        event.Pos = q.Pos;
        event.Length = q.Length;
        event.Columns = q.Columns;
        event.Rows = q.Rows;
        m_first = static_cast<std::uint8_t>((m_first + 1) & (kQueue - 1));
        --m_count;
    }
    void Step();
    void Pair(std::ptrdiff_t at, char letter);
    void HeadByte(char c, std::ptrdiff_t end);
    void EndHead(std::ptrdiff_t end);
    void Finish();
    void Push(TMarkupEventKind kind, std::ptrdiff_t pos, std::size_t length, char letter = 0);

    std::string_view m_text;
    std::size_t m_pos = 0;
    TMarkupReaderState m_state;
    bool m_last = true;
    bool m_finished = false;
    bool m_skipText = false;
    std::array<TMarkupEvent, kQueue> m_queue {};
    std::uint8_t m_first = 0;
    std::uint8_t m_count = 0;
};

} // namespace shp
