#include "VisibleText.h"

#include "Cp1252.h"
#include "FindWords.h"
#include "MarkupReader.h"
#include "SymbolEncoding.h"

#include <algorithm>

namespace shp {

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
                    for (std::size_t k = 0; k < e.Length && !m_stopped; ++k)
                        Emit(static_cast<unsigned char>(text[static_cast<std::size_t>(e.Pos) + k]));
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
                    if (show)
                        Emit('\\');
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
        m_stopped = !m_sink(TVisibleText::Separator, TVisibleText::Separator);
    }

private:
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
    }

    Sink &m_sink;
    bool m_symbol = false; // the face is "Symbol"
    bool m_apart = true; // nothing yet, or a separator last
    bool m_stopped = false;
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

    TWordWatch(const TFindWords &words, bool wantWhole)
        : m_words(words.Words())
        , m_found(m_words.size(), false)
        , m_whole(m_words.size(), false)
        , m_pending(m_words.size(), false)
        , m_left(m_words.size())
        , m_leftWhole(wantWhole ? m_words.size() : 0)
    {
    }

    // Every word hit; once all are, whether each stood whole somewhere.
    TWordMatch Match()
    {
        if (m_left > 0)
            return TWordMatch::None;
        for (std::size_t w = 0; w < m_words.size(); ++w)
            if (!m_whole[w] && !m_pending[w])
                return TWordMatch::Prefix;
        return TWordMatch::Whole; // a hit at the very end ends a word
    }

    bool operator()(char32_t, char32_t folded)
    {
        const bool wordChar = FindFold::IsWordChar(folded);
        for (std::size_t w = 0; w < m_words.size(); ++w)
            if (m_pending[w]) { // a hit ended just before: whole if no word goes on
                m_pending[w] = false;
                if (!wordChar && !m_whole[w]) {
                    m_whole[w] = true;
                    --m_leftWhole;
                }
            }
        m_ring[m_count % kRing] = folded;
        ++m_count;
        for (std::size_t w = 0; w < m_words.size(); ++w) {
            if (m_found[w] && (m_whole[w] || m_leftWhole == 0))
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
            if (!m_found[w]) {
                m_found[w] = true;
                --m_left;
            }
            if (FindFold::IsWordChar(word.back()))
                m_pending[w] = m_leftWhole > 0;
            else if (!m_whole[w] && m_leftWhole > 0) {
                m_whole[w] = true;
                --m_leftWhole;
            }
        }
        // Read on while a word is missing or, when wanted, not yet whole.
        if (m_left > 0)
            return true;
        for (std::size_t w = 0; w < m_words.size(); ++w)
            if (m_pending[w])
                return true;
        return m_leftWhole > 0;
    }

private:
    const std::vector<std::u32string> &m_words;
    std::vector<bool> m_found;
    std::vector<bool> m_whole;
    std::vector<bool> m_pending; // a hit ended on the last character
    std::size_t m_left; // words not found
    std::size_t m_leftWhole; // words not found whole (0 when not wanted)
    char32_t m_ring[kRing] {};
    std::size_t m_count = 0;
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
