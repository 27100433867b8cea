// One line of the help file to its HTML block: the anchor, the translation
// of every markup command, the separator.
//
// Everything runs in time proportional to the input plus the output: the
// scan moves by position through each paragraph, every look-ahead ("\t",
// "\,", "\C", "\=", "\-", "|") keeps a cursor that only moves forwards, and
// nested "\S" are handled by a loop instead of recursion.
#include "TopicTranslator.h"

#include "Cp1252.h"
#include "HtmlText.h"
#include "MarkupCommands.h"
#include "NestingWriter.h"
#include "TagCodes.h"
#include "UserError.h"

#include <array>
#include <cstring>

using namespace shp;

namespace folioweb {
namespace {

constexpr size_t kNone = std::string_view::npos;

using MarkupCommands::Find;

// The next occurrence of one two-byte command (or, with bar, of "|") within
// one part, for scan positions that never move backwards: each byte is
// searched at most once.
class TCursor
{
public:
    TCursor(std::string_view part, char command, bool bar = false)
        : m_part(part)
        , m_command(command)
        , m_bar(bar)
    {
    }

    // First occurrence at or after pos; kNone when there is none.
    size_t From(size_t pos)
    {
        if (!m_known || m_at < pos) {
            m_at = m_bar ? m_part.find('|', pos) : Find(m_part, pos, m_command);
            m_known = true;
        }
        return m_at;
    }

private:
    std::string_view m_part;
    char m_command;
    bool m_bar;
    size_t m_at = kNone;
    bool m_known = false;
};

// One pair of table digits: an optional sign and one or two decimal digits.
// Anything else, an empty pair included, is refused.
int TableNumber(std::string_view pair)
{
    if (const std::optional<int> number = MarkupCommands::TableNumber(pair))
        return *number;
    // Control bytes would vanish from the message, a NUL would cut it short:
    // they show as "?".
    std::string shown(pair);
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    throw UserError(MessageWith(Msg::NotAnInteger, Cp1252::ToUtf8(shown)));
}

bool StartsWithAsm(std::string_view target)
{
    return target.size() >= 4 && Cp1252::ToUpperAscii(target.substr(0, 4)) == "ASM_";
}

// The commands by what they act on.
enum class TGroup : uint8_t { None, LineBreak, Style, Colour, Link, GridTable, Indent, Other };

constexpr std::array<TGroup, 256> MakeGroups()
{
    std::array<TGroup, 256> g {};
    g['\\'] = TGroup::LineBreak;
    for (char c : { 'B', 'b', 'I', 'i', 'U', 'u', 'H', 'h', 'L', 'l', 'Y', 'y' })
        g[static_cast<unsigned char>(c)] = TGroup::Style;
    for (char c : { '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '<', '>', '.' })
        g[static_cast<unsigned char>(c)] = TGroup::Colour;
    g['A'] = g['a'] = TGroup::Link;
    g['T'] = g[','] = g['t'] = TGroup::GridTable;
    g['d'] = TGroup::Indent;
    g['c'] = g['/'] = TGroup::Other;
    return g;
}

constexpr std::array<TGroup, 256> kGroups = MakeGroups();

} // namespace

// The state of the command scan through one part of a paragraph.
struct TTopicTranslator::TScan
{
    explicit TScan(std::string_view text)
        : part(text)
        , tableEnd(text, 't')
        , cellEnd(text, ',')
        , centre(text, 'C')
        , frame(text, '=')
        , rules(text, '-')
        , bar(text, '|', true)
    {
    }

    std::string_view part;
    size_t pos = 0; // where the scan goes on
    int breakCount = 0; // line breaks since the last text
    int columnCount = 0; // columns of the grid table
    int column = 0; // the column of the current cell
    TCursor tableEnd; // "\t"
    TCursor cellEnd; // "\,"
    TCursor centre; // "\C"
    TCursor frame; // "\="
    TCursor rules; // "\-"
    TCursor bar; // "|" after a link target
};

TTopicTranslator::TTopicTranslator(TNestingWriter &writer)
    : m_writer(writer)
{
}

std::string TTopicTranslator::AnchorName(std::string_view name)
{
    std::string out;
    AppendAnchorName(&out, name);
    return out;
}

void TTopicTranslator::ConvertTopic(std::string_view line)
{
    m_indentActive = false;
    m_line = line;
    m_refusedTableColumn = 0;
    const size_t eq = line.find('=');
    const std::string_view name = eq == kNone ? std::string_view() : line.substr(0, eq);
    const std::string_view text = eq == kNone ? line : line.substr(eq + 1);

    m_writer.WriteRaw("<a name=\"");
    m_writer.WriteAnchorName(name);
    m_writer.WriteLine("\"><br></a>");

    // Paragraphs run up to and including each "\\"; a non-empty rest is the
    // last one.
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t separator = Find(text, pos, '\\');
        if (separator == kNone) {
            ConvertText(text.substr(pos));
            break;
        }
        ConvertText(text.substr(pos, separator + 2 - pos));
        pos = separator + 2;
    }

    m_writer.CloseAll();
    m_writer.WriteLine("");
    m_writer.WriteLine("<br><hr>");
    m_line = {};
    ++m_topicCount;
}

void TTopicTranslator::ConvertText(std::string_view segment)
{
    // Each "\S" starts a new indentation table: the text before it goes into
    // the first cell, the text after it into the second. The text after it
    // may hold further "\S"; each of them nests one level deeper, and every
    // level closes its cell and row once the innermost text is done.
    size_t levels = 0;
    size_t pos = 0;
    for (;;) {
        const size_t indent = Find(segment, pos, 'S');
        if (indent == kNone)
            break;
        m_writer.CloseElement(TagCode::Cell);
        m_writer.CloseElement(TagCode::Row);
        m_writer.CloseElement(TagCode::IndentTable);
        m_indentActive = false;
        m_writer.OpenIndentTable();
        m_writer.OpenRow();
        m_writer.OpenCell();
        ConvertPart(segment.substr(pos, indent - pos));
        m_writer.CloseElement(TagCode::Cell);
        m_writer.OpenCell();
        pos = indent + 2;
        ++levels;
    }
    // When the text after the last "\S" holds "\s", that text stays in its
    // cell and the indentation ends right after it.
    const std::string_view last = segment.substr(pos);
    bool endsIndent = levels > 0 && Find(last, 0, 's') != kNone;
    ConvertPart(last);
    for (; levels > 0; --levels) {
        m_writer.CloseElement(TagCode::Cell);
        m_writer.CloseElement(TagCode::Row);
        if (endsIndent) {
            m_writer.CloseElement(TagCode::IndentTable);
            endsIndent = false;
        }
        m_indentActive = m_writer.OpenTags().Contains(TagCode::IndentTable);
    }
}

// A piece of a paragraph that holds no "\S": the command scan. A "\s" acts
// only while an indentation table is in use, that is in a whole paragraph
// after the one that held "\S" (the pieces around a "\S" run without):
// at the paragraph's start it ends the indentation before the text; further
// on, the paragraph is the block's last row and the indentation ends after
// it.
void TTopicTranslator::ConvertPart(std::string_view part)
{
    bool lastRow = false;
    if (m_indentActive) {
        const size_t end = Find(part, 0, 's');
        if (end == 0) {
            m_writer.CloseElement(TagCode::Cell);
            m_writer.CloseElement(TagCode::Row);
            m_writer.CloseElement(TagCode::IndentTable);
            m_indentActive = false;
        }
        lastRow = end != 0 && end != kNone;
    }
    if (m_indentActive) {
        m_writer.OpenRow();
        m_writer.OpenCell();
    }

    TScan scan(part);
    const size_t n = part.size();
    for (;;) {
        const void *hit = std::memchr(part.data() + scan.pos, '\\', n - scan.pos);
        if (!hit)
            break;
        const size_t backslash = static_cast<size_t>(static_cast<const char *>(hit) - part.data());
        if (backslash > scan.pos) {
            const std::string_view text = part.substr(scan.pos, backslash - scan.pos);
            m_writer.WriteText(text);
            if (text != " ")
                scan.breakCount = 0;
        }
        if (backslash + 1 == n) {
            m_writer.WriteText("\\");
            scan.pos = n;
            break;
        }
        const char command = part[backslash + 1];
        scan.pos = backslash + 2;
        Command(command, scan);
    }
    if (scan.pos < n)
        m_writer.WriteText(part.substr(scan.pos));
    if (m_indentActive) {
        m_writer.CloseElement(TagCode::Cell);
        m_writer.CloseElement(TagCode::Row);
    }
    if (lastRow) {
        m_writer.CloseElement(TagCode::IndentTable);
        m_indentActive = false;
    }
}

void TTopicTranslator::Command(char command, TScan &scan)
{
    switch (kGroups[static_cast<unsigned char>(command)]) {
    case TGroup::LineBreak:
        if (scan.breakCount < 1)
            m_writer.WriteLine("<br>");
        ++scan.breakCount;
        break;
    case TGroup::Style:
        StyleCommand(command);
        break;
    case TGroup::Colour:
        SetColour(command);
        break;
    case TGroup::Link:
        LinkCommand(command, scan);
        break;
    case TGroup::GridTable:
        GridTableCommand(command, scan);
        break;
    case TGroup::Indent:
        IndentCommand(command);
        break;
    case TGroup::Other:
        OtherCommand(command);
        break;
    case TGroup::None:
        // "\s", "\C", "\-", "\=" and unknown commands write nothing.
        break;
    }
}

// Bold, italic, underline, sizes and the Courier and Symbol faces. Switching
// one on while it is on closes it and opens it anew at the next text.
void TTopicTranslator::StyleCommand(char command)
{
    TTagStack &open = m_writer.OpenTags();
    TTagStack &pending = m_writer.PendingTags();
    const auto switchOn = [&](uint8_t code) {
        m_writer.CloseElement(code);
        pending.Push(code);
    };
    switch (command) {
    case 'B':
        switchOn(TagCode::Bold);
        break;
    case 'b':
        m_writer.CloseElement(TagCode::Bold);
        break;
    case 'I':
        switchOn(TagCode::Italic);
        break;
    case 'i':
        m_writer.CloseElement(TagCode::Italic);
        break;
    case 'U':
        switchOn(TagCode::Underline);
        break;
    case 'u':
        m_writer.CloseElement(TagCode::Underline);
        break;
    case 'H': // one size up: a small level goes, or a big one comes
        if (open.Contains(TagCode::Small) || pending.Contains(TagCode::Small))
            m_writer.CloseElement(TagCode::Small);
        else
            pending.Push(TagCode::Big);
        break;
    case 'h':
        if (open.Contains(TagCode::Big) || pending.Contains(TagCode::Big))
            m_writer.CloseElement(TagCode::Big);
        else
            pending.Push(TagCode::Small);
        break;
    case 'L': // Courier and the Symbol face exclude each other
        m_writer.CloseElement(TagCode::SymbolFont);
        switchOn(TagCode::Teletype);
        break;
    case 'l':
        m_writer.CloseElement(TagCode::Teletype);
        break;
    case 'Y':
        m_writer.CloseElement(TagCode::Teletype);
        switchOn(TagCode::SymbolFont);
        break;
    case 'y':
        m_writer.CloseElement(TagCode::SymbolFont);
        break;
    default:
        break;
    }
}

void TTopicTranslator::SetColour(char command)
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
        m_writer.CloseElement(colour);
    uint8_t colour = 0;
    if (command >= '0' && command <= '9')
        colour = kColours[command - '0'];
    else if (command == '<')
        colour = TagCode::Silver;
    else if (command == '>')
        colour = TagCode::Gray;
    if (colour != 0)
        m_writer.PendingTags().Push(colour);
}

// "\A" starts a link to the target up to the next "|" (empty without one);
// "\a" ends it.
void TTopicTranslator::LinkCommand(char command, TScan &scan)
{
    if (command == 'a') {
        m_writer.CloseElement(TagCode::Link);
        return;
    }
    std::string_view target;
    const size_t end = scan.bar.From(scan.pos);
    if (end != kNone) {
        target = scan.part.substr(scan.pos, end - scan.pos);
        scan.pos = end + 1;
    }
    StartLink(target);
}

void TTopicTranslator::StartLink(std::string_view target)
{
    const bool foreign = m_assemblerFile && !StartsWithAsm(target);
    m_parserPageLinks += foreign;
    m_writer.OpenLink(foreign ? "<a href=\"parser.html#" : "<a href=\"#");
    m_writer.WriteAnchorName(target);
    m_writer.WriteRaw("\">");
}

// "\T" opens a grid table (columns, an unused number, frame and rules from
// "\=" and "\-" before its "\t"), "\," starts the next cell, "\t" ends it.
void TTopicTranslator::GridTableCommand(char command, TScan &scan)
{
    const std::string_view part = scan.part;
    switch (command) {
    case 'T': {
        const std::string_view columns = part.substr(scan.pos, 2);
        const std::string_view rows = part.substr(scan.pos + columns.size(), 2);
        // The parts are pieces of the line being converted (unless
        // ConvertText is called by itself): the column of this "\T" there.
        const auto command = reinterpret_cast<uintptr_t>(part.data() + scan.pos - 2);
        const auto line = reinterpret_cast<uintptr_t>(m_line.data());
        if (command >= line && command < line + m_line.size())
            m_refusedTableColumn = command - line + 1;
        scan.columnCount = TableNumber(columns);
        TableNumber(rows);
        m_refusedTableColumn = 0;
        scan.pos += columns.size() + rows.size();
        const size_t end = scan.tableEnd.From(scan.pos);
        const bool framed = end != kNone && scan.frame.From(scan.pos) < end;
        const bool ruled = end != kNone && scan.rules.From(scan.pos) < end;
        m_writer.OpenGridTable(framed, ruled);
        m_writer.OpenRow();
        OpenNextCell(scan, scan.pos);
        scan.column = 1;
        break;
    }
    case ',':
        m_writer.CloseElement(TagCode::Cell);
        if (scan.pos + 1 < part.size() && part[scan.pos] == '\\' && part[scan.pos + 1] == 't') {
            // The last cell of a table ends right before its end: no
            // further cell; the "\t" then closes the row and the table.
            scan.pos += 2;
            m_writer.CloseElement(TagCode::Row);
            m_writer.CloseElement(TagCode::GridTable);
            scan.breakCount = 1;
            break;
        }
        ++scan.column;
        if (scan.column > scan.columnCount) {
            scan.column = 1;
            m_writer.CloseElement(TagCode::Row);
            m_writer.OpenRow();
        }
        OpenNextCell(scan, scan.pos);
        break;
    case 't':
        m_writer.CloseElement(TagCode::Cell);
        m_writer.CloseElement(TagCode::Row);
        m_writer.CloseElement(TagCode::GridTable);
        scan.breakCount = 1;
        break;
    default:
        break;
    }
}

// Opens the cell whose text starts at from: centred when "\C" stands before
// the next "\," (or, with none, before the next "\t").
void TTopicTranslator::OpenNextCell(TScan &scan, size_t from)
{
    size_t end = scan.cellEnd.From(from);
    if (end == kNone)
        end = scan.tableEnd.From(from);
    if (end != kNone && scan.centre.From(from) < end)
        m_writer.OpenCentredCell();
    else
        m_writer.OpenCell();
}

// "\d" moves on to the indented column of an indentation table; "\S" and
// "\s" act through ConvertText.
void TTopicTranslator::IndentCommand(char command)
{
    if (command == 'd' && m_indentActive) {
        m_writer.CloseElement(TagCode::Cell);
        m_writer.OpenCell();
    }
}

// "\c", the check mark, and "\/", a backslash.
void TTopicTranslator::OtherCommand(char command)
{
    if (command == 'c')
        m_writer.WriteRaw("<font face=\"Symbol\">&#8730;</font>");
    else if (command == '/')
        m_writer.WriteText("\\");
}

} // namespace folioweb
