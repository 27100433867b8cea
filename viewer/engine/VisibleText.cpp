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

// Watches the folded characters go by for the first occurrence of each word.
class TWordWatch
{
public:
    static constexpr std::size_t kRing = 64; // the longest word it can watch

    explicit TWordWatch(const std::vector<std::u32string> &words)
        : m_words(words)
        , m_found(words.size(), false)
        , m_left(words.size())
    {
    }

    bool AllFound() const { return m_left == 0; }

    bool operator()(char32_t, char32_t folded)
    {
        m_ring[m_count % kRing] = folded;
        ++m_count;
        for (std::size_t w = 0; w < m_words.size(); ++w) {
            if (m_found[w])
                continue;
            const std::u32string &word = m_words[w];
            const std::size_t length = word.size();
            if (word.back() != folded || length > m_count)
                continue;
            bool match = true;
            for (std::size_t k = 0; k + 1 < length && match; ++k)
                match = m_ring[(m_count - length + k) % kRing] == word[k];
            if (match) {
                m_found[w] = true;
                --m_left;
            }
        }
        return m_left > 0;
    }

private:
    const std::vector<std::u32string> &m_words;
    std::vector<bool> m_found;
    std::size_t m_left;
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

bool VisibleTextHolds(std::string_view topicText, const TFindWords &words)
{
    if (words.Empty() || !words.Unmatchable().empty())
        return false;
    for (const std::u32string &w : words.Words())
        if (w.size() > TWordWatch::kRing) {
            TVisibleText visible;
            VisibleTextOf(topicText, visible);
            return words.AllIn(visible.Folded);
        }
    TWordWatch watch(words.Words());
    ReadVisible(topicText, watch);
    return watch.AllFound();
}

} // namespace shp
