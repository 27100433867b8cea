#include "MarkupReader.h"

#include <cstring>

namespace shp {

namespace {

using TMode = TMarkupReaderState::TMode;
using K = TMarkupEventKind;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool TMarkupReader::Fill(TMarkupEvent &event)
{
    // A target's bytes come out in one piece where they stand together.
    while (m_count == 0 || (m_count == 1 && m_queue[m_first].Kind == K::LinkTarget)) {
        if (m_pos < m_text.size()) {
            Step();
        } else if (m_last && !m_finished) {
            m_finished = true;
            Finish();
        } else {
            break;
        }
    }
    if (m_count == 0)
        return false;
    Take(event);
    return true;
}

void TMarkupReader::Push(TMarkupEventKind kind, std::ptrdiff_t pos, std::size_t length, char letter)
{
    if (kind == K::LinkTarget && m_count > 0) {
        TMarkupEvent &last = m_queue[(m_first + m_count - 1) & (kQueue - 1)];
        if (last.Kind == K::LinkTarget
            && last.Pos + static_cast<std::ptrdiff_t>(last.Length) == pos) {
            last.Length += length;
            return;
        }
    }
    TMarkupEvent &e = m_queue[(m_first + m_count) & (kQueue - 1)];
    e = TMarkupEvent {};
    e.Kind = kind;
    e.Pos = pos;
    e.Length = length;
    e.Letter = letter;
    ++m_count;
}

// Reads on from m_pos: a run of text or target bytes, one head byte, or the
// command of an open backslash.
void TMarkupReader::Step()
{
    const char *d = m_text.data();
    const std::size_t n = m_text.size();
    if (m_state.Backslash) {
        m_state.Backslash = false;
        const char letter = d[m_pos++];
        Pair(static_cast<std::ptrdiff_t>(m_pos) - 2, letter);
        return;
    }
    m_state.InParagraph = true;
    switch (m_state.Mode) {
    case TMode::Text:
    case TMode::Cell: {
        // Backslashes stand close together in markup: the first bytes are
        // looked at here, the rest by memchr.
        std::size_t end = m_pos;
        const std::size_t near = n - m_pos < 16 ? n : m_pos + 16;
        while (end < near && d[end] != '\\')
            ++end;
        if (end == near && end < n) {
            const void *far = std::memchr(d + end, '\\', n - end);
            end = far ? static_cast<std::size_t>(static_cast<const char *>(far) - d) : n;
        }
        const bool hit = end < n;
        if (end > m_pos && !m_skipText)
            Push(K::Text, static_cast<std::ptrdiff_t>(m_pos), end - m_pos);
        m_pos = end;
        if (!hit)
            return;
        ++m_pos;
        if (m_pos == n) {
            m_state.Backslash = true; // its command comes with the next chunk, if any
            return;
        }
        const char letter = d[m_pos++];
        Pair(static_cast<std::ptrdiff_t>(m_pos) - 2, letter); // in the same step: fewer calls
        return;
    }
    case TMode::Target:
    case TMode::CellTarget: {
        std::size_t end = m_pos;
        while (end < n && d[end] != '\\' && d[end] != '|')
            ++end;
        if (end > m_pos)
            Push(K::LinkTarget, static_cast<std::ptrdiff_t>(m_pos), end - m_pos);
        m_pos = end;
        if (end == n)
            return;
        if (d[end] == '|') {
            Push(K::LinkBar, static_cast<std::ptrdiff_t>(end), 1);
            m_state.Mode = m_state.Mode == TMode::Target ? TMode::Text : TMode::Cell;
        } else {
            m_state.Backslash = true;
        }
        ++m_pos;
        return;
    }
    case TMode::Head: {
        const char c = d[m_pos++];
        if (c == '\\')
            m_state.Backslash = true; // "\t" or "\\" would end the table here
        else
            HeadByte(c, static_cast<std::ptrdiff_t>(m_pos));
        return;
    }
    }
}

// The backslash at `at` and the byte after it.
void TMarkupReader::Pair(std::ptrdiff_t at, char letter)
{
    TMarkupReaderState &s = m_state;
    if (letter == '\\') { // the end of the paragraph ends everything in it
        if (s.Mode == TMode::Head)
            EndHead(at);
        if (s.Mode == TMode::Head || s.Mode == TMode::Cell || s.Mode == TMode::CellTarget) {
            Push(K::CellEnd, at, 0);
            Push(K::TableEnd, at, 0);
        }
        Push(K::ParagraphEnd, at, 2);
        s.Mode = TMode::Text;
        s.InParagraph = false;
        return;
    }
    switch (s.Mode) {
    case TMode::Text:
        if (letter == 'A') {
            Push(K::LinkStart, at, 2);
            s.Mode = TMode::Target;
        } else if (letter == 'T') {
            Push(K::TableStart, at, 2);
            s.Mode = TMode::Head;
            s.HeadLength = 0;
        } else {
            Push(K::Command, at, 2, letter);
        }
        return;
    case TMode::Target:
        // A backslash of the target; the byte after it is read on its own
        // (a "|" ends the target).
        Push(K::LinkTarget, at, 1);
        --m_pos;
        return;
    case TMode::Head:
        if (letter == 't') {
            EndHead(at);
            Push(K::CellEnd, at, 0);
            Push(K::TableEnd, at, 2);
            s.Mode = TMode::Text;
            return;
        }
        HeadByte('\\', at + 1);
        --m_pos; // the byte after it is read on its own
        return;
    case TMode::Cell:
    case TMode::CellTarget:
        switch (letter) {
        case 't':
            Push(K::CellEnd, at, 0);
            Push(K::TableEnd, at, 2);
            s.Mode = TMode::Text;
            return;
        case ',':
            Push(K::CellEnd, at, 2);
            s.Mode = TMode::Cell;
            return;
        case 'C':
        case '-':
        case '=':
        case 'T':
            Push(K::CellCommand, at, 2, letter);
            return;
        default:
            break;
        }
        if (s.Mode == TMode::CellTarget) {
            Push(K::LinkTarget, at, 1);
            --m_pos;
        } else if (letter == 'A') {
            Push(K::LinkStart, at, 2);
            s.Mode = TMode::CellTarget;
        } else {
            Push(K::Command, at, 2, letter);
        }
        return;
    }
}

// One byte of a table head, ending before end.
void TMarkupReader::HeadByte(char c, std::ptrdiff_t end)
{
    m_state.Head[m_state.HeadLength++] = c;
    if (m_state.HeadLength == 4) {
        EndHead(end);
        m_state.Mode = TMode::Cell;
    }
}

// The head ends before end: four bytes, or fewer where the table ends.
void TMarkupReader::EndHead(std::ptrdiff_t end)
{
    const std::size_t length = m_state.HeadLength;
    Push(K::TableHead, end - static_cast<std::ptrdiff_t>(length), length);
    TMarkupEvent &e = m_queue[(m_first + m_count - 1) & (kQueue - 1)];
    const std::array<char, 4> &h = m_state.Head;
    if (length == 4 && IsDigit(h[0]) && IsDigit(h[1]) && IsDigit(h[2]) && IsDigit(h[3])) {
        e.CountsRead = true;
        e.Columns = (h[0] - '0') * 10 + (h[1] - '0');
        e.Rows = (h[2] - '0') * 10 + (h[3] - '0');
    }
    m_state.HeadLength = 0;
    m_state.Head = {};
}

// The end of the text: a backslash left alone, the open table, the last
// paragraph.
void TMarkupReader::Finish()
{
    TMarkupReaderState &s = m_state;
    const auto n = static_cast<std::ptrdiff_t>(m_text.size());
    if (s.Backslash) {
        s.Backslash = false;
        switch (s.Mode) {
        case TMode::Text:
        case TMode::Cell:
            Push(K::LoneBackslash, n - 1, 1);
            break;
        case TMode::Target:
        case TMode::CellTarget:
            Push(K::LinkTarget, n - 1, 1);
            break;
        case TMode::Head:
            HeadByte('\\', n);
            break;
        }
    }
    if (s.Mode == TMode::Head)
        EndHead(n);
    if (s.Mode == TMode::Head || s.Mode == TMode::Cell || s.Mode == TMode::CellTarget) {
        Push(K::CellEnd, n, 0);
        Push(K::TableEnd, n, 0);
    }
    s.Mode = TMode::Text;
    if (s.InParagraph)
        Push(K::ParagraphEnd, n, 0);
    s.InParagraph = false;
}

} // namespace shp
