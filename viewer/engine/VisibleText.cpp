#include "VisibleText.h"

#include "Cp1252.h"
#include "FindWords.h"
#include "SymbolEncoding.h"
#include "TableCount.h"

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

    // A whole topic text, or one table cell (inCell); show false applies the
    // face commands only. "\\" sets paragraphs apart: reading the
    // commands pairwise from the left meets the separators exactly where
    // cutting the text into paragraphs does; only a link target and a table,
    // which are looked for ahead, must stop at the end of their paragraph.
    void Paragraph(std::string_view p, bool inCell, bool show)
    {
        // The end of the paragraph if it comes before limit (a "\\" that
        // ends on the character at limit counts); else limit.
        auto paragraphEnd = [&](std::size_t from, std::size_t limit) {
            const std::size_t end = p.substr(0, std::min(limit + 1, p.size())).find("\\\\", from);
            return end < limit ? end : limit;
        };
        const std::size_t n = p.size();
        std::size_t i = 0;
        while (i < n && !m_stopped) {
            const char c = p[i];
            if (c != '\\') {
                if (show)
                    Emit(static_cast<unsigned char>(c));
                ++i;
                continue;
            }
            if (i + 1 >= n)
                return; // a lone backslash at the end
            const char command = p[i + 1];
            i += 2;
            switch (command) {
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
            case '\\':
                Separate(); // the end of a paragraph
                break;
            case 'A': {
                // The target runs to "|"; without one in the paragraph, the
                // rest of the paragraph is the target.
                const std::size_t bar = std::min(p.find('|', i), n);
                const std::size_t end = paragraphEnd(i, bar);
                i = end == bar && bar < n ? bar + 1 : end;
                break;
            }
            case 'T': {
                if (inCell)
                    break; // a table inside a table is ignored
                const std::size_t close = std::min(p.find("\\t", i), n);
                const std::size_t stop = paragraphEnd(i, close);
                Table(p.substr(i, stop - i), show);
                i = stop == close && close < n ? close + 2 : stop;
                break;
            }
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

    // The table text after "\T", without its "\t".
    void Table(std::string_view t, bool show)
    {
        int columns = 0;
        int rows = 0;
        if (!ParseTableCount(t, 0, columns) || !ParseTableCount(t, 2, rows) || columns == 0
            || rows == 0)
            return;
        const long shown = static_cast<long>(columns) * rows;
        long index = 0;
        std::string cell;
        const std::size_t n = t.size();
        std::size_t i = 4;
        auto endCell = [&] {
            const bool visible = show && index < shown;
            if (visible)
                Separate();
            Paragraph(cell, true, visible);
            cell.clear();
            ++index;
        };
        while (i < n && !m_stopped) {
            const char c = t[i];
            if (c != '\\') {
                cell.push_back(c);
                ++i;
                continue;
            }
            if (i + 1 >= n)
                break;
            const char command = t[i + 1];
            i += 2;
            if (command == ',') {
                endCell();
            } else if (command != 'T' && command != 't') {
                cell.push_back('\\');
                cell.push_back(command);
            }
        }
        endCell();
        if (show)
            Separate();
    }

    Sink &m_sink;
    bool m_symbol = false; // the face is "Symbol"
    bool m_apart = true; // nothing yet, or a separator last
    bool m_stopped = false;
};

template<typename Sink> void ReadVisible(std::string_view topicText, Sink &sink)
{
    TVisibleReader<Sink> reader(sink);
    reader.Paragraph(topicText, false, true);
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
