#include "HelpCheck.h"

#include "CheckNames.h"
#include "Cp1252.h"
#include "LargeArray.h"
#include "MarkupScan.h"
#include "TableDigits.h"
#include "TopicLookup.h"
#include "TopicTable.h"
#include "UserError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

namespace shp {

namespace {

constexpr size_t kShownLength = 60;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

constexpr const char *kUtf8Message
    = "Die Datei scheint UTF-8 zu sein; Hilfedateien sind Windows-1252 (Umlaute erscheinen "
      "falsch)";
constexpr const char *kByteOrderMarkNote = "; sie beginnt mit der UTF-8-Kennung (BOM)";

// A name or target for a message, appended to out: decoded, control bytes
// as "?", cut to kShownLength characters.
void AppendShown(std::string &out, std::string_view bytes)
{
    for (const char c : bytes.substr(0, kShownLength)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20)
            out += '?';
        else if (b < 0x80)
            out += c;
        else
            Cp1252::AppendUtf8(out, Cp1252::ToUnicode(b));
    }
    if (bytes.size() > kShownLength)
        out += "…";
}

std::string Shown(std::string_view bytes)
{
    std::string out;
    AppendShown(out, bytes);
    return out;
}

TDiagnostic Make(int line, size_t column0, size_t length, TSeverity severity, const char *code,
    std::string message)
{
    TDiagnostic d;
    d.Line = line;
    d.Column = static_cast<int>(column0 + 1);
    d.Length = static_cast<int>(std::max<size_t>(length, 1));
    d.Severity = severity;
    d.Code = code;
    d.Message = std::move(message);
    return d;
}

// The diagnostics of one line, gathered to be sorted by column. The
// entries are kept from line to line, their messages' memory too.
class TFound
{
public:
    // A new diagnostic; its message is empty, to be appended to.
    TDiagnostic &Add(int line, size_t column0, size_t length, TSeverity severity, const char *code)
    {
        if (m_used == m_items.size())
            m_items.emplace_back();
        TDiagnostic &d = m_items[m_used++];
        d.Line = line;
        d.Column = static_cast<int>(column0 + 1);
        d.Length = static_cast<int>(std::max<size_t>(length, 1));
        d.Severity = severity;
        d.Code = code;
        d.Message.clear();
        return d;
    }

    void Clear() { m_used = 0; }

    // Sorted by column, in the order added where the columns are equal.
    void Sort()
    {
        const auto byColumn
            = [](const TDiagnostic &a, const TDiagnostic &b) { return a.Column < b.Column; };
        const auto end = m_items.begin() + static_cast<std::ptrdiff_t>(m_used);
        if (!std::is_sorted(m_items.begin(), end, byColumn))
            std::stable_sort(m_items.begin(), end, byColumn);
    }

    const TDiagnostic *begin() const { return m_items.data(); }
    const TDiagnostic *end() const { return m_items.data() + m_used; }

private:
    std::vector<TDiagnostic> m_items;
    size_t m_used = 0;
};

// The faults of one topic text, columns counted from base within its line.
class TTextChecker
{
public:
    // Link targets are looked up in names where given, else in topics.
    TTextChecker(
        const TopicTable &topics, const TCheckNames *names, int line, size_t base, TFound &out)
        : m_topics(topics)
        , m_names(names)
        , m_line(line)
        , m_base(base)
        , m_out(out)
    {
    }

    void Check(std::string_view text)
    {
        m_refused = RefusedTableCounts(text);
        for (const TRefusedTableCount &r : m_refused)
            Add(r.at, 2 + std::min<size_t>(4, text.size() - r.at - 2), TSeverity::Error,
                CheckCode::TableCount,
                TablePlace(r.at) + ": '" + Shown(r.pair) + "' ist keine "
                    + (r.rows ? "Zeilenzahl" : "Spaltenzahl"));
        m_text = text;
        TMarkupBuffers buffers;
        ScanMarkup(text, *this, buffers);
    }

    // Visitor of ScanMarkup.
    void Link(size_t at, std::string_view target)
    {
        if ((m_names ? m_names->Shown(target) : ShownLineOf(m_topics, target)) >= 0)
            return;
        Add(at, 3 + target.size(), TSeverity::Error, CheckCode::LinkNotFound,
            "Verweisziel \"" + Shown(target) + "\" nicht gefunden");
    }

    void Fault(TMarkupFault fault, size_t at, size_t length)
    {
        switch (fault) {
        case TMarkupFault::LinkWithoutBar:
            Add(at, length, TSeverity::Warning, CheckCode::LinkWithoutBar,
                "Nach \\A fehlt \"|\": der Rest des Absatzes wird zum Verweisziel und nicht "
                "gezeigt");
            break;
        case TMarkupFault::TableWithoutEnd:
            Add(at, length, TSeverity::Warning, CheckCode::TableWithoutEnd,
                "Zu \\T fehlt \\t: die Tabelle nimmt den Rest des Absatzes ein");
            break;
        case TMarkupFault::TableNotShown:
            // Where the converter refuses the digits, its message says it.
            for (const TRefusedTableCount &r : m_refused)
                if (r.at == at)
                    return;
            Add(at, length, TSeverity::Error, CheckCode::TableCount,
                "Die Tabelle wird nicht gezeigt: \"" + Shown(m_text.substr(at + 2, 4))
                    + "\" sind nicht zwei Zahlen von 01 bis 99");
            break;
        case TMarkupFault::UnknownCommand:
            Add(at, length, TSeverity::Warning, CheckCode::UnknownCommand,
                "Unbekannter Befehl \\" + Shown(m_text.substr(at + 1, 1)));
            break;
        }
    }

private:
    // "Tabelle in Zeile 5, Spalte 12": the "\T" at offset at of the text,
    // counted as the diagnostic counts it.
    std::string TablePlace(size_t at) const
    {
        const std::string column = "Spalte " + std::to_string(m_base + at + 1);
        if (m_line == 0)
            return "Tabelle in " + column;
        return "Tabelle in Zeile " + std::to_string(m_line) + ", " + column;
    }

    void Add(size_t at, size_t length, TSeverity severity, const char *code, std::string message)
    {
        m_out.Add(m_line, m_base + at, length, severity, code).Message = std::move(message);
    }

    const TopicTable &m_topics;
    const TCheckNames *m_names;
    int m_line;
    size_t m_base;
    TFound &m_out;
    std::string_view m_text;
    std::vector<TRefusedTableCount> m_refused;
};

// Pass one of a whole-file check: the link targets of every text, resolved
// as they are read, as edges from line to line, and which lines need a
// closer look.
class TLinkWalker
{
public:
    explicit TLinkWalker(const TCheckNames &names)
        : m_names(names)
    {
    }

    // The links of one text, appended to edges; whether the text holds a
    // fault. The targets are gathered while the text is read and looked up
    // kBatch at a time, their memory fetched together.
    bool Read(std::string_view text, TLargeList<int> &edges)
    {
        m_text = text;
        m_edges = &edges;
        m_faulty = false;
        if (!ScanMarkup(text, *this, m_buffers))
            m_faulty = m_faulty || !RefusedTableCounts(text).empty();
        Resolve();
        return m_faulty;
    }

    void Link(size_t, std::string_view target)
    {
        const uint32_t hash = TCheckNames::Hash(target);
        m_names.Prefetch(hash);
        // A target that stands in the text is looked up there; one put
        // together from pieces is kept until then.
        const auto from = reinterpret_cast<std::uintptr_t>(target.data());
        const auto text = reinterpret_cast<std::uintptr_t>(m_text.data());
        if (from >= text && from + target.size() <= text + m_text.size()) {
            m_links.push_back({ target.data(), 0, target.size(), hash });
        } else {
            m_links.push_back({ nullptr, m_targets.size(), target.size(), hash });
            m_targets += target;
        }
        if (m_links.size() == kBatch)
            Resolve();
    }
    void Fault(TMarkupFault, size_t, size_t) { m_faulty = true; }

private:
    static constexpr size_t kBatch = 64;

    void Resolve()
    {
        for (const TLink &l : m_links)
            m_names.PrefetchBytes(l.hash);
        for (const TLink &l : m_links) {
            const std::string_view target = l.inText
                ? std::string_view(l.inText, l.length)
                : std::string_view(m_targets).substr(l.at, l.length);
            const int line = m_names.Shown(target, l.hash);
            if (line < 0)
                m_faulty = true;
            else
                m_edges->push_back(line);
        }
        m_links.clear();
        m_targets.clear();
    }

    struct TLink
    {
        const char *inText; // the target in the text read; null: in m_targets
        size_t at; // in m_targets
        size_t length;
        uint32_t hash;
    };

    const TCheckNames &m_names;
    TMarkupBuffers m_buffers;
    std::string_view m_text; // the text read
    std::string m_targets; // the targets gathered that do not stand in the text
    std::vector<TLink> m_links;
    TLargeList<int> *m_edges = nullptr;
    bool m_faulty = false;
};

// Bytes of one UTF-8 character that starts at bytes[at] (a byte from 0x80
// on), by the strict rules (no overlong forms, no surrogates, nothing past
// U+10FFFF); 0 when none starts there.
size_t Utf8SequenceAt(std::string_view bytes, size_t at)
{
    const auto byte = [&](size_t k) {
        return at + k < bytes.size() ? static_cast<unsigned char>(bytes[at + k]) : 0;
    };
    const unsigned char lead = byte(0);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF)
            return 0;
    return length;
}

// Where a help file shows that it was saved as UTF-8 instead of
// Windows-1252: a UTF-8 byte order mark at its start, or, when all of its
// bytes are valid UTF-8, its first character of more than one byte.
struct TUtf8Sign
{
    bool found = false;
    bool byteOrderMark = false;
    size_t line = 0; // from 0
    size_t at = 0; // byte offset within the line
    size_t length = 0;
};

TUtf8Sign FindUtf8Sign(const std::vector<std::string> &lines)
{
    if (!lines.empty() && lines[0].starts_with("\xEF\xBB\xBF"))
        return { true, true, 0, 0, 3 };
    TUtf8Sign sign;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const size_t n = line.size();
        size_t k = 0;
        while (k < n) {
            // Plain ASCII, eight bytes at a time.
            uint64_t word = 0;
            while (k + 8 <= n && (std::memcpy(&word, line.data() + k, 8), !(word & kHighBits)))
                k += 8;
            if (k < n && static_cast<unsigned char>(line[k]) < 0x80) {
                ++k;
                continue;
            }
            if (k >= n)
                break;
            const size_t length = Utf8SequenceAt(line, k);
            if (length == 0)
                return {}; // not UTF-8: a Windows-1252 file
            if (!sign.found)
                sign = { true, false, i, k, length };
            k += length;
        }
    }
    return sign;
}

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

const char *SeverityName(TSeverity severity)
{
    return severity == TSeverity::Error ? "error" : "warning";
}

std::vector<TDiagnostic> CheckTopicText(const TopicTable &topics, std::string_view text)
{
    TFound found;
    TTextChecker(topics, nullptr, 0, 0, found).Check(text);
    found.Sort();
    return std::vector<TDiagnostic>(found.begin(), found.end());
}

namespace {

// Below this many bytes of lines a file is read by one thread.
constexpr size_t kTwoThreadsFrom = size_t(4) << 20;

// Where the lines are split for two threads: the first line of the second
// half of their bytes; lines.size() for a file read by one thread.
size_t HalfOf(const std::vector<std::string> &lines, size_t total)
{
    if (total < kTwoThreadsFrom)
        return lines.size();
    size_t bytes = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (bytes >= total / 2)
            return i;
        bytes += lines[i].size();
    }
    return lines.size();
}

} // namespace

void CheckHelpFile(const TopicTable &topics, const TDiagnosticSink &sink)
{
    const std::vector<std::string> &lines = topics.Lines();
    const size_t count = lines.size();

    // The names, folded into a table of their own: links are resolved there
    // without touching the lines they lead to.
    TLargeArray<size_t> eqs(count);
    size_t total = 0;
    // The lines lie apart in memory: each is asked for some lines ahead.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(lines[i + kAhead].data());
        eqs[i] = lines[i].find('=');
        total += lines[i].size();
    }
    const TCheckNames names(lines, eqs, topics.NameHashes());

    // Pass one: every text read once, its links resolved as they come;
    // reachability by one breadth-first walk over the resolved targets.
    TLargeArray<unsigned char> faulty(count);
    TLargeArray<unsigned char> reached(count);
    TLargeArray<size_t> firstEdge(count + 1);
    // The lines from..to, their edges into out; firstEdge counts in out.
    const auto walk = [&](size_t from, size_t to, TLargeList<int> &out) {
        TLinkWalker walker(names);
        for (size_t i = from; i < to; ++i) {
            if (i + 2 < to && eqs[i + 2] != std::string::npos)
                __builtin_prefetch(lines[i + 2].data() + eqs[i + 2]);
            firstEdge[i] = out.size();
            if (eqs[i] != std::string::npos)
                faulty[i] = walker.Read(std::string_view(lines[i]).substr(eqs[i] + 1), out);
        }
    };
    // A large file is read in two halves at once, the later one on a
    // thread of its own; its edges follow those of the first.
    const size_t half = HalfOf(lines, total);
    TLargeList<int> edges, later;
    std::exception_ptr laterFailed;
    std::thread second;
    if (half < count) {
        try {
            second = std::thread([&] {
                try {
                    walk(half, count, later);
                } catch (...) {
                    laterFailed = std::current_exception();
                }
            });
        } catch (const std::system_error &) {
            // No thread to be had: this one reads the later half too.
        }
    }
    try {
        walk(0, half, edges);
    } catch (...) {
        if (second.joinable())
            second.join();
        throw;
    }
    if (second.joinable())
        second.join();
    else if (half < count)
        walk(half, count, later);
    if (laterFailed)
        std::rethrow_exception(laterFailed);
    const size_t early = edges.size();
    for (size_t i = half; i < count; ++i)
        firstEdge[i] += early;
    firstEdge[count] = early + later.size();
    const auto edgeAt
        = [&](size_t e) { return static_cast<size_t>(e < early ? edges[e] : later[e - early]); };

    const int contents = names.Shown("CONTENTS");
    if (contents >= 0) {
        TLargeArray<int> queue(count);
        size_t queued = 0;
        queue[queued++] = contents;
        reached[static_cast<size_t>(contents)] = 1;
        for (size_t next = 0; next < queued; ++next) {
            // The lines queued ahead: where their edges are, then the edges.
            if (next + 2 * kAhead < queued)
                __builtin_prefetch(&firstEdge[static_cast<size_t>(queue[next + 2 * kAhead])]);
            if (next + kAhead < queued) {
                const size_t e = firstEdge[static_cast<size_t>(queue[next + kAhead])];
                __builtin_prefetch(e < early ? &edges[e] : &later[e - early]);
            }
            const size_t from = static_cast<size_t>(queue[next]);
            for (size_t e = firstEdge[from]; e < firstEdge[from + 1]; ++e) {
                const size_t to = edgeAt(e);
                if (!reached[to]) {
                    reached[to] = 1;
                    queue[queued++] = static_cast<int>(to);
                }
            }
        }
    } else {
        sink(Make(1, 0, 1, TSeverity::Warning, CheckCode::NoContents,
            "Die Datei hat kein Thema CONTENTS: ob jedes Thema über Verweise erreichbar ist, "
            "bleibt ungeprüft"));
    }
    edges = TLargeList<int>();
    later = TLargeList<int>();
    firstEdge = TLargeArray<size_t>();

    // Pass two: the diagnostics, line by line.
    const TUtf8Sign utf8 = FindUtf8Sign(lines);
    TFound found;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(lines[i + kAhead].data());
        const std::string_view line = lines[i];
        const int number = static_cast<int>(i + 1);
        const size_t eq = eqs[i];
        found.Clear();
        if (utf8.found && utf8.line == i) {
            std::string &m
                = found.Add(number, utf8.at, utf8.length, TSeverity::Warning, CheckCode::Utf8File)
                      .Message;
            m = kUtf8Message;
            if (utf8.byteOrderMark)
                m += kByteOrderMarkNote;
        }
        if (eq == std::string_view::npos) {
            if (!IsBlank(line))
                found.Add(number, 0, line.size(), TSeverity::Warning, CheckCode::NotATopic).Message
                    = "Die Zeile hat kein \"=\" und ist kein Thema";
        } else {
            const std::string_view name = line.substr(0, eq);
            if (name.empty()) {
                found.Add(number, 0, 1, TSeverity::Warning, CheckCode::EmptyName).Message
                    = "Das Thema hat keinen Namen";
            } else {
                if (name.size() > kLongestName)
                    found.Add(number, 0, name.size(), TSeverity::Warning, CheckCode::NameTooLong)
                        .Message
                        = "Der Name ist länger als 511 Zeichen: Verweise und der Verlauf tragen "
                          "ihn nicht";
                const size_t bar = name.find('|');
                if (bar != std::string_view::npos)
                    found.Add(number, bar, 1, TSeverity::Warning, CheckCode::NameWithBar).Message
                        = "Der Name enthält \"|\": Verweise und der Verlauf schneiden ihn dort ab";
                const int first = names.FirstOfLine(i);
                if (first != static_cast<int>(i)) {
                    std::string &m = found
                                         .Add(number, 0, name.size(), TSeverity::Error,
                                             CheckCode::DuplicateName)
                                         .Message;
                    m += "Der Name \"";
                    AppendShown(m, name);
                    m += "\" steht schon in Zeile ";
                    m += std::to_string(first + 1);
                    m += " (Groß- und Kleinschreibung zählen nicht): dieses Thema wird nie "
                         "gezeigt";
                } else if (contents >= 0 && !reached[i]) {
                    std::string &m = found
                                         .Add(number, 0, name.size(), TSeverity::Warning,
                                             CheckCode::Unreachable)
                                         .Message;
                    m += "Kein Verweis führt von CONTENTS zu \"";
                    AppendShown(m, name);
                    m += '"';
                }
            }
            if (faulty[i])
                TTextChecker(topics, &names, number, eq + 1, found).Check(line.substr(eq + 1));
        }
        found.Sort();
        for (const TDiagnostic &d : found)
            sink(d);
    }
}

std::vector<TDiagnostic> CheckHelpFile(const TopicTable &topics)
{
    std::vector<TDiagnostic> out;
    CheckHelpFile(topics, [&](const TDiagnostic &d) { out.push_back(d); });
    return out;
}

} // namespace shp
