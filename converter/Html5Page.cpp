#include "Html5Page.h"

#include "AtomicFile.h"
#include "Cp1252.h"
#include "MarkupReader.h"
#include "PageColors.h"
#include "SymbolEncoding.h"
#include "TopicLookup.h"
#include "TopicTable.h"
#include "TopicTitle.h"
#include "TopicTranslator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace shp {

namespace {

// Stands in the text of a paragraph where "\S" or "\d" was: the place where
// the line splits into the grid's two columns, or else one space. No byte
// of the page is ever 0x01 (controls are written as U+FFFD).
constexpr char kColumnMark = '\x01';

void AppendEscaped(std::string &out, char32_t c)
{
    switch (c) {
    case U'&':
        out += "&amp;";
        return;
    case U'<':
        out += "&lt;";
        return;
    case U'>':
        out += "&gt;";
        return;
    case U'"':
        out += "&quot;";
        return;
    default:
        break;
    }
    if ((c < 0x20 && c != U'\t') || (c >= 0x7F && c < 0xA0))
        c = 0xFFFD;
    Cp1252::AppendUtf8(out, c);
}

void AppendEscapedUtf8(std::string &out, std::string_view utf8)
{
    // Decoded a few kilobytes at a time, each piece ending before an ASCII
    // byte (where no character is cut in two, and a broken one stays
    // broken).
    constexpr std::size_t kPiece = 4096;
    while (!utf8.empty()) {
        std::size_t end = std::min(kPiece, utf8.size());
        while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80)
            ++end;
        for (const char32_t c : Cp1252::DecodeUtf8(utf8.substr(0, end)))
            AppendEscaped(out, c);
        utf8.remove_prefix(end);
    }
}

void AppendNumber(std::string &out, long n)
{
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%ld", n);
    out.append(digits, static_cast<std::size_t>(length));
}

// What one byte of text becomes on the page, in one face.
struct TGlyph
{
    std::array<char, 7> Bytes {}; // escaped UTF-8
    std::uint8_t Length = 0; // 0: the face shows nothing for the byte
    bool Space = false; // the glyph is " "
};

// The glyphs of the 256 bytes in the text faces (Windows-1252) and in the
// face "Symbol", and the bytes of the text faces written as they are.
struct TGlyphs
{
    std::array<TGlyph, 256> Text;
    std::array<TGlyph, 256> Symbol;
    std::array<bool, 256> Plain {}; // in a text face: the byte itself, and no space

    TGlyphs()
    {
        auto glyph = [](char32_t c, bool symbol) {
            TGlyph g;
            if (symbol && c == 0)
                return g; // no sign of the face
            std::string bytes;
            AppendEscaped(bytes, c);
            std::copy(bytes.begin(), bytes.end(), g.Bytes.begin());
            g.Length = static_cast<std::uint8_t>(bytes.size());
            g.Space = bytes == " ";
            return g;
        };
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            Text[byte] = glyph(Cp1252::ToUnicode(byte), false);
            Symbol[byte] = glyph(SymbolToUnicode(byte), true);
            const TGlyph &g = Text[byte];
            Plain[byte] = g.Length == 1 && g.Bytes[0] == static_cast<char>(byte) && !g.Space;
        }
    }
};

const TGlyphs &Glyphs()
{
    static const TGlyphs glyphs;
    return glyphs;
}

// The page as it is made: appended to one buffer, which goes to the file
// (when there is one) whenever it holds a chunk, so that the page is never
// whole in memory.
class TPageOut
{
public:
    static constexpr std::size_t kChunk = 1 << 20;

    explicit TPageOut(AtomicFileWriter *file)
        : m_file(file)
    {
        if (m_file)
            m_text.reserve(2 * kChunk);
    }

    // The buffer, for short appends; Chunk() afterwards.
    std::string &Text() { return m_text; }

    // Long bytes go to the file at once.
    void Append(std::string_view bytes)
    {
        if (m_file && bytes.size() >= kChunk) {
            Flush();
            m_file->Write(bytes);
        } else {
            m_text += bytes;
        }
    }

    // Writes a full chunk out.
    void Chunk()
    {
        if (m_text.size() >= kChunk)
            Flush();
    }

    // Writes what the buffer holds (to the file; without one, it stays).
    void Flush()
    {
        if (!m_file || m_text.empty())
            return;
        m_file->Write(m_text);
        m_text.clear();
    }

private:
    AtomicFileWriter *m_file;
    std::string m_text;
};

// The style a run of text is shown in; it carries from paragraph to
// paragraph and from cell to cell as on the viewer's page.
struct TStyle
{
    enum TFace : unsigned char { Sans, Courier, Symbol };
    TFace Face = Sans;
    int Size = 0; // steps of 2 points above the base size
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Colour = -1; // -1: the text colour; 0..11 the markup's colours; 12 the link colour

    bool operator==(const TStyle &) const = default;
};

constexpr int kLinkColour = kMarkupColorCount;
constexpr int kSmallest = -4; // size classes "zm4" .. "z10"
constexpr int kLargest = 10;

// Where links go: the id of a target's section, or an empty id when the
// page holds no such topic.
class TLinkTargets
{
public:
    TLinkTargets(const TopicTable &topics, const std::vector<std::string> &ids)
        : m_topics(topics)
        , m_ids(ids)
    {
    }

    const std::string &IdOf(std::string_view target)
    {
        if (m_known && target == m_lastTarget)
            return *m_lastId; // links to one topic often follow one another
        m_upper.resize(target.size());
        std::transform(target.begin(), target.end(), m_upper.begin(),
            [](char c) { return Cp1252::ToUpperAscii(c); });
        const int line = m_topics.FindName(m_upper);
        m_lastTarget.assign(target);
        m_lastId = line < 0 ? &m_none : &m_ids[static_cast<std::size_t>(line)];
        m_known = true;
        return *m_lastId;
    }

private:
    const TopicTable &m_topics;
    const std::vector<std::string> &m_ids; // of each line
    const std::string m_none;
    std::string m_upper;
    bool m_known = false;
    std::string m_lastTarget;
    const std::string *m_lastId = nullptr;
};

// Writes the body of one topic after another.
class TTopicWriter
{
public:
    explicit TTopicWriter(TLinkTargets &links)
        : m_links(links)
    {
    }

    // Writes the paragraphs of one topic's markup to out. The markup is
    // read by the page's reader (MarkupReader.h), so that the section holds
    // the text the viewer shows. A topic whose first paragraph is no
    // heading gets a hidden one with the name of its line (for the search
    // and for screen readers; "Zeile N" for a name of spaces), the line
    // being number lineNumber from 0.
    void Topic(std::string_view markup, std::string_view line, int lineNumber, TPageOut &out)
    {
        m_line = line;
        m_lineNumber = lineNumber;
        m_style = TStyle {};
        m_link = -1;
        m_indent = false;
        m_gridOpen = false;
        m_first = true;
        m_page = &out;
        BeginParagraph();
        TMarkupReader reader(markup);
        TMarkupEvent e;
        while (reader.Next(e)) {
            if (m_inTarget && e.Kind != TMarkupEventKind::LinkTarget
                && e.Kind != TMarkupEventKind::CellCommand)
                EndTarget(); // by "|", or by the end of its cell or paragraph
            switch (e.Kind) {
            case TMarkupEventKind::Text:
                if (m_show)
                    Text(markup.substr(static_cast<std::size_t>(e.Pos), e.Length));
                break;
            case TMarkupEventKind::Command:
                Command(e.Letter);
                break;
            case TMarkupEventKind::LinkStart:
                m_inTarget = true;
                m_target = {};
                break;
            case TMarkupEventKind::LinkTarget:
                AddToTarget(markup.substr(static_cast<std::size_t>(e.Pos), e.Length));
                break;
            case TMarkupEventKind::TableHead:
                if (!e.Shown()) {
                    // A table the page does not show: nothing of it counts,
                    // not even its style commands.
                    while (reader.Next(e) && e.Kind != TMarkupEventKind::TableEnd) { }
                    break;
                }
                StartTable(e.Columns, e.Rows);
                break;
            case TMarkupEventKind::CellCommand:
                m_centred = m_centred || e.Letter == 'C';
                m_rules = m_rules || e.Letter == '-';
                m_frame = m_frame || e.Letter == '=';
                break;
            case TMarkupEventKind::CellEnd:
                EndCell();
                break;
            case TMarkupEventKind::TableEnd:
                EndTable();
                break;
            case TMarkupEventKind::ParagraphEnd:
                EndParagraph();
                BeginParagraph();
                out.Chunk();
                break;
            default:
                break; // a lone backslash at the end, "|", "\T"
            }
            if (!m_inTable && m_paragraph.size() >= kSpillAt) {
                SpillEarly(reader);
                out.Chunk();
            }
        }
        if (m_first)
            HiddenHeading(out.Text());
        if (m_gridOpen)
            out.Text() += "</div>\n";
    }

private:
    // A paragraph longer than this is written before its end.
    static constexpr std::size_t kSpillAt = 64 * 1024;

    struct TMark
    {
        char Command; // 'S', 'd' or 's'
        std::size_t At; // byte of the paragraph (of the column mark for 'S' and 'd')
    };

    // What a paragraph becomes, decided at its end or once it grows long.
    struct TPlan
    {
        bool Made = false;
        bool Any = false; // it shows something, spaces included
        bool Shows = false; // ... something besides spaces
        bool HasTable = false;
        long Split = -1; // the mark it splits at (index among its marks)
        bool InGrid = false; // a row of the indentation grid
        bool Heading = false; // the topic's heading
        bool EndsIndent = false; // an "\s" after the split
    };

    void BeginParagraph()
    {
        m_paragraph.clear();
        m_marks.clear();
        m_any = false;
        m_shows = false;
        m_hasTable = false;
        m_plan = TPlan {};
        m_spilled = 0;
    }

    void HiddenHeading(std::string &out) const
    {
        out += "<h2 hidden>";
        const std::string_view name = LineName(m_line);
        if (name.find_first_not_of(' ') == std::string_view::npos) {
            out += "Zeile ";
            AppendNumber(out, m_lineNumber + 1L);
        } else {
            AppendEscapedUtf8(out, Cp1252::ToUtf8(name));
        }
        out += "</h2>\n";
    }

    // The paragraph was read: the rest of it, and its end.
    void EndParagraph()
    {
        FlushRun();
        m_link = -1;
        if (!m_plan.Made) {
            m_planMarks.clear();
            for (const TMark &m : m_marks)
                m_planMarks.push_back(m.Command);
            MakePlan(m_any, m_shows, m_hasTable);
        }
        Spill();
        std::string &out = m_page->Text();
        if (m_plan.Any) {
            if (m_plan.Split >= 0 && m_plan.Shows)
                out += "</div>\n";
            else if (m_plan.InGrid)
                out += "</div>\n";
            else if (m_plan.Heading)
                out += "</h2>\n";
            else
                out += m_plan.HasTable ? "</div>\n" : "</p>\n";
        }
        if (m_plan.EndsIndent)
            m_indent = false;
        if (!m_indent)
            CloseGrid(out);
        m_first = false;
    }

    // The paragraph has grown long (outside a table): what it becomes is
    // read ahead from reader (where it stands after the last event), and
    // what it holds so far is written.
    void SpillEarly(const TMarkupReader &reader)
    {
        if (!m_plan.Made) {
            m_planMarks.clear();
            for (const TMark &m : m_marks)
                m_planMarks.push_back(m.Command);
            bool any = m_any;
            bool shows = m_shows;
            bool hasTable = m_hasTable;
            LookAhead(reader, any, shows, hasTable);
            MakePlan(any, shows, hasTable);
        }
        Spill();
    }

    // What the rest of the paragraph holds, as the events after reader's
    // position will tell the writer: marks outside tables (to m_planMarks),
    // whether it shows anything (spaces included), more than spaces, a
    // table.
    void LookAhead(TMarkupReader reader, bool &any, bool &shows, bool &hasTable)
    {
        TStyle::TFace face = m_style.Face;
        bool show = m_show;
        bool inTable = m_inTable;
        long cells = m_cells;
        long index = m_index;
        auto text = [&](std::string_view bytes) {
            const TGlyphs &glyphs = Glyphs();
            const std::array<TGlyph, 256> &table
                = face == TStyle::Symbol ? glyphs.Symbol : glyphs.Text;
            for (const char c : bytes) {
                const TGlyph &g = table[static_cast<unsigned char>(c)];
                any = any || g.Length > 0;
                if (g.Length > 0 && !g.Space) {
                    shows = true;
                    return;
                }
            }
        };
        std::string_view markup = reader.Text();
        TMarkupEvent e;
        while (reader.Next(e)) {
            switch (e.Kind) {
            case TMarkupEventKind::Text:
                if (show && !shows)
                    text(markup.substr(static_cast<std::size_t>(e.Pos), e.Length));
                break;
            case TMarkupEventKind::Command:
                switch (e.Letter) {
                case 'L':
                    face = TStyle::Courier;
                    break;
                case 'Y':
                    face = TStyle::Symbol;
                    break;
                case 'l':
                case 'y':
                    face = TStyle::Sans;
                    break;
                case '/':
                    if (show && !shows)
                        text("\\");
                    break;
                case 'c':
                    if (show)
                        any = shows = true;
                    break;
                case 'S':
                case 'd':
                case 's':
                    if (show && !inTable)
                        m_planMarks.push_back(e.Letter);
                    break;
                default:
                    break;
                }
                break;
            case TMarkupEventKind::TableHead:
                if (!e.Shown()) {
                    while (reader.Next(e) && e.Kind != TMarkupEventKind::TableEnd) { }
                    break;
                }
                any = shows = hasTable = true;
                inTable = true;
                cells = static_cast<long>(e.Columns) * e.Rows;
                index = 0;
                break;
            case TMarkupEventKind::CellEnd:
                ++index;
                show = index < cells;
                break;
            case TMarkupEventKind::TableEnd:
                inTable = false;
                show = true;
                break;
            case TMarkupEventKind::ParagraphEnd:
                return;
            default:
                break;
            }
        }
    }

    // Decides where the paragraph stands, given the marks of the whole
    // paragraph (m_planMarks) and what it shows, and writes its start.
    void MakePlan(bool any, bool shows, bool hasTable)
    {
        TPlan &plan = m_plan;
        plan = TPlan {};
        plan.Made = true;
        plan.Any = any;
        plan.Shows = shows;
        plan.HasTable = hasTable;

        // Where the line stands: a row of the indentation grid (split at
        // one column mark, or across both columns), or a paragraph.
        const std::vector<char> &marks = m_planMarks;
        auto firstOf = [&](char a, char b) -> long {
            for (std::size_t i = 0; i < marks.size(); ++i)
                if (marks[i] == a || marks[i] == b)
                    return static_cast<long>(i);
            return -1;
        };
        auto clearedAfter = [&](long from) {
            return std::find(marks.begin() + from + 1, marks.end(), 's') != marks.end();
        };
        bool wide = false;
        if (const long s = firstOf('S', 'S'); s >= 0) {
            plan.Split = s;
            m_indent = true;
            plan.EndsIndent = clearedAfter(s);
        } else if (m_indent) {
            const long m = firstOf('d', 's');
            if (m < 0)
                wide = true;
            else if (marks[static_cast<std::size_t>(m)] == 's')
                m_indent = false;
            else {
                plan.Split = m;
                plan.EndsIndent = clearedAfter(m);
            }
        }
        plan.InGrid = plan.Split >= 0 || wide;
        plan.Heading = m_first && any && shows && !hasTable && !plan.InGrid;

        std::string &out = m_page->Text();
        if (m_first && !plan.Heading)
            HiddenHeading(out);
        if (!plan.InGrid)
            CloseGrid(out);
        if (!any)
            return;
        if (plan.InGrid && !m_gridOpen) {
            out += "<div class=\"ind\">\n";
            m_gridOpen = true;
        }
        if (plan.Split >= 0 && shows)
            out += "<div class=\"k\">";
        else if (plan.InGrid)
            out += "<div class=\"w\">";
        else if (plan.Heading)
            out += "<h2>";
        else
            out += hasTable ? "<div class=\"p\">" : (shows ? "<p>" : "<p class=\"blank\">");
        if (!shows)
            out += "&nbsp;"; // a line of spaces keeps its height
    }

    // Writes what the paragraph holds so far (once its plan is made) and
    // empties it: every column mark as one space, but the one it splits at.
    void Spill()
    {
        const std::string_view text = m_paragraph;
        if (m_plan.Any && m_plan.Shows) {
            std::size_t split = std::string_view::npos;
            if (m_plan.Split >= 0 && static_cast<std::size_t>(m_plan.Split) < m_marks.size()) {
                const std::size_t at = m_marks[static_cast<std::size_t>(m_plan.Split)].At;
                if (at >= m_spilled && at < m_spilled + text.size())
                    split = at - m_spilled;
            }
            if (split == std::string_view::npos) {
                AppendColumns(*m_page, text);
            } else {
                AppendColumns(*m_page, text.substr(0, split));
                m_page->Text() += "</div><div class=\"v\">";
                AppendColumns(*m_page, text.substr(split + 1));
            }
        }
        m_spilled += text.size();
        m_paragraph.clear();
    }

    void CloseGrid(std::string &out)
    {
        if (m_gridOpen)
            out += "</div>\n";
        m_gridOpen = false;
    }

    // Text with every column mark not used for a split as one space.
    static void AppendColumns(TPageOut &out, std::string_view text)
    {
        for (;;) {
            const void *mark = std::memchr(text.data(), kColumnMark, text.size());
            if (!mark) {
                out.Append(text);
                return;
            }
            const auto at = static_cast<std::size_t>(static_cast<const char *>(mark) - text.data());
            out.Append(text.substr(0, at));
            out.Text() += ' ';
            text.remove_prefix(at + 1);
        }
    }

    // A command outside a link target (a cell's table commands are
    // CellCommand events); in a cell beyond the table's cells only the
    // style counts.
    void Command(char command)
    {
        switch (command) {
        case 'B':
        case 'b':
            m_style.Bold = command == 'B';
            break;
        case 'I':
        case 'i':
            m_style.Italic = command == 'I';
            break;
        case 'U':
        case 'u':
            m_style.Underline = command == 'U';
            break;
        case 'H':
            ++m_style.Size;
            break;
        case 'h':
            --m_style.Size;
            break;
        case 'L':
            m_style.Face = TStyle::Courier;
            break;
        case 'Y':
            m_style.Face = TStyle::Symbol;
            break;
        case 'l':
        case 'y':
            m_style.Face = TStyle::Sans;
            break;
        case '.':
            m_style.Colour = -1;
            break;
        case '/':
            if (m_show)
                Text("\\");
            break;
        case 'c':
            if (m_show)
                Check();
            break;
        case 'S':
        case 'd':
        case 's':
            if (m_show)
                Mark(command);
            break;
        case 'a':
            m_link = -1;
            m_style.Colour = -1;
            break;
        default:
            if (const int colour = MarkupColorIndex(command); colour >= 0)
                m_style.Colour = colour;
            break;
        }
    }

    // A piece of the target of the link being read: in the markup while
    // it stands in one piece, else gathered in m_targetBytes.
    void AddToTarget(std::string_view piece)
    {
        if (m_target.empty()) {
            m_target = piece;
            return;
        }
        if (m_target.data() != m_targetBytes.data())
            m_targetBytes.assign(m_target);
        m_targetBytes += piece;
        m_target = m_targetBytes;
    }

    // The target of the link just read ends; without a "|" the rest of the
    // paragraph (cell) was the target and nothing more of it is shown.
    void EndTarget()
    {
        m_inTarget = false;
        m_link = ++m_linkSerial;
        m_linkId = &m_links.IdOf(m_target);
        m_style.Colour = kLinkColour;
    }

    // Bytes of text in the current style. A run of text in one style opens
    // its elements with its first byte that shows more than a space (spaces
    // need no style, and no element holds only them).
    void Text(std::string_view bytes)
    {
        const TGlyphs &glyphs = Glyphs();
        const std::array<TGlyph, 256> &table
            = m_style.Face == TStyle::Symbol ? glyphs.Symbol : glyphs.Text;
        std::size_t i = 0;
        const std::size_t n = bytes.size();
        while (i < n && table[static_cast<unsigned char>(bytes[i])].Length == 0)
            ++i;
        if (i == n)
            return;
        if (!m_runOpen || m_runStyle != m_style || m_runLink != m_link) {
            FlushRun();
            m_runOpen = true;
            m_runStyle = m_style;
            m_runLink = m_link;
            m_runLinkId = m_linkId;
        }
        m_any = true;
        std::string &out = m_paragraph;
        if (!m_runTagged) {
            for (; i < n; ++i) {
                const TGlyph &g = table[static_cast<unsigned char>(bytes[i])];
                if (g.Length == 0)
                    continue;
                if (!g.Space)
                    break;
                ++m_runSpaces;
            }
            if (i == n)
                return;
            OpenRun();
        }
        m_shows = true;
        if (m_style.Face != TStyle::Symbol) {
            const std::array<bool, 256> &plain = glyphs.Plain;
            while (i < n) {
                std::size_t end = i;
                while (
                    end < n && (plain[static_cast<unsigned char>(bytes[end])] || bytes[end] == ' '))
                    ++end;
                out.append(bytes.data() + i, end - i);
                if (end == n)
                    break;
                const TGlyph &g = table[static_cast<unsigned char>(bytes[end])];
                out.append(g.Bytes.data(), g.Length);
                i = end + 1;
            }
            return;
        }
        for (; i < n; ++i) {
            const TGlyph &g = table[static_cast<unsigned char>(bytes[i])];
            out.append(g.Bytes.data(), g.Length);
        }
    }

    void Check()
    {
        FlushRun();
        std::string &out = m_paragraph;
        out += "<span class=\"ck";
        AppendColourClass(out, m_style.Colour);
        out += "\">\u2713</span>";
        m_any = m_shows = true;
    }

    void Mark(char command)
    {
        FlushRun();
        if (!m_inTable)
            m_marks.push_back(TMark { command, m_spilled + m_paragraph.size() });
        if (command != 's')
            m_paragraph.push_back(kColumnMark);
    }

    static void AppendColourClass(std::string &out, int colour)
    {
        if (colour == kLinkColour) {
            out += " lk";
        } else if (colour >= 0) {
            out += " c";
            AppendNumber(out, colour);
        }
    }

    // The run's first byte that shows more than a space: its elements and
    // classes, then the spaces before that byte.
    void OpenRun()
    {
        std::string &out = m_paragraph;
        const TStyle &s = m_runStyle;
        if (m_runLink >= 0) {
            if (m_runLinkId->empty()) {
                out += "<a class=\"fehlt\" title=\"Thema fehlt\">";
            } else {
                out += "<a href=\"#";
                out += *m_runLinkId;
                out += "\">";
            }
        }
        if (s.Face == TStyle::Courier)
            out += "<code>";
        if (s.Bold)
            out += "<b>";
        if (s.Italic)
            out += "<i>";
        if (s.Underline)
            out += "<u>";
        const std::size_t from = out.size();
        if (s.Face == TStyle::Symbol)
            out += " sy";
        if (s.Size != 0) {
            const int size = std::clamp(s.Size, kSmallest, kLargest);
            out += size < 0 ? " zm" : " z";
            AppendNumber(out, size < 0 ? -size : size);
        }
        AppendColourClass(out, s.Colour);
        m_runClasses = out.size() > from;
        if (m_runClasses) {
            out.replace(from, 1, "<span class=\"");
            out += "\">";
        }
        out.append(m_runSpaces, ' ');
        m_runSpaces = 0;
        m_runTagged = true;
    }

    // Ends the run of text in one style: its elements closed, or the
    // spaces it held.
    void FlushRun()
    {
        if (!m_runOpen)
            return;
        m_runOpen = false;
        std::string &out = m_paragraph;
        if (!m_runTagged) {
            out.append(m_runSpaces, ' ');
            m_runSpaces = 0;
            return;
        }
        m_runTagged = false;
        const TStyle &s = m_runStyle;
        if (m_runClasses)
            out += "</span>";
        if (s.Underline)
            out += "</u>";
        if (s.Italic)
            out += "</i>";
        if (s.Bold)
            out += "</b>";
        if (s.Face == TStyle::Courier)
            out += "</code>";
        if (m_runLink >= 0)
            out += "</a>";
    }

    // A table the page shows, columns x rows cells, written into the
    // paragraph as it is read; what only its end tells (its lines, a
    // centred cell) is put in at the element's start.
    void StartTable(int columns, int rows)
    {
        FlushRun();
        m_any = m_shows = m_hasTable = true;
        m_inTable = true;
        m_columns = columns;
        m_cells = static_cast<long>(columns) * rows;
        m_index = 0;
        m_rules = m_frame = m_centred = false;
        m_paragraph += "<div class=\"tbl\"><table";
        m_tableAt = m_paragraph.size();
        m_paragraph += "><tr>";
        StartCell();
    }

    // The next cell, if the table shows it (m_show).
    void StartCell()
    {
        if (!m_show)
            return;
        if (m_index > 0 && m_index % m_columns == 0)
            m_paragraph += "</tr>\n<tr>";
        m_cellAt = m_paragraph.size();
        m_paragraph += "<td>";
    }

    void EndCell()
    {
        FlushRun();
        m_link = -1;
        if (m_show) {
            if (m_centred)
                m_paragraph.insert(m_cellAt + 3, " class=\"mid\"");
            m_paragraph += "</td>";
        }
        m_centred = false;
        ++m_index;
        m_show = m_index < m_cells; // beyond the table's cells only the style counts
        StartCell();
    }

    // The table ends (its last cell is ended): the cell started after it
    // and the others the table lacks stay empty.
    void EndTable()
    {
        if (m_show) {
            m_paragraph += "</td>";
            ++m_index;
        }
        for (; m_index < m_cells; ++m_index)
            m_paragraph += m_index % m_columns == 0 ? "</tr>\n<tr><td></td>" : "<td></td>";
        m_inTable = false;
        m_show = true;
        m_paragraph += "</tr></table></div>";
        if (m_rules || m_frame)
            m_paragraph.insert(m_tableAt,
                m_rules && m_frame ? " class=\"rules frame\""
                    : m_rules      ? " class=\"rules\""
                                   : " class=\"frame\"");
    }

    TLinkTargets &m_links;
    std::string_view m_line; // of the topic
    int m_lineNumber = 0;
    std::string m_paragraph;
    std::vector<TMark> m_marks; // of the paragraph, outside tables
    std::vector<char> m_planMarks; // their commands, when the plan is made
    TPlan m_plan;
    std::size_t m_spilled = 0; // bytes of the paragraph written before m_paragraph
    bool m_first = true; // the topic's first paragraph is being read
    TPageOut *m_page = nullptr; // of the topic
    bool m_any = false; // the paragraph shows something, spaces included
    bool m_shows = false; // ... something besides spaces
    bool m_hasTable = false;
    bool m_indent = false; // an indent is set ("\S" until "\s")
    bool m_gridOpen = false; // the grid's <div> is written and not closed
    bool m_show = true; // text is shown: not a cell beyond the table's cells
    bool m_inTarget = false; // the target of a link is being read
    std::string_view m_target; // ... so far
    std::string m_targetBytes; // the target's pieces, where it has more than one

    // The table being read.
    bool m_inTable = false;
    int m_columns = 0;
    long m_cells = 0; // columns x rows
    long m_index = 0; // of the cell being read
    bool m_rules = false; // "\-"
    bool m_frame = false; // "\="
    bool m_centred = false; // the cell holds "\C"
    std::size_t m_tableAt = 0; // in m_paragraph: where the table's classes go
    std::size_t m_cellAt = 0; // ... where the cell's element starts

    TStyle m_style;
    int m_link = -1; // the serial number of the link in force; -1: none
    int m_linkSerial = 0;
    const std::string *m_linkId = nullptr; // the id it goes to

    // The run of text in one style being written.
    bool m_runOpen = false;
    TStyle m_runStyle;
    int m_runLink = -1;
    const std::string *m_runLinkId = nullptr;
    std::size_t m_runSpaces = 0; // spaces not yet written
    bool m_runTagged = false; // its elements are open
    bool m_runClasses = false; // ... a <span> of classes among them
};

std::string Hex(TColor c)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", static_cast<unsigned>(c & 0xFFFFFF));
    return buffer;
}

// The colour that stands for `ink` on the light page: the same hue, darker
// if need be, until its contrast against the page is at least
// kMinTextContrast.
TColor LightCounterpart(TColor ink, TColor page)
{
    double k = 1.0;
    TColor c = ink;
    while (ContrastRatio(c, page) < kMinTextContrast && k > 0) {
        k -= 0.01;
        auto channel = [&](int shift) {
            return static_cast<TColor>(((ink >> shift) & 0xFF) * std::max(k, 0.0)) << shift;
        };
        c = channel(16) | channel(8) | channel(0);
    }
    return c;
}

constexpr TColor kLightPage = 0xFFFFFF;
constexpr TColor kLightText = 0x1A1A1A;

// The custom properties of one scheme: page, text, muted text, lines and
// the colours of the markup.
std::string SchemeProperties(bool dark)
{
    const TPageColors viewer = dark ? DarkPageColors() : LightPageColors();
    const TColor page = dark ? viewer.Page : kLightPage;
    const TColor text = dark ? viewer.Text : kLightText;
    auto ink
        = [&](TColor c) { return dark ? DarkCounterpart(c, page) : LightCounterpart(c, page); };
    std::string css = "--page:" + Hex(page) + ";--text:" + Hex(text)
        + ";--muted:" + Hex(ink(0x595959)) + ";--line:" + Hex(dark ? 0x5A5A5A : 0xC8C8C8)
        + ";--field:" + Hex(dark ? 0x2A2A2A : 0xF4F4F4) + ";--lk:" + Hex(ink(0x0000FF));
    const TPageColors light = LightPageColors();
    for (int i = 0; i < kMarkupColorCount; ++i)
        css += ";--c" + std::to_string(i) + ":"
            + Hex(ink(light.Markup[static_cast<std::size_t>(i)]));
    return css;
}

std::string StyleSheet()
{
    std::string css = ":root{color-scheme:light dark;" + SchemeProperties(false)
        + "}\n"
          "@media (prefers-color-scheme:dark){:root{"
        + SchemeProperties(true)
        + "}}\n"
          "@media print{:root{color-scheme:light;"
        + SchemeProperties(false) + "}}\n";
    css += R"(*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0;background:var(--page);color:var(--text);font:1rem/1.5 "Liberation Sans",Arial,system-ui,sans-serif}
header,nav,main{max-width:46rem;margin:0 auto;padding:0 1rem}
header{padding-top:1rem}
h1{font-size:1.6rem;line-height:1.25;margin:0 0 .75rem}
form{position:sticky;top:0;z-index:1;display:flex;flex-wrap:wrap;gap:.5rem;align-items:center;padding:.5rem 0;background:var(--page)}
form[hidden]{display:none}
input{flex:1 1 12rem;min-width:0;font:inherit;color:var(--text);background:var(--field);border:1px solid var(--muted);border-radius:.3rem;padding:.3rem .5rem}
output{color:var(--muted)}
nav details{margin:.5rem 0 1rem}
summary{cursor:pointer;color:var(--muted)}
nav ol{columns:14rem;margin:.5rem 0;padding-left:1.5rem}
main{display:flex;flex-direction:column;padding-bottom:3rem}
section{border-top:1px solid var(--line);padding:1rem 0;scroll-margin-top:3.5rem}
h2{font-size:1rem;font-weight:normal;margin:0 0 .5rem}
h2,p,.p,.ind>div,td{white-space:pre-wrap;overflow-wrap:anywhere}
p,.p{margin:0}
.blank{min-height:1.5em}
a{color:var(--lk)}
a:not([href]){text-decoration:underline wavy}
a.fehlt{cursor:help}
code,.sy{font-size:1em}
code{font-family:"Liberation Mono","DejaVu Sans Mono",monospace}
.sy{font-family:"DejaVu Sans",sans-serif}
.ck{font-family:"DejaVu Sans",sans-serif;padding:0 .1em}
.ind{display:grid;grid-template-columns:max-content minmax(0,1fr);column-gap:1rem}
.ind>.w{grid-column:1/-1}
.tbl{max-width:100%;overflow-x:auto}
table{border-collapse:collapse;margin:.25rem 0}
td{vertical-align:top;padding:.1rem .5rem}
td.mid{text-align:center}
table.rules td{border:1px solid var(--text)}
table.frame{border:1px solid var(--text)}
.lk{color:var(--lk)}
.z1{font-size:1.2em}.z2{font-size:1.4em}.z3{font-size:1.6em}.z4{font-size:1.8em}.z5{font-size:2em}
.z6{font-size:2.2em}.z7{font-size:2.4em}.z8{font-size:2.6em}.z9{font-size:2.8em}.z10{font-size:3em}
.zm1{font-size:.8em}.zm2{font-size:.6em}.zm3{font-size:.4em}.zm4{font-size:.2em}
@media (max-width:30rem){header,nav,main{padding:0 .6rem}.ind{display:block}.ind>.v{padding-left:1.5rem}}
@media print{form,nav{display:none}body{font-size:10.5pt}header,main{max-width:none;padding:0}
section{break-inside:avoid-page}a{text-decoration:none}.tbl{overflow:visible}}
)";
    for (int i = 0; i < kMarkupColorCount; ++i)
        css += ".c" + std::to_string(i) + "{color:var(--c" + std::to_string(i) + ")}";
    css += "\n";
    return css;
}

// Filters the topics as the reader types: those whose name or heading
// holds the words first, then those whose text does; shows the field.
const char *const kSearchScript = R"((function () {
  var form = document.getElementById('suche');
  var field = document.getElementById('q');
  var count = document.getElementById('treffer');
  var topics = Array.prototype.map.call(document.querySelectorAll('main > section'), function (s) {
    var h = s.querySelector('h2');
    return { s: s, name: ((s.id || '') + ' ' + (h ? h.textContent : '')).toLowerCase(), text: null };
  });
  form.hidden = false;
  form.addEventListener('submit', function (e) { e.preventDefault(); });
  field.addEventListener('input', function () {
    var q = field.value.trim().toLowerCase();
    var shown = 0;
    topics.forEach(function (t) {
      var byName = q === '' || t.name.indexOf(q) >= 0;
      if (!byName && t.text === null) t.text = t.s.textContent.toLowerCase();
      var byText = !byName && t.text.indexOf(q) >= 0;
      t.s.hidden = !(byName || byText);
      t.s.style.order = byName ? '' : '1';
      if (byName || byText) ++shown;
    });
    count.textContent = q === '' ? '' : shown + (shown === 1 ? ' Thema' : ' Themen');
  });
})();
)";

// Writes the whole page to out.
void WritePage(const TopicTable &topics, std::string_view title, TPageOut &out)
{
    // The section of each topic line, and its id: the exact page's anchor
    // name, once.
    std::vector<int> lines;
    std::vector<std::string> ids(static_cast<std::size_t>(topics.LineCount()));
    std::unordered_set<std::string> taken;
    bool anyId = false;
    for (int i = 0; i < topics.LineCount(); ++i) {
        const std::string &line = topics.LineAt(i);
        if (line.find('=') == std::string::npos)
            continue;
        lines.push_back(i);
        const std::string anchor = folioweb::TTopicTranslator::AnchorName(LineName(line));
        if (anchor.empty())
            continue;
        // A name met again, or one whose anchor another name has, gets the
        // anchor with "-2", "-3", ... (no anchor name holds "-").
        std::string id = anchor;
        for (int n = 2; !taken.insert(id).second; ++n)
            id = anchor + "-" + std::to_string(n);
        ids[static_cast<std::size_t>(i)] = std::move(id);
        anyId = true;
    }

    std::string name(title);
    if (name.empty())
        name = HelpTitleOf(topics);
    if (name.empty())
        name = "Syntaxhilfe";

    std::string &page = out.Text();
    page += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta name=\"generator\" content=\"Marquill\">\n<title>";
    AppendEscapedUtf8(page, name);
    page += "</title>\n<style>\n" + StyleSheet() + "</style>\n</head>\n<body>\n<header>\n<h1>";
    AppendEscapedUtf8(page, name);
    page += "</h1>\n<form id=\"suche\" role=\"search\" hidden><label for=\"q\">Suchen</label>"
            "<input type=\"search\" id=\"q\" placeholder=\"Name oder Text\" autocomplete=\"off\">"
            "<output id=\"treffer\" for=\"q\"></output></form>\n</header>\n";

    // The markup the viewer shows for each topic (views into the lines).
    auto markupOf = [&](int line) { return PageTextViewOf(LineText(topics.LineAt(line))); };

    if (anyId) {
        page += "<nav><details open><summary>Inhalt</summary>\n<ol>\n";
        for (const int line : lines) {
            const std::string &id = ids[static_cast<std::size_t>(line)];
            if (id.empty())
                continue;
            std::string heading = TopicTitleOf(markupOf(line));
            if (heading.empty())
                heading = Cp1252::ToUtf8(LineName(topics.LineAt(line)));
            page += "<li><a href=\"#";
            page += id;
            page += "\">";
            AppendEscapedUtf8(page, heading.empty() ? id : heading);
            page += "</a></li>\n";
            out.Chunk();
        }
        page += "</ol>\n</details></nav>\n";
    }

    TLinkTargets links(topics, ids);
    TTopicWriter writer(links);
    if (!lines.empty())
        page += "<main>\n";
    for (const int line : lines) {
        const std::string &id = ids[static_cast<std::size_t>(line)];
        if (id.empty()) {
            page += "<section>\n";
        } else {
            page += "<section id=\"";
            page += id;
            page += "\">\n";
        }
        writer.Topic(markupOf(line), topics.LineAt(line), line, out);
        page += "</section>\n";
        out.Chunk();
    }
    if (!lines.empty())
        page += "</main>\n";
    page += "<script>\n";
    page += kSearchScript;
    page += "</script>\n</body>\n</html>\n";
}

} // namespace

std::string Html5PageOf(const TopicTable &topics, std::string_view title)
{
    TPageOut out(nullptr);
    WritePage(topics, title, out);
    return std::move(out.Text());
}

void WriteHtml5Page(
    const TopicTable &topics, std::string_view title, const std::string &path, Env &env)
{
    AtomicFileWriter file(path, env);
    TPageOut out(&file);
    WritePage(topics, title, out);
    out.Flush();
    file.Commit();
}

} // namespace shp
