// One line of the help file to its HTML block: the anchor, the translation
// of every markup command, the separator.
//
// Everything runs in time proportional to the input plus the output: the
// scan moves by position through each segment, every look-ahead ("\t",
// "\,", "\C", "\=", "\-", "|") keeps a cursor that only moves forwards, and
// nested "\S" are handled by a loop instead of recursion.
#include "folioweb2.h"

#include "Cp1252.h"
#include "HtmlText.h"
#include "TagCodes.h"
#include "UserError.h"

#include <cstring>

namespace {

constexpr size_t kNone = std::string_view::npos;

// The position of the first "\" followed by c at or after pos, or kNone.
size_t FindCommand(std::string_view s, size_t pos, char c)
{
    while (pos + 1 < s.size()) {
        const void *hit = std::memchr(s.data() + pos, '\\', s.size() - pos - 1);
        if (!hit)
            return kNone;
        const size_t at = static_cast<size_t>(static_cast<const char *>(hit) - s.data());
        if (s[at + 1] == c)
            return at;
        pos = at + 1;
    }
    return kNone;
}

// The next occurrence of one two-byte command within one part, for scan
// positions that never move backwards: each byte is searched at most once.
class CommandCursor
{
public:
    CommandCursor(std::string_view part, char command)
        : m_part(part)
        , m_command(command)
    {
    }

    // First occurrence at or after pos; kNone when there is none.
    size_t From(size_t pos)
    {
        if (!m_known || m_at < pos) {
            m_at = FindCommand(m_part, pos, m_command);
            m_known = true;
        }
        return m_at;
    }

private:
    std::string_view m_part;
    char m_command;
    size_t m_at = kNone;
    bool m_known = false;
};

// The next "|" within one part, for scan positions that never move
// backwards.
class BarCursor
{
public:
    explicit BarCursor(std::string_view part)
        : m_part(part)
    {
    }

    size_t From(size_t pos)
    {
        if (!m_known || m_at < pos) {
            m_at = m_part.find('|', pos);
            m_known = true;
        }
        return m_at;
    }

private:
    std::string_view m_part;
    size_t m_at = kNone;
    bool m_known = false;
};

// One pair of table digits: an optional sign and one or two decimal digits.
// Anything else, an empty pair included, is refused.
int TableNumber(std::string_view pair)
{
    size_t i = 0;
    bool negative = false;
    if (i < pair.size() && (pair[i] == '+' || pair[i] == '-')) {
        negative = pair[i] == '-';
        ++i;
    }
    int value = 0;
    bool digits = false;
    for (; i < pair.size(); ++i) {
        if (pair[i] < '0' || pair[i] > '9') {
            digits = false;
            break;
        }
        value = value * 10 + (pair[i] - '0');
        digits = true;
    }
    if (!digits) {
        // Control bytes would vanish from the message, a NUL would cut it
        // short: they show as "?".
        std::string shown(pair);
        for (char &c : shown)
            if (static_cast<unsigned char>(c) < 0x20)
                c = '?';
        throw UserError(MessageWith(Msg::NotAnInteger, Cp1252::ToUtf8(shown)));
    }
    return negative ? -value : value;
}

bool StartsWithAsm(std::string_view target)
{
    if (target.size() < 4)
        return false;
    const char want[] = "ASM_";
    for (size_t i = 0; i < 4; ++i) {
        char c = target[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != want[i])
            return false;
    }
    return true;
}

} // namespace

std::string TSHPConverter::AnchorName(std::string_view name)
{
    std::string out;
    AppendAnchorName(&out, name);
    return out;
}

void TSHPConverter::ConvertTopic(std::string_view line)
{
    m_indentActive = false;
    const size_t eq = line.find('=');
    const std::string_view name = eq == kNone ? std::string_view() : line.substr(0, eq);
    const std::string_view text = eq == kNone ? line : line.substr(eq + 1);

    WriteRaw("<a name=\"");
    AppendAnchorName(&m_out, name);
    WriteRaw("\"><br></a>\r\n");

    // Segments run up to and including each "\\"; a non-empty rest is the
    // last one.
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t separator = FindCommand(text, pos, '\\');
        if (separator == kNone) {
            ConvertText(text.substr(pos));
            break;
        }
        ConvertText(text.substr(pos, separator + 2 - pos));
        pos = separator + 2;
    }

    while (!m_openTags.IsEmpty()) {
        WriteCloseTag(m_openTags.Top());
        m_openTags.Pop();
    }
    WriteRaw("\r\n<br><hr>\r\n");
    m_openTags.Clear();
    m_pendingTags.Clear();
    ++m_topicCount;
}

void TSHPConverter::ConvertText(std::string_view segment)
{
    // Each "\S" starts a new indentation table: the text before it goes into
    // the first cell, the text after it into the second. The text after it
    // may hold further "\S"; each of them nests one level deeper, and every
    // level closes its cell and row once the innermost text is done.
    size_t levels = 0;
    size_t pos = 0;
    for (;;) {
        const size_t indent = FindCommand(segment, pos, 'S');
        if (indent == kNone)
            break;
        CloseElement(TagCode::Cell);
        CloseElement(TagCode::Row);
        CloseElement(TagCode::IndentTable);
        m_indentActive = false;
        OpenIndentTable();
        OpenRow();
        OpenCell();
        ConvertPart(segment.substr(pos, indent - pos), true);
        CloseElement(TagCode::Cell);
        OpenCell();
        pos = indent + 2;
        ++levels;
    }
    // When the text after the last "\S" holds "\s", that text stays in its
    // cell and the indentation ends right after it.
    const std::string_view last = segment.substr(pos);
    bool endsIndent = levels > 0 && FindCommand(last, 0, 's') != kNone;
    ConvertPart(last, !endsIndent);
    for (; levels > 0; --levels) {
        CloseElement(TagCode::Cell);
        CloseElement(TagCode::Row);
        if (endsIndent) {
            CloseElement(TagCode::IndentTable);
            endsIndent = false;
        }
        m_indentActive = m_openTags.Contains(TagCode::IndentTable);
    }
}

// A piece of a segment that holds no "\S": the command scan. A "\s" in it
// ends the indentation before the text when endIndentFirst is true.
void TSHPConverter::ConvertPart(std::string_view part, bool endIndentFirst)
{
    if (endIndentFirst && FindCommand(part, 0, 's') != kNone) {
        CloseElement(TagCode::Cell);
        CloseElement(TagCode::Row);
        CloseElement(TagCode::IndentTable);
        m_indentActive = false;
    }
    if (m_indentActive) {
        OpenRow();
        OpenCell();
    }

    int breakCount = 0;
    int columnCount = 0;
    int column = 0;
    CommandCursor tableEnd(part, 't');
    CommandCursor cellEnd(part, ',');
    CommandCursor centre(part, 'C');
    CommandCursor frame(part, '=');
    CommandCursor rules(part, '-');
    BarCursor bar(part);

    // Opens the cell whose text starts at from: centred when "\C" stands
    // before the next "\," (or, with none, before the next "\t").
    auto openNextCell = [&](size_t from) {
        size_t end = cellEnd.From(from);
        if (end == kNone)
            end = tableEnd.From(from);
        if (end != kNone && centre.From(from) < end)
            OpenCentredCell();
        else
            OpenCell();
    };

    const size_t n = part.size();
    size_t pos = 0;
    for (;;) {
        const void *hit = std::memchr(part.data() + pos, '\\', n - pos);
        if (!hit)
            break;
        const size_t backslash = static_cast<size_t>(static_cast<const char *>(hit) - part.data());
        if (backslash > pos) {
            const std::string_view text = part.substr(pos, backslash - pos);
            WriteText(text);
            if (text != " ")
                breakCount = 0;
        }
        if (backslash + 1 == n) {
            WriteText("\\");
            pos = n;
            break;
        }
        const char command = part[backslash + 1];
        pos = backslash + 2;
        switch (command) {
        case '\\':
            if (breakCount < 1)
                WriteRaw("<br>\r\n");
            ++breakCount;
            break;
        case 'B':
            CloseElement(TagCode::Bold);
            m_pendingTags.Push(TagCode::Bold);
            break;
        case 'b':
            CloseElement(TagCode::Bold);
            break;
        case 'I':
            CloseElement(TagCode::Italic);
            m_pendingTags.Push(TagCode::Italic);
            break;
        case 'i':
            CloseElement(TagCode::Italic);
            break;
        case 'U':
            CloseElement(TagCode::Underline);
            m_pendingTags.Push(TagCode::Underline);
            break;
        case 'u':
            CloseElement(TagCode::Underline);
            break;
        case 'H':
            if (m_openTags.Contains(TagCode::Small) || m_pendingTags.Contains(TagCode::Small))
                CloseElement(TagCode::Small);
            else
                m_pendingTags.Push(TagCode::Big);
            break;
        case 'h':
            if (m_openTags.Contains(TagCode::Big) || m_pendingTags.Contains(TagCode::Big))
                CloseElement(TagCode::Big);
            else
                m_pendingTags.Push(TagCode::Small);
            break;
        case 'L':
            CloseElement(TagCode::SymbolFont);
            CloseElement(TagCode::Teletype);
            m_pendingTags.Push(TagCode::Teletype);
            break;
        case 'l':
            CloseElement(TagCode::Teletype);
            break;
        case 'Y':
            CloseElement(TagCode::Teletype);
            CloseElement(TagCode::SymbolFont);
            m_pendingTags.Push(TagCode::SymbolFont);
            break;
        case 'y':
            CloseElement(TagCode::SymbolFont);
            break;
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
        case '<':
        case '>':
        case '.':
            SetColour(command);
            break;
        case 'A': {
            std::string_view target;
            const size_t end = bar.From(pos);
            if (end != kNone) {
                target = part.substr(pos, end - pos);
                pos = end + 1;
            }
            StartLink(target);
            break;
        }
        case 'a':
            CloseElement(TagCode::Link);
            break;
        case 'T': {
            const std::string_view columns = part.substr(pos, 2);
            const std::string_view rows = part.substr(pos + columns.size(), 2);
            columnCount = TableNumber(columns);
            TableNumber(rows);
            pos += columns.size() + rows.size();
            const size_t end = tableEnd.From(pos);
            const bool framed = end != kNone && frame.From(pos) < end;
            const bool ruled = end != kNone && rules.From(pos) < end;
            OpenGridTable(framed, ruled);
            OpenRow();
            openNextCell(pos);
            column = 1;
            break;
        }
        case ',':
            CloseElement(TagCode::Cell);
            if (pos + 1 < n && part[pos] == '\\' && part[pos + 1] == 't') {
                // The last cell of a table ends right before its end: no
                // further cell; the "\t" then closes the row and the table.
                pos += 2;
                CloseElement(TagCode::Row);
                CloseElement(TagCode::GridTable);
                breakCount = 1;
                break;
            }
            ++column;
            if (column > columnCount) {
                column = 1;
                CloseElement(TagCode::Row);
                OpenRow();
            }
            openNextCell(pos);
            break;
        case 't':
            CloseElement(TagCode::Cell);
            CloseElement(TagCode::Row);
            CloseElement(TagCode::GridTable);
            breakCount = 1;
            break;
        case 'c':
            WriteRaw("<font face=\"Symbol\">&#8730;</font>");
            break;
        case '/':
            WriteText("\\");
            break;
        case 'd':
            if (m_indentActive) {
                CloseElement(TagCode::Cell);
                OpenCell();
            }
            break;
        default:
            // "\s", "\C", "\-", "\=" and unknown commands write nothing.
            break;
        }
    }
    if (pos < n)
        WriteText(part.substr(pos));
    if (m_indentActive) {
        CloseElement(TagCode::Cell);
        CloseElement(TagCode::Row);
    }
}

void TSHPConverter::StartLink(std::string_view target)
{
    m_openTags.Push(TagCode::Link);
    if (m_assemblerFile && !StartsWithAsm(target))
        WriteRaw("<a href=\"parser.html#");
    else
        WriteRaw("<a href=\"#");
    AppendAnchorName(&m_out, target);
    WriteRaw("\">");
}

void TSHPConverter::SetColour(char command)
{
    static constexpr uint8_t kColours[] = {
        TagCode::Fuchsia,
        TagCode::Maroon,
        TagCode::Green,
        TagCode::Navy,
        TagCode::Teal,
        TagCode::Purple,
        TagCode::Red,
        TagCode::Lime,
        TagCode::Blue,
        TagCode::Aqua,
        TagCode::Silver,
        TagCode::Gray,
    };
    for (uint8_t colour : kColours)
        CloseElement(colour);
    uint8_t colour = 0;
    if (command >= '0' && command <= '9')
        colour = kColours[command - '0'];
    else if (command == '<')
        colour = TagCode::Silver;
    else if (command == '>')
        colour = TagCode::Gray;
    if (colour != 0)
        m_pendingTags.Push(colour);
}
