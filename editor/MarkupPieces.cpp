/*
 * Cuts one line of the text area into coloured spans and faults, and works out the state the next
 * line starts in. ScanMarkupLine makes a TScanner for the line; Run feeds the markup reader from
 * the carried state and turns its events into spans and faults. The text of a link target gathers
 * in Pending across line breaks, so the whole name can be checked once its bar is read. Lines must
 * be scanned in order, each with the End of the one before.
 */
#include "MarkupPieces.h"

namespace marquill {

namespace {

using Mode = shp::TMarkupReaderState::TMode;
using K = shp::TMarkupEventKind;

// Good for one line and one Run, which moves the result out. It holds only a view of the line and
// a reference to the check, so both must outlive it.
class TScanner
{
public:
    TScanner(std::u16string_view line, const TMarkupState &start, const TTargetCheck &check)
        : m_line(line)
        , m_check(check)
    {
        m_out.End = start;
    }

    TMarkupLineScan Run()
    {
        const int n = static_cast<int>(m_line.size());
        // The reader sees the line's characters as bytes: markup is ASCII.
        std::string bytes(m_line.size(), '\x80');
        // One byte stands for each UTF-16 unit, so an event's Pos and Length index m_line
        // directly. Characters beyond ASCII keep the filler byte.
        for (std::size_t i = 0; i < m_line.size(); ++i)
            if (m_line[i] < 0x80)
                bytes[i] = static_cast<char>(m_line[i]);
        shp::TMarkupReader reader(bytes, m_out.End.Reader, false);
        shp::TMarkupEvent e;
        while (reader.Next(e)) {
            // Length still counts a backslash from the line before: Pos -1 and Length 2 give a
            // span from 0 to 1.
            const int pos = static_cast<int>(e.Pos);
            const int from = pos < 0 ? 0 : pos; // a backslash on the line before
            const int to = pos + static_cast<int>(e.Length);
            switch (e.Kind) {
            case K::Command:
            case K::CellCommand:
                Add(from, to - from, TMarkupKind::Command);
                break;
            case K::LinkStart:
                Add(from, to - from, TMarkupKind::Command);
                m_segment = to;
                m_out.End.Pending.clear();
                break;
            case K::LinkTarget:
                Add(from, to - from, TMarkupKind::LinkTarget);
                // Starts at pos, not from, so that a backslash left on the line before still
                // enters the name.
                for (int k = pos; k < to; ++k)
                    m_out.End.Pending.push_back(
                        k < 0 ? u'\\' : m_line[static_cast<std::size_t>(k)]);
                break;
            case K::LinkBar:
                EndTarget(pos);
                break;
            case K::TableStart:
                // Nothing is coloured yet; the TableHead event, or the end of the line, colours
                // from here.
                m_segment = from;
                break;
            case K::TableHead:
                Add(m_segment, to - m_segment, TMarkupKind::TableHead);
                if (!e.Shown())
                    Fault(m_segment, to - m_segment, TMarkFault::BadTableHead);
                break;
            case K::CellEnd:
                Add(from, to - from, TMarkupKind::CellSeparator);
                m_out.End.Pending.clear();
                break;
            case K::TableEnd:
                Add(from, to - from, TMarkupKind::TableEnd);
                break;
            case K::ParagraphEnd:
                Add(from, to - from, TMarkupKind::LineMark);
                m_out.End.Pending.clear();
                break;
            default:
                break;
            }
        }
        const shp::TMarkupReaderState &s = reader.State();
        // A backslash that ends the line, and a target or head that goes on
        // in the next line: colour their part here.
        if (s.Mode == Mode::Head)
            Add(m_segment, n - m_segment, TMarkupKind::TableHead);
        else if (s.Backslash)
            Add(n - 1, 1,
                s.Mode == Mode::Target || s.Mode == Mode::CellTarget ? TMarkupKind::LinkTarget
                                                                     : TMarkupKind::Command);
        m_out.End.Reader = s;
        return std::move(m_out);
    }

private:
    // The "|" at i closes the target.
    void EndTarget(int i)
    {
        // In "\AXY|" the name starts at 2 and the bar is at 4, so the fault covers 2 characters. A
        // name wholly on earlier lines gets no mark here: the bar is at 0 and Pending is not
        // empty.
        if (m_check && !m_check(m_out.End.Pending)) {
            if (i > m_segment)
                Fault(m_segment, i - m_segment, TMarkFault::BrokenLink);
            else if (m_out.End.Pending.empty())
                Fault(i, 1, TMarkFault::BrokenLink); // an empty target: mark the "|"
        }
        m_out.End.Pending.clear();
    }

    // Joins touching spans of one kind: "\B" at 0 and "\I" at 2 become one span of length 4. Only
    // the last span is compared, so calls must come in text order.
    void Add(int start, int length, TMarkupKind kind)
    {
        if (length <= 0)
            return;
        std::vector<TMarkupSpan> &spans = m_out.Spans;
        if (!spans.empty() && spans.back().Kind == kind
            && spans.back().Start + spans.back().Length == start) {
            spans.back().Length += length;
            return;
        }
        spans.push_back({ start, length, kind });
    }

    void Fault(int start, int length, TMarkFault fault)
    {
        if (length > 0)
            m_out.Faults.push_back({ start, length, fault });
    }

    std::u16string_view m_line;
    const TTargetCheck &m_check;
    TMarkupLineScan m_out;
    int m_segment = 0; // where the open target or head began on this line
};

} // namespace

int TMarkupState::Hash() const
{
    std::size_t h = std::hash<std::u16string> {}(Pending);
    const shp::TMarkupReaderState &r = Reader;
    h = h * 31 + static_cast<std::size_t>(r.Mode);
    h = h * 31 + (r.Backslash ? 2 : 0) + (r.InParagraph ? 1 : 0);
    h = h * 31 + r.HeadLength;
    for (char c : r.Head)
        h = h * 31 + static_cast<unsigned char>(c);
    // Keeps 30 bits, so the result fits an int and is never negative, unlike -1, Qt's state for a
    // block not yet highlighted.
    return static_cast<int>(h & 0x3FFFFFFF);
}

TMarkupLineScan ScanMarkupLine(
    std::u16string_view line, const TMarkupState &start, const TTargetCheck &targetExists)
{
    return TScanner(line, start, targetExists).Run();
}

std::string FaultMessage(TMarkFault fault)
{
    switch (fault) {
    case TMarkFault::BrokenLink:
        return "Verweisziel nicht gefunden: Dieses Thema steht nicht in der Themenliste.";
    case TMarkFault::BadTableHead:
        return "Ung\u00FCltiger Tabellenkopf: Nach \\T m\u00FCssen Spalten und Zeilen als "
               "zweistellige Zahlen von 01 bis 99 stehen.";
    }
    return {};
}

} // namespace marquill
