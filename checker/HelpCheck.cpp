#include "HelpCheck.h"

#include "CheckNames.h"
#include "Cp1252.h"
#include "LargeArray.h"
#include "MarkupScan.h"
#include "TableDigits.h"
#include "TopicLookup.h"
#include "TopicTable.h"
#include "TwoThreads.h"
#include "UserError.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>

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
        const TopicTable *topics, const TCheckNames *names, int line, size_t base, TFound &out)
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
        if ((m_names ? m_names->Shown(target) : ShownLineOf(*m_topics, target)) >= 0)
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

    const TopicTable *m_topics;
    const TCheckNames *m_names;
    int m_line;
    size_t m_base;
    TFound &m_out;
    std::string_view m_text;
    std::vector<TRefusedTableCount> m_refused;
};

// What pass one of a whole-file check finds, line by line: whether a line
// needs a closer look, and the lines its links lead to (its edges), kept
// in the list of the thread that read it.
struct TPassOne
{
    explicit TPassOne(size_t count)
        : flags(count)
        , firstEdge(count)
        , edgeCount(count)
    {
    }

    static constexpr unsigned char kFaulty = 1; // the text holds a fault
    static constexpr unsigned char kSecond = 2; // its edges are in edges[1]

    // The list that holds the edges of line.
    const TLargeList<int> &EdgesOf(size_t line) const
    {
        return edges[flags[line] & kSecond ? 1 : 0];
    }

    TLargeArray<unsigned char> flags;
    TLargeArray<size_t> firstEdge; // in the line's list
    TLargeArray<uint32_t> edgeCount;
    TLargeList<int> edges[2];
};

// Thrown where a thread of the check waits for names that will never be.
struct TAbandoned
{
};

// The names of a whole-file check, folded into a table of their own by one
// thread while another may already read texts.
class TNamesGate
{
public:
    void Build(std::span<const std::string_view> lines, const TLargeArray<size_t> &eqs,
        const uint32_t *hashes)
    {
        m_names.emplace(lines, eqs, hashes);
        m_state = TState::Ready;
        m_state.notify_all();
    }
    // The table will never be built: the thread building it failed.
    void Abandon()
    {
        m_state = TState::Abandoned;
        m_state.notify_all();
    }
    // The table once built; null until then.
    const TCheckNames *Ready() const
    {
        return m_state.load() == TState::Ready ? &*m_names : nullptr;
    }
    // The table, once built; null where it never will be.
    const TCheckNames *Wait() const
    {
        m_state.wait(TState::Pending);
        return Ready();
    }

private:
    enum class TState : int { Pending, Ready, Abandoned };
    std::atomic<TState> m_state { TState::Pending };
    std::optional<TCheckNames> m_names;
};

// Pass one of a whole-file check on one thread: the link targets of every
// text it reads, resolved into edges, and which lines need a closer look.
// Until the names are ready, the links are kept (up to kMostKept, then it
// waits for them) and resolved once they are, in the order read.
class TLinkWalker
{
public:
    TLinkWalker(TPassOne &out, int list, const TNamesGate &names)
        : m_out(out)
        , m_list(list)
        , m_gate(names)
        , m_names(names.Ready())
    {
    }

    // Resolves the links kept, once the names are ready.
    void Finish()
    {
        if (!m_links.empty() && Names(true))
            Resolve();
    }

    // The links of one text, the text of line; whether it holds a fault is
    // kept with the line. The targets are gathered while the text is read
    // and looked up kBatch at a time, their memory fetched together.
    void Read(size_t line, std::string_view text)
    {
        m_line = line;
        m_text = text;
        if (m_list == 1)
            m_out.flags[line] |= TPassOne::kSecond;
        bool faulty = false;
        if (!ScanMarkup(text, *this, m_buffers))
            faulty = !RefusedTableCounts(text).empty();
        if (faulty || m_faulty)
            m_out.flags[line] |= TPassOne::kFaulty;
        m_faulty = false;
        if (Names(false))
            Resolve();
    }

    void Link(size_t, std::string_view target)
    {
        const uint32_t hash = TCheckNames::Hash(target);
        if (m_names)
            m_names->Prefetch(hash);
        // A target that stands in the text is looked up there; one put
        // together from pieces is kept until then.
        const auto from = reinterpret_cast<std::uintptr_t>(target.data());
        const auto text = reinterpret_cast<std::uintptr_t>(m_text.data());
        if (from >= text && from + target.size() <= text + m_text.size()) {
            m_links.push_back({ target.data(), 0, target.size(), m_line, hash });
        } else {
            m_links.push_back({ nullptr, m_targets.size(), target.size(), m_line, hash });
            m_targets += target;
        }
        if (m_names ? m_links.size() >= kBatch : m_links.size() >= kMostKept && Names(true))
            Resolve();
    }
    void Fault(TMarkupFault, size_t, size_t) { m_faulty = true; }

private:
    static constexpr size_t kBatch = 64;
    static constexpr size_t kMostKept = size_t(1) << 16;

    // The names where ready (or, with wait, once they are); throws
    // TAbandoned where they never will be.
    const TCheckNames *Names(bool wait)
    {
        if (!m_names)
            m_names = wait ? m_gate.Wait() : m_gate.Ready();
        if (wait && !m_names)
            throw TAbandoned();
        return m_names;
    }

    void Resolve()
    {
        TLargeList<int> &edges = m_out.edges[m_list];
        for (size_t b = 0; b < m_links.size(); b += kBatch) {
            const size_t e = std::min(m_links.size(), b + kBatch);
            for (size_t k = b; k < e; ++k) // (fetched already where gathered with the names)
                m_names->Prefetch(m_links[k].hash);
            for (size_t k = b; k < e; ++k)
                m_names->PrefetchBytes(m_links[k].hash);
            for (size_t k = b; k < e; ++k) {
                const TLink &l = m_links[k];
                if (l.line != m_current) { // the first edge of the line
                    m_current = l.line;
                    m_out.firstEdge[m_current] = edges.size();
                }
                const std::string_view target = l.inText
                    ? std::string_view(l.inText, l.length)
                    : std::string_view(m_targets).substr(l.at, l.length);
                const int to = m_names->Shown(target, l.hash);
                if (to < 0) {
                    m_out.flags[m_current] |= TPassOne::kFaulty;
                } else {
                    edges.push_back(to);
                    ++m_out.edgeCount[m_current];
                }
            }
        }
        m_links.clear();
        m_targets.clear();
    }

    struct TLink
    {
        const char *inText; // the target in the text read; null: in m_targets
        size_t at; // in m_targets
        size_t length;
        size_t line;
        uint32_t hash;
    };

    TPassOne &m_out;
    int m_list; // 0 or 1: the list of edges and the flag of the thread
    const TNamesGate &m_gate;
    const TCheckNames *m_names; // null until ready
    TMarkupBuffers m_buffers;
    size_t m_line = 0;
    std::string_view m_text; // the text read
    bool m_faulty = false; // a fault met in the text read
    std::string m_targets; // the targets gathered that do not stand in the text
    std::vector<TLink> m_links; // not yet resolved
    size_t m_current = ~size_t(0); // the line whose edges come last in the list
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

TUtf8Sign FindUtf8Sign(std::span<const std::string_view> lines)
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
    TTextChecker(&topics, nullptr, 0, 0, found).Check(text);
    found.Sort();
    return std::vector<TDiagnostic>(found.begin(), found.end());
}

namespace {

// Below this many bytes of lines a file is read by one thread.
constexpr size_t kTwoThreadsFrom = size_t(4) << 20;
// The lines are read in blocks of about this many bytes, each block by
// whichever thread is free first.
constexpr size_t kBlockBytes = size_t(256) << 10;

} // namespace

void CheckHelpFile(const TopicTable &topics, const TDiagnosticSink &sink)
{
    const std::vector<std::string> &all = topics.Lines();
    TLargeArray<std::string_view> lines(all.size());
    for (size_t i = 0; i < all.size(); ++i)
        lines[i] = all[i];
    const std::vector<uint32_t> *hashes = topics.NameHashes();
    CheckHelpLines({ lines.data(), lines.size() },
        hashes ? std::span<const uint32_t>(*hashes) : std::span<const uint32_t>(), sink);
}

void CheckHelpLines(std::span<const std::string_view> lines, std::span<const uint32_t> hashes,
    const TDiagnosticSink &sink)
{
    const size_t count = lines.size();

    // Where each name ends, and the blocks of lines of pass one.
    TLargeArray<size_t> eqs(count);
    std::vector<size_t> blocks { 0 }; // the first line of each block, then count
    size_t total = 0;
    size_t inBlock = 0;
    // The lines lie apart in memory: each is asked for some lines ahead.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(lines[i + kAhead].data());
        eqs[i] = lines[i].find('=');
        total += lines[i].size();
        inBlock += lines[i].size();
        if (inBlock >= kBlockBytes) {
            blocks.push_back(i + 1);
            inBlock = 0;
        }
    }
    if (blocks.back() != count)
        blocks.push_back(count);

    // Pass one: every text read once, its links resolved into edges;
    // reachability by one breadth-first walk over them. A large file is
    // read by two threads, block by block; the second one starts while
    // this one folds the names into a table of their own (where links are
    // resolved without touching the lines they lead to), and keeps its
    // links until the table is ready.
    TPassOne pass(count);
    std::atomic<size_t> nextBlock { 0 };
    TNamesGate gate;
    const auto walk = [&](TLinkWalker &walker) {
        for (size_t b; (b = nextBlock.fetch_add(1)) + 1 < blocks.size();)
            for (size_t i = blocks[b]; i < blocks[b + 1]; ++i) {
                if (i + 2 < blocks[b + 1] && eqs[i + 2] != std::string::npos)
                    __builtin_prefetch(lines[i + 2].data() + eqs[i + 2]);
                if (eqs[i] != std::string::npos)
                    walker.Read(i, lines[i].substr(eqs[i] + 1));
            }
        walker.Finish();
    };
    const auto first = [&] {
        try {
            gate.Build(lines, eqs, hashes.size() == count ? hashes.data() : nullptr);
            TLinkWalker walker(pass, 0, gate);
            walk(walker);
        } catch (...) {
            gate.Abandon();
            throw;
        }
    };
    if (total >= kTwoThreadsFrom)
        RunOnTwoThreads(first, [&] {
            try {
                TLinkWalker walker(pass, 1, gate);
                walk(walker);
            } catch (const TAbandoned &) {
                // No names: the other thread failed, and says why.
            } catch (...) {
                nextBlock = blocks.size(); // the check fails: no more blocks are read
                throw;
            }
        });
    else
        first();

    TLargeArray<unsigned char> reached(count);
    const TCheckNames &names = *gate.Ready();
    const int contents = names.Shown("CONTENTS");
    if (contents >= 0) {
        TLargeArray<int> queue(count);
        size_t queued = 0;
        queue[queued++] = contents;
        reached[static_cast<size_t>(contents)] = 1;
        const auto firstOf = [&](size_t line) { return &pass.EdgesOf(line)[pass.firstEdge[line]]; };
        for (size_t next = 0; next < queued; ++next) {
            // The lines queued ahead: where their edges are, then the edges.
            if (next + 2 * kAhead < queued) {
                const auto ahead = static_cast<size_t>(queue[next + 2 * kAhead]);
                __builtin_prefetch(&pass.firstEdge[ahead]);
                __builtin_prefetch(&pass.edgeCount[ahead]);
            }
            if (next + kAhead < queued) {
                const auto ahead = static_cast<size_t>(queue[next + kAhead]);
                if (pass.edgeCount[ahead])
                    __builtin_prefetch(firstOf(ahead));
            }
            const auto from = static_cast<size_t>(queue[next]);
            const TLargeList<int> &edges = pass.EdgesOf(from);
            const size_t first = pass.firstEdge[from];
            for (size_t e = first; e < first + pass.edgeCount[from]; ++e) {
                const auto to = static_cast<size_t>(edges[e]);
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
    pass.edges[0] = TLargeList<int>();
    pass.edges[1] = TLargeList<int>();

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
            if (pass.flags[i] & TPassOne::kFaulty)
                TTextChecker(nullptr, &names, number, eq + 1, found).Check(line.substr(eq + 1));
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
