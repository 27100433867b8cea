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
#include "PartReader.h"
#include "TagCodes.h"
#include "UserError.h"

using namespace shp;

namespace folioweb {
namespace {

constexpr size_t kNone = std::string_view::npos;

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

using TKind = MarkupCommands::TKind;

} // namespace

// The state of the command scan through one part of a paragraph.
struct TTopicTranslator::TScan
{
    explicit TScan(std::string_view text)
        : reader(text)
    {
    }

    TPartReader reader;
    int breakCount = 0; // line breaks since the last text
    int columnCount = 0; // columns of the grid table
    int column = 0; // the column of the current cell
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
    ForEachSegment(text, [&](std::string_view segment, size_t) { ConvertText(segment); });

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
        const size_t indent = NextIndent(segment, pos);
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
    bool endsIndent = levels > 0 && NextIndentEnd(last, 0) != kNone;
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
        const size_t end = NextIndentEnd(part, 0);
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
    TPartEvent e;
    while (scan.reader.Next(e)) {
        switch (e.Kind) {
        case TPartEventKind::Text:
            m_writer.WriteText(e.Text);
            if (e.Text != " ")
                scan.breakCount = 0;
            break;
        case TPartEventKind::LoneBackslash:
            m_writer.WriteText("\\");
            break;
        case TPartEventKind::Link:
            StartLink(e.Text);
            break;
        case TPartEventKind::Table:
            TableStart(e, scan);
            break;
        case TPartEventKind::CellEnd:
            CellEnd(e.LastCell, scan);
            break;
        case TPartEventKind::Command:
            Command(e.Letter, scan);
            break;
        }
    }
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
    switch (MarkupCommands::KindOf(command)) {
    case TKind::LineBreak:
        if (scan.breakCount < 1)
            m_writer.WriteLine("<br>");
        ++scan.breakCount;
        break;
    case TKind::Style:
        StyleCommand(command);
        break;
    case TKind::Colour:
        SetColour(command);
        break;
    case TKind::Link: // "\a" ends a link ("\A" starts one: StartLink)
        m_writer.CloseElement(TagCode::Link);
        break;
    case TKind::Table: // "\t" ends a table ("\T" and "\," act through TableStart, CellEnd)
        if (command == 't') {
            m_writer.CloseElement(TagCode::Cell);
            m_writer.CloseElement(TagCode::Row);
            m_writer.CloseElement(TagCode::GridTable);
            scan.breakCount = 1;
        }
        break; // "\C", "\-", "\=" write nothing
    case TKind::Indent:
        IndentCommand(command);
        break;
    case TKind::Other:
        OtherCommand(command);
        break;
    case TKind::None:
        // Unknown commands write nothing.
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

void TTopicTranslator::StartLink(std::string_view target)
{
    const bool foreign = m_assemblerFile && !StartsWithAsm(target);
    m_parserPageLinks += foreign;
    m_writer.OpenLink(foreign ? "<a href=\"parser.html#" : "<a href=\"#");
    m_writer.WriteAnchorName(target);
    m_writer.WriteRaw("\">");
}

// "\T" opens a grid table (columns, an unused number, frame and rules from
// "\=" and "\-" before its "\t").
void TTopicTranslator::TableStart(const TPartEvent &table, TScan &scan)
{
    // The parts are pieces of the line being converted (unless
    // ConvertText is called by itself): the column of this "\T" there.
    const auto command = reinterpret_cast<uintptr_t>(table.Columns.data() - 2);
    const auto line = reinterpret_cast<uintptr_t>(m_line.data());
    if (command >= line && command < line + m_line.size())
        m_refusedTableColumn = command - line + 1;
    scan.columnCount = TableNumber(table.Columns);
    TableNumber(table.Rows);
    m_refusedTableColumn = 0;
    m_writer.OpenGridTable(scan.reader.Framed(), scan.reader.Ruled());
    m_writer.OpenRow();
    OpenNextCell(scan);
    scan.column = 1;
}

// "\," starts the next cell; right before "\t" it ends the last one.
void TTopicTranslator::CellEnd(bool lastCell, TScan &scan)
{
    m_writer.CloseElement(TagCode::Cell);
    if (lastCell) {
        // No further cell; the "\t" closes the row and the table.
        m_writer.CloseElement(TagCode::Row);
        m_writer.CloseElement(TagCode::GridTable);
        scan.breakCount = 1;
        return;
    }
    ++scan.column;
    if (scan.column > scan.columnCount) {
        scan.column = 1;
        m_writer.CloseElement(TagCode::Row);
        m_writer.OpenRow();
    }
    OpenNextCell(scan);
}

// Opens the cell that starts where the scan stands: centred when "\C"
// stands before the next "\," (or, with none, before the next "\t").
void TTopicTranslator::OpenNextCell(TScan &scan)
{
    if (scan.reader.CentredCell())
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
