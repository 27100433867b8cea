#include "PartReader.h"

#include <cstring>

namespace folioweb {

using shp::MarkupCommands::Find;

namespace {

constexpr std::size_t kNone = std::string_view::npos;

} // namespace

std::size_t NextIndent(std::string_view segment, std::size_t pos)
{
    return Find(segment, pos, 'S');
}

std::size_t NextIndentEnd(std::string_view part, std::size_t pos)
{
    return Find(part, pos, 's');
}

std::size_t TPartReader::TCursor::From(std::size_t pos)
{
    if (!m_known || m_at < pos) {
        m_at = m_bar ? m_part.find('|', pos) : Find(m_part, pos, m_command);
        m_known = true;
    }
    return m_at;
}

TPartReader::TPartReader(std::string_view part)
    : m_part(part)
    , m_tableEnd(part, 't')
    , m_cellEnd(part, ',')
    , m_centre(part, 'C')
    , m_frame(part, '=')
    , m_rules(part, '-')
    , m_bar(part, '|', true)
{
}

bool TPartReader::Next(TPartEvent &e)
{
    const std::size_t n = m_part.size();
    if (m_pos >= n)
        return false;
    e = TPartEvent {};
    const void *hit = std::memchr(m_part.data() + m_pos, '\\', n - m_pos);
    const std::size_t backslash
        = hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - m_part.data()) : n;
    if (backslash > m_pos) {
        e.Kind = TPartEventKind::Text;
        e.Pos = m_pos;
        e.Text = m_part.substr(m_pos, backslash - m_pos);
        m_pos = backslash;
        return true;
    }
    e.Pos = backslash;
    if (backslash + 1 == n) {
        // Unlike the page, which drops a backslash at the very end, the
        // converter writes it.
        e.Kind = TPartEventKind::LoneBackslash;
        m_pos = n;
        return true;
    }
    const char command = m_part[backslash + 1];
    m_pos = backslash + 2;
    switch (command) {
    case 'A': {
        // The target runs to the next "|" of the part. Unlike the page,
        // where a target without "|" takes the rest of its paragraph (and a
        // cell's target ends with its cell), here it is empty and the text
        // after it is written; and "|" is looked for across "\," and "\t".
        e.Kind = TPartEventKind::Link;
        const std::size_t end = m_bar.From(m_pos);
        if (end != kNone) {
            e.Text = m_part.substr(m_pos, end - m_pos);
            e.HasBar = true;
            m_pos = end + 1;
        }
        return true;
    }
    case 'T':
        // Two pairs of digits, read before anything else. Unlike the page,
        // which wants two decimal digits each, from 01 to 99, and stops its
        // table at a "\t" even among them, each pair is whatever two bytes
        // follow (MarkupCommands::TableNumber reads them), and "\," and "\t"
        // act wherever they stand, not only between "\T" and its "\t".
        e.Kind = TPartEventKind::Table;
        e.Columns = m_part.substr(m_pos, 2);
        e.Rows = m_part.substr(m_pos + e.Columns.size(), 2);
        m_pos += e.Columns.size() + e.Rows.size();
        return true;
    case ',':
        e.Kind = TPartEventKind::CellEnd;
        if (m_pos + 1 < n && m_part[m_pos] == '\\' && m_part[m_pos + 1] == 't') {
            e.LastCell = true; // the last cell of a table ends right before its end
            m_pos += 2;
        }
        return true;
    default:
        e.Kind = TPartEventKind::Command;
        e.Letter = command;
        return true;
    }
}

bool TPartReader::Framed()
{
    const std::size_t end = m_tableEnd.From(m_pos);
    return end != kNone && m_frame.From(m_pos) < end;
}

bool TPartReader::Ruled()
{
    const std::size_t end = m_tableEnd.From(m_pos);
    return end != kNone && m_rules.From(m_pos) < end;
}

bool TPartReader::CentredCell()
{
    std::size_t end = m_cellEnd.From(m_pos);
    if (end == kNone)
        end = m_tableEnd.From(m_pos);
    return end != kNone && m_centre.From(m_pos) < end;
}

} // namespace folioweb
