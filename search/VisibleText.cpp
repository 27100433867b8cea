#include "VisibleText.h"

#include "Cp1252.h"
#include "FindWords.h"
#include "MarkupReader.h"
#include "SymbolEncoding.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace shp {

namespace {

// The bytes that may show one folded character.
std::array<bool, 256> BytesShowing(char32_t folded)
{
    std::array<bool, 256> set {};
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        set[static_cast<std::size_t>(b)]
            = FindFold::Plain(byte) == folded || FindFold::Symbol(byte) == folded;
    }
    return set;
}

} // namespace

TRawWordScan::TRawWordScan(const std::u32string &folded)
{
    for (const char32_t c : folded)
        m_sets.push_back(BytesShowing(c));
    if (!m_sets.empty())
        for (int b = 0; b < 256; ++b)
            if (m_sets[0][static_cast<std::size_t>(b)])
                m_first.push_back(static_cast<unsigned char>(b));
}

std::size_t TRawWordScan::Find(std::string_view text, std::size_t from, std::size_t *end) const
{
    const std::size_t n = text.size();
    const char *s = text.data();
    if (m_first.empty())
        return std::string_view::npos;
    const std::array<bool, 256> &first = m_sets[0];
    std::size_t i = from;
    if (m_first.size() == 1) {
        const unsigned char c = m_first[0];
        while (i < n) {
            const void *hit = std::memchr(s + i, c, n - i);
            if (!hit)
                return std::string_view::npos;
            i = static_cast<std::size_t>(static_cast<const char *>(hit) - s);
            if ((*end = FollowsAt(text, i)) != std::string_view::npos)
                return i;
            ++i;
        }
        return std::string_view::npos;
    }
#if defined(__SSE2__)
    if (m_first.size() <= 4) {
        __m128i needles[4];
        for (std::size_t k = 0; k < 4; ++k)
            needles[k] = _mm_set1_epi8(static_cast<char>(m_first[std::min(k, m_first.size() - 1)]));
        for (; i + 16 <= n; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            __m128i eq = _mm_cmpeq_epi8(block, needles[0]);
            eq = _mm_or_si128(eq, _mm_cmpeq_epi8(block, needles[1]));
            eq = _mm_or_si128(eq, _mm_cmpeq_epi8(block, needles[2]));
            eq = _mm_or_si128(eq, _mm_cmpeq_epi8(block, needles[3]));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(eq));
            while (mask) {
                const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
                if ((*end = FollowsAt(text, at)) != std::string_view::npos)
                    return at;
                mask &= mask - 1;
            }
        }
    }
#endif
    for (; i < n; ++i)
        if (first[static_cast<unsigned char>(s[i])]
            && (*end = FollowsAt(text, i)) != std::string_view::npos)
            return i;
    return std::string_view::npos;
}

// Whether the word's characters are shown from text[at] on (commands
// between them skipped); the byte after the last, or npos.
std::size_t TRawWordScan::FollowsAt(std::string_view text, std::size_t at) const
{
    const std::size_t n = text.size();
    const char *s = text.data();
    std::size_t i = at;
    for (std::size_t k = 0; k < m_sets.size();) {
        if (i >= n)
            return std::string_view::npos;
        unsigned char shown = static_cast<unsigned char>(s[i]);
        if (shown == '\\') {
            if (i + 1 >= n)
                return std::string_view::npos;
            const char command = s[i + 1];
            i += 2;
            if (command == '/') {
                shown = '\\';
            } else if (command == 'A') {
                const void *bar = std::memchr(s + i, '|', n - i);
                if (!bar)
                    return std::string_view::npos;
                i = static_cast<std::size_t>(static_cast<const char *>(bar) - s) + 1;
                continue;
            } else if (command == '\\' || command == 'c' || command == 'T' || command == 't'
                || command == ',') {
                return std::string_view::npos; // these set the text apart
            } else {
                continue;
            }
        } else {
            ++i;
        }
        if (!m_sets[k][shown])
            return std::string_view::npos;
        ++k;
    }
    return i;
}

std::vector<TRawWordScan> RawWordScans(const TFindWords &words)
{
    std::vector<TRawWordScan> scans;
    for (const std::u32string &w : words.Words())
        scans.emplace_back(w);
    return scans;
}

namespace {

// Reads the visible text of a topic and hands each character to the sink:
// sink(char32_t shown, char32_t folded) returns false to stop reading.
template<typename Sink> class TVisibleReader
{
public:
    explicit TVisibleReader(Sink &sink)
        : m_sink(sink)
    {
    }

    // A whole topic text. Paragraphs, the cells a table shows and the table
    // itself are set apart; a link target is no text; in a cell the table
    // does not show (or a table that is not shown at all) only the face
    // commands count.
    void Read(std::string_view text)
    {
        TMarkupReader reader(text);
        TMarkupEvent e;
        bool show = true; // the text is shown: not a cell beyond the table's counts
        bool skipTable = false; // in a table that is not shown
        long shownCells = 0;
        long cell = 0;
        while (!m_stopped && reader.Next(e)) {
            if (skipTable) {
                skipTable = e.Kind != TMarkupEventKind::TableEnd;
                continue;
            }
            switch (e.Kind) {
            case TMarkupEventKind::Text:
                if (show)
                    EmitRun(text, static_cast<std::size_t>(e.Pos), e.Length);
                break;
            case TMarkupEventKind::Command:
                switch (e.Letter) {
                case 'Y':
                    m_symbol = true;
                    break;
                case 'y':
                case 'l':
                case 'L':
                    m_symbol = false;
                    break;
                case '/':
                    if (show && Wanted(static_cast<std::size_t>(e.Pos)))
                        Emit('\\');
                    else if (show)
                        Skipped('\\');
                    break;
                case 'c':
                case 'S': // the indent commands set the two columns apart
                case 'd':
                    if (show)
                        Separate();
                    break;
                default:
                    break;
                }
                break;
            case TMarkupEventKind::ParagraphEnd:
                if (e.Length > 0)
                    Separate();
                break;
            case TMarkupEventKind::TableHead:
                if (!e.Shown()) {
                    skipTable = true;
                    break;
                }
                shownCells = static_cast<long>(e.Columns) * e.Rows;
                cell = 0;
                Separate(); // before the first cell
                break;
            case TMarkupEventKind::CellEnd:
                show = ++cell < shownCells;
                if (show)
                    Separate(); // before the next cell
                break;
            case TMarkupEventKind::TableEnd:
                show = true;
                Separate();
                break;
            default:
                break;
            }
        }
    }

    void Separate()
    {
        if (m_apart || m_stopped)
            return;
        m_apart = true;
        m_last = TVisibleText::Separator;
        m_stopped = !m_sink(TVisibleText::Separator, TVisibleText::Separator);
    }

private:
    // Whether the sink wants the character at byte pos of the text. A sink
    // may skip ahead (NextWanted gives the first byte it wants from pos on);
    // before the next character it gets, it is told the folded character
    // last shown (Resume; 0 for none), so that it knows where words begin.
    bool Wanted(std::size_t pos)
    {
        if constexpr (requires(Sink & s) { s.NextWanted(pos); }) {
            const std::size_t wanted = m_sink.NextWanted(pos);
            if (wanted == std::string_view::npos)
                m_stopped = true; // nothing more is wanted
            if (wanted > pos)
                return false;
            if (m_skipping) {
                m_skipping = false;
                m_sink.Resume(m_last);
            }
        }
        return true;
    }

    // A character passed over: only remembered as the last one shown.
    void Skipped(unsigned char b)
    {
        const char32_t folded = m_symbol ? FindFold::Symbol(b) : FindFold::Plain(b);
        if (folded == 0)
            return;
        m_last = folded;
        m_apart = false;
        m_skipping = true;
    }

    // The bytes [pos, pos + length) of a text run.
    void EmitRun(std::string_view text, std::size_t pos, std::size_t length)
    {
        std::size_t k = pos;
        const std::size_t end = pos + length;
        while (k < end && !m_stopped) {
            if constexpr (requires(Sink & s) { s.NextWanted(k); }) {
                const std::size_t wanted = m_sink.NextWanted(k);
                if (wanted == std::string_view::npos) {
                    m_stopped = true; // nothing more is wanted
                    return;
                }
                if (wanted > k) {
                    const std::size_t stop = std::min(wanted, end);
                    // The last character of the skipped bytes that shows.
                    for (std::size_t b = stop; b > k; --b)
                        if (!m_symbol
                            || FindFold::Symbol(static_cast<unsigned char>(text[b - 1]))) {
                            Skipped(static_cast<unsigned char>(text[b - 1]));
                            break;
                        }
                    k = stop;
                    continue;
                }
                if (m_skipping) {
                    m_skipping = false;
                    m_sink.Resume(m_last);
                }
            }
            Emit(static_cast<unsigned char>(text[k]));
            ++k;
        }
    }

    void Emit(unsigned char b)
    {
        if (m_stopped)
            return;
        if (m_symbol) {
            const char32_t sign = SymbolToUnicode(b);
            if (sign == 0)
                return;
            m_stopped = !m_sink(sign, FindFold::Symbol(b));
        } else {
            m_stopped = !m_sink(Cp1252::ToUnicode(b), FindFold::Plain(b));
        }
        m_apart = false;
        m_last = m_symbol ? FindFold::Symbol(b) : FindFold::Plain(b);
    }

    Sink &m_sink;
    bool m_symbol = false; // the face is "Symbol"
    bool m_apart = true; // nothing yet, or a separator last
    bool m_stopped = false;
    bool m_skipping = false; // characters were passed over since the sink got the last
    char32_t m_last = 0; // the folded character last shown (or the separator); 0 for none
};

template<typename Sink> void ReadVisible(std::string_view topicText, Sink &sink)
{
    TVisibleReader<Sink> reader(sink);
    reader.Read(topicText);
}

// Watches the folded characters go by for the hits of each word (at the
// start of a word, TFindWords), and for one that is also a whole word.
class TWordWatch
{
public:
    static constexpr std::size_t kRing = 64; // the longest word it can watch, and one before

    // With scans (RawWordScans), it asks only for the characters around the
    // places where a word may be shown (NextWanted).
    TWordWatch(const TFindWords &words, bool wantWhole, std::string_view text = {},
        const std::vector<TRawWordScan> *scans = nullptr)
        : m_words(words.Words())
        , m_many(m_words.size() > kFew ? m_words.size() : 0)
        , m_at(m_many.empty() ? m_few.data() : m_many.data())
        , m_left(m_words.size())
        , m_leftWhole(wantWhole ? m_words.size() : 0)
        , m_text(text)
        , m_scans(scans)
    {
        if (scans)
            for (std::size_t w = 0; w < m_words.size(); ++w) {
                m_at[w].Next = (*scans)[w].Find(text, 0, &m_at[w].NextEnd);
            }
    }
    TWordWatch(const TWordWatch &) = delete;
    TWordWatch &operator=(const TWordWatch &) = delete;

    // The first byte of the text from pos on whose character is wanted: pos
    // while a place where a word may stand is being read; npos when no
    // character can change the outcome any more.
    std::size_t NextWanted(std::size_t pos)
    {
        if (!m_scans || pos < m_feedUntil)
            return pos;
        for (std::size_t w = 0; w < m_words.size(); ++w)
            if (m_at[w].Pending)
                return pos;
        constexpr std::size_t npos = std::string_view::npos;
        std::size_t target = npos;
        for (std::size_t w = 0; w < m_words.size(); ++w) {
            if (m_at[w].Found && (m_at[w].Whole || m_leftWhole == 0))
                continue; // not wanted any more
            // Places wholly behind were read (or are not shown).
            while (m_at[w].Next != npos && m_at[w].Next < pos && m_at[w].NextEnd <= pos)
                m_at[w].Next = (*m_scans)[w].Find(m_text, m_at[w].Next + 1, &m_at[w].NextEnd);
            if (m_at[w].Next == npos)
                continue;
            if (m_at[w].Next <= pos) {
                m_feedUntil = std::max(m_feedUntil, m_at[w].NextEnd);
                target = pos;
            } else {
                target = std::min(target, m_at[w].Next);
            }
        }
        return target;
    }

    // Characters were passed over; last is the folded character shown last
    // (0 for none). No word is found across the gap.
    void Resume(char32_t last)
    {
        m_count = 0;
        if (last != 0) {
            m_ring[0] = last;
            m_count = 1;
        }
    }

    // Every word hit; once all are, whether each stood whole somewhere.
    TWordMatch Match()
    {
        if (m_left > 0)
            return TWordMatch::None;
        for (std::size_t w = 0; w < m_words.size(); ++w)
            if (!m_at[w].Whole && !m_at[w].Pending)
                return TWordMatch::Prefix;
        return TWordMatch::Whole; // a hit at the very end ends a word
    }

    bool operator()(char32_t, char32_t folded)
    {
        const bool wordChar = FindFold::IsWordChar(folded);
        for (std::size_t w = 0; w < m_words.size(); ++w)
            if (m_at[w].Pending) { // a hit ended just before: whole if no word goes on
                m_at[w].Pending = false;
                if (!wordChar && !m_at[w].Whole) {
                    m_at[w].Whole = true;
                    --m_leftWhole;
                }
            }
        m_ring[m_count % kRing] = folded;
        ++m_count;
        for (std::size_t w = 0; w < m_words.size(); ++w) {
            if (m_at[w].Found && (m_at[w].Whole || m_leftWhole == 0))
                continue;
            const std::u32string &word = m_words[w];
            const std::size_t length = word.size();
            if (word.back() != folded || length > m_count)
                continue;
            bool match = true;
            for (std::size_t k = 0; k + 1 < length && match; ++k)
                match = m_ring[(m_count - length + k) % kRing] == word[k];
            if (!match)
                continue;
            if (length < m_count && FindFold::IsWordChar(word.front())
                && FindFold::IsWordChar(m_ring[(m_count - length - 1) % kRing]))
                continue; // inside a word
            if (!m_at[w].Found) {
                m_at[w].Found = true;
                --m_left;
            }
            if (FindFold::IsWordChar(word.back()))
                m_at[w].Pending = m_leftWhole > 0;
            else if (!m_at[w].Whole && m_leftWhole > 0) {
                m_at[w].Whole = true;
                --m_leftWhole;
            }
        }
        // Read on while a word is missing or, when wanted, not yet whole.
        if (m_left > 0)
            return true;
        for (std::size_t w = 0; w < m_words.size(); ++w)
            if (m_at[w].Pending)
                return true;
        return m_leftWhole > 0;
    }

private:
    const std::vector<std::u32string> &m_words;
    struct TWordState
    {
        bool Found = false;
        bool Whole = false;
        bool Pending = false; // a hit ended on the last character
        std::size_t Next = 0; // with scans: the next place the word may stand
        std::size_t NextEnd = 0; // and the byte after it
    };
    // Per word: in place for a few words, else one allocation per topic.
    static constexpr std::size_t kFew = 4;
    std::array<TWordState, kFew> m_few;
    std::vector<TWordState> m_many;
    TWordState *m_at; // m_few or m_many
    std::size_t m_left; // words not found
    std::size_t m_leftWhole; // words not found whole (0 when not wanted)
    char32_t m_ring[kRing]; // the last characters (only those written are read)
    std::size_t m_count = 0;
    std::string_view m_text; // the raw text, for the scans
    const std::vector<TRawWordScan> *m_scans; // null: every character is wanted
    std::size_t m_feedUntil = 0; // characters are wanted up to this byte
};

} // namespace

void VisibleTextOf(std::string_view topicText, TVisibleText &out)
{
    out.Clear();
    auto sink = [&](char32_t shown, char32_t folded) {
        out.Shown.push_back(shown);
        out.Folded.push_back(folded);
        return true;
    };
    ReadVisible(topicText, sink);
}

void ReadShownText(std::string_view topicText, const std::function<void(char32_t)> &shown)
{
    auto sink = [&](char32_t c, char32_t) {
        shown(c);
        return true;
    };
    ReadVisible(topicText, sink);
}

void AppendShown(std::string_view bytes, bool symbolFace, std::u32string &out)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!symbolFace)
            out.push_back(Cp1252::ToUnicode(b));
        else if (const char32_t sign = SymbolToUnicode(b))
            out.push_back(sign);
    }
}

TWordMatch VisibleTextMatch(std::string_view topicText, const TFindWords &words,
    const std::vector<TRawWordScan> &scans, bool wantWhole)
{
    if (words.Empty() || !words.Unmatchable().empty())
        return TWordMatch::None;
    // A text without a backslash is one run of text in a text face
    // (MarkupReader.h): it shows its bytes as they are. A short one is
    // folded whole and compared at once, with no reader set up.
    constexpr std::size_t kShortPlain = 256;
    if (topicText.size() <= kShortPlain
        && (topicText.empty() || !std::memchr(topicText.data(), '\\', topicText.size()))) {
        char32_t folded[kShortPlain];
        const char32_t *plain = FindFold::PlainTable();
        for (std::size_t k = 0; k < topicText.size(); ++k)
            folded[k] = plain[static_cast<unsigned char>(topicText[k])];
        return words.Match(std::u32string_view(folded, topicText.size()));
    }
    // A text where the longest word cannot be shown is read no further.
    std::size_t longest = 0;
    for (std::size_t w = 0; w < words.Words().size(); ++w)
        if (words.Words()[w].size() > words.Words()[longest].size())
            longest = w;
    if (!scans[longest].MayHold(topicText))
        return TWordMatch::None;
    for (const std::u32string &w : words.Words())
        if (w.size() >= TWordWatch::kRing)
            return VisibleTextMatch(topicText, words, wantWhole);
    TWordWatch watch(words, wantWhole, topicText, &scans);
    ReadVisible(topicText, watch);
    return watch.Match();
}

bool VisibleTextUpTo(std::string_view topicText, std::size_t maxChars, TVisibleText &out)
{
    out.Clear();
    bool cut = false;
    auto sink = [&](char32_t shown, char32_t folded) {
        out.Shown.push_back(shown);
        out.Folded.push_back(folded);
        cut = out.Shown.size() >= maxChars;
        return !cut;
    };
    ReadVisible(topicText, sink);
    return !cut;
}

TWordMatch VisibleTextMatch(std::string_view topicText, const TFindWords &words, bool wantWhole)
{
    if (words.Empty() || !words.Unmatchable().empty())
        return TWordMatch::None;
    for (const std::u32string &w : words.Words())
        if (w.size() >= TWordWatch::kRing) {
            TVisibleText visible;
            VisibleTextOf(topicText, visible);
            return words.Match(visible.Folded);
        }
    TWordWatch watch(words, wantWhole);
    ReadVisible(topicText, watch);
    return watch.Match();
}

} // namespace shp
