#include "MarkupPieces.h"

namespace marquill {

namespace {

using Mode = TMarkupState::Mode;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The viewer draws a table only for two counts of two digits each, 1 to 99.
bool GoodHead(std::u16string_view head)
{
    if (head.size() != 4)
        return false;
    for (char16_t c : head)
        if (!IsDigit(c))
            return false;
    const int columns = (head[0] - u'0') * 10 + (head[1] - u'0');
    const int rows = (head[2] - u'0') * 10 + (head[3] - u'0');
    return columns > 0 && rows > 0;
}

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
        TMarkupState &s = m_out.End;
        const int n = static_cast<int>(m_line.size());
        // A backslash at the end of the line before: its command letter is
        // the first character here.
        int backslashAt = s.Backslash ? -1 : -2; // -2: none pending
        s.Backslash = false;
        for (int i = 0; i < n; ++i) {
            const char16_t c = m_line[static_cast<size_t>(i)];
            if (backslashAt != -2) {
                const int p = backslashAt;
                backslashAt = -2;
                if (Command(p, i, c))
                    continue;
            }
            if (c == u'\\') {
                backslashAt = i;
                continue;
            }
            Plain(i, c);
        }
        if (backslashAt != -2) {
            s.Backslash = true;
            if (s.Where == Mode::Text || s.Where == Mode::Table)
                Add(backslashAt, 1, TMarkupKind::Command);
        }
        // A target or head that goes on in the next line: colour its part here.
        if (s.Where == Mode::Target || s.Where == Mode::TableTarget)
            Add(m_segment, n - m_segment, TMarkupKind::LinkTarget);
        else if (s.Where == Mode::Head)
            Add(m_segment, n - m_segment, TMarkupKind::TableHead);
        return std::move(m_out);
    }

private:
    // A backslash at p (-1: on the line before) followed by c at i. Returns
    // true when c is used up; false when the backslash was a literal
    // character of a target or head and c is to be read on its own.
    bool Command(int p, int i, char16_t c)
    {
        TMarkupState &s = m_out.End;
        const int from = p < 0 ? 0 : p;
        if (c == u'\\') { // the line mark ends the paragraph and whatever is open in it
            if (s.Where == Mode::Target || s.Where == Mode::TableTarget)
                Add(m_segment, from - m_segment, TMarkupKind::LinkTarget);
            else if (s.Where == Mode::Head)
                EndHead(from, false);
            Add(from, i + 1 - from, TMarkupKind::LineMark);
            s.Where = Mode::Text;
            s.Pending.clear();
            return true;
        }
        switch (s.Where) {
        case Mode::Text:
            if (c == u'T') {
                s.Where = Mode::Head;
                s.Pending.clear();
                m_segment = from;
                return true;
            }
            Add(from, i + 1 - from, TMarkupKind::Command);
            if (c == u'A')
                StartTarget(Mode::Target, i + 1);
            return true;
        case Mode::Table:
        case Mode::TableTarget:
            if (c == u',' || c == u't') {
                if (s.Where == Mode::TableTarget) // the cell or table ends the target
                    Add(m_segment, from - m_segment, TMarkupKind::LinkTarget);
                Add(from, i + 1 - from,
                    c == u',' ? TMarkupKind::CellSeparator : TMarkupKind::TableEnd);
                s.Where = c == u',' ? Mode::Table : Mode::Text;
                s.Pending.clear();
                return true;
            }
            if (s.Where == Mode::TableTarget)
                break; // a literal backslash of the target
            Add(from, i + 1 - from, TMarkupKind::Command);
            if (c == u'A')
                StartTarget(Mode::TableTarget, i + 1);
            return true;
        case Mode::Target:
            break;
        case Mode::Head:
            break;
        }
        // The backslash is a character of the target or the head (at p, -1
        // for the line before).
        Plain(p, u'\\');
        return false;
    }

    // A character that is no command.
    void Plain(int i, char16_t c)
    {
        TMarkupState &s = m_out.End;
        switch (s.Where) {
        case Mode::Text:
        case Mode::Table:
            return;
        case Mode::Target:
        case Mode::TableTarget:
            if (c == u'|') {
                EndTarget(i);
                s.Where = s.Where == Mode::Target ? Mode::Text : Mode::Table;
            } else {
                s.Pending.push_back(c);
            }
            return;
        case Mode::Head:
            s.Pending.push_back(c);
            if (s.Pending.size() == 4) {
                EndHead(i + 1, true);
                s.Where = Mode::Table;
                s.Pending.clear();
            }
            return;
        }
    }

    void StartTarget(Mode mode, int at)
    {
        m_out.End.Where = mode;
        m_out.End.Pending.clear();
        m_segment = at;
    }

    // The "|" at i closes the target.
    void EndTarget(int i)
    {
        Add(m_segment, i - m_segment, TMarkupKind::LinkTarget);
        if (m_check && !m_check(m_out.End.Pending)) {
            if (i > m_segment)
                Fault(m_segment, i - m_segment, TMarkFault::BrokenLink);
            else if (m_out.End.Pending.empty())
                Fault(i, 1, TMarkFault::BrokenLink); // an empty target: mark the "|"
        }
        m_out.End.Pending.clear();
    }

    // The head ends before `end`: complete (four characters) or cut short.
    void EndHead(int end, bool complete)
    {
        Add(m_segment, end - m_segment, TMarkupKind::TableHead);
        if (!complete || !GoodHead(m_out.End.Pending))
            Fault(m_segment, end - m_segment, TMarkFault::BadTableHead);
    }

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
    h = h * 31 + static_cast<std::size_t>(Where) * 2 + (Backslash ? 1 : 0);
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
