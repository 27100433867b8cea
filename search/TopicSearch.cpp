#include "TopicSearch.h"

#include "Cp1252.h"
#include "TopicTable.h"
#include "VisibleText.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
namespace shp {

#endif

namespace {

// The bytes that may show one folded character.
using TByteSet = std::array<bool, 256>;

TByteSet BytesShowing(char32_t folded)
{
    TByteSet set {};
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        set[b] = FindFold::Plain(byte) == folded || FindFold::Symbol(byte) == folded;
    }
    return set;
}

// The quick test of a raw topic text: where the word may begin, and whether
// its characters follow with only commands between them. It never rejects a
// text that shows the word; it may accept one that does not.
class TRawScanner
{
public:
    explicit TRawScanner(const std::u32string &word)
    {
        for (const char32_t c : word)
            m_sets.push_back(BytesShowing(c));
        for (int b = 0; b < 256; ++b)
            if (m_sets[0][b])
                m_first.push_back(static_cast<unsigned char>(b));
    }

    bool MayHold(const char *s, std::size_t n) const
    {
        if (m_first.empty())
            return false;
#if defined(__SSE2__)
        if (m_first.size() <= 4)
            return ScanSse(s, n);
#endif
        for (std::size_t i = 0; i < n; ++i)
            if (m_sets[0][static_cast<unsigned char>(s[i])] && FollowsAt(s, n, i))
                return true;
        return false;
    }

private:
#if defined(__SSE2__)
    bool ScanSse(const char *s, std::size_t n) const
    {
        __m128i needles[4];
        for (std::size_t k = 0; k < 4; ++k)
            needles[k] = _mm_set1_epi8(static_cast<char>(m_first[std::min(k, m_first.size() - 1)]));
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            __m128i eq = _mm_cmpeq_epi8(block, needles[0]);
            eq = _mm_or_si128(eq, _mm_cmpeq_epi8(block, needles[1]));
            eq = _mm_or_si128(eq, _mm_cmpeq_epi8(block, needles[2]));
            eq = _mm_or_si128(eq, _mm_cmpeq_epi8(block, needles[3]));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(eq));
            while (mask) {
                const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
                if (FollowsAt(s, n, i + bit))
                    return true;
                mask &= mask - 1;
            }
        }
        for (; i < n; ++i)
            if (m_sets[0][static_cast<unsigned char>(s[i])] && FollowsAt(s, n, i))
                return true;
        return false;
    }
#endif

    // Whether the word's characters are shown from s[at] on.
    bool FollowsAt(const char *s, std::size_t n, std::size_t at) const
    {
        std::size_t i = at;
        for (std::size_t k = 0; k < m_sets.size();) {
            if (i >= n)
                return false;
            unsigned char shown = static_cast<unsigned char>(s[i]);
            if (shown == '\\') {
                if (i + 1 >= n)
                    return false;
                const char command = s[i + 1];
                i += 2;
                if (command == '/') {
                    shown = '\\';
                } else if (command == 'A') {
                    const void *bar = std::memchr(s + i, '|', n - i);
                    if (!bar)
                        return false;
                    i = static_cast<std::size_t>(static_cast<const char *>(bar) - s) + 1;
                    continue;
                } else if (command == '\\' || command == 'c' || command == 'T' || command == 't'
                    || command == ',') {
                    return false; // these set the text apart
                } else {
                    continue;
                }
            } else {
                ++i;
            }
            if (!m_sets[k][shown])
                return false;
            ++k;
        }
        return true;
    }

    std::vector<TByteSet> m_sets;
    std::vector<unsigned char> m_first;
};

std::string_view PageText(std::string_view text)
{
    if (!text.empty() && text.front() == '"' && text.back() == '"')
        return text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
    return text;
}

constexpr std::size_t kExcerptBefore = 24; // characters before the first hit
constexpr std::size_t kExcerptLength = 90; // characters at most

void MakeExcerpt(const TVisibleText &visible, const TFindWords &words, TFindResult &result)
{
    const std::u32string &folded = visible.Folded;
    std::size_t first = folded.size();
    for (std::size_t w = 0; w < words.Words().size(); ++w)
        first = std::min(first, words.NextHit(folded, w, 0));
    if (first == std::u32string::npos || first >= folded.size())
        first = 0;
    std::size_t start = first > kExcerptBefore ? first - kExcerptBefore : 0;
    // Start at a word where one begins shortly before.
    for (std::size_t k = start; start > 0 && k < first; ++k)
        if (folded[k] == U' ' || folded[k] == TVisibleText::Separator) {
            start = k + 1;
            break;
        }
    std::size_t end = std::min(folded.size(), start + kExcerptLength);
    if (end < folded.size())
        for (std::size_t k = end; k > first + 1 && k > start + kExcerptLength / 2; --k)
            if (folded[k - 1] == U' ' || folded[k - 1] == TVisibleText::Separator) {
                end = k - 1;
                break;
            }
    // Whether visible text follows the piece.
    const bool more
        = std::u32string_view(folded).find_first_not_of(U" \n", end) != std::u32string_view::npos;
    while (end > start && (folded[end - 1] == U' ' || folded[end - 1] == TVisibleText::Separator))
        --end;

    // Which characters of the piece are hits.
    std::vector<bool> hit(end - start, false);
    words.ForEachHit(
        std::u32string_view(folded).substr(0, end), [&](std::size_t w, std::size_t pos) {
            const std::size_t length = words.Words()[w].size();
            for (std::size_t k = std::max(pos, start); k < pos + length && k < end; ++k)
                hit[k - start] = true;
        });

    std::string &out = result.Excerpt;
    out.clear();
    result.Marks.clear();
    if (start > 0)
        out += "\u2026 ";
    bool inMark = false;
    std::size_t markStart = 0;
    for (std::size_t k = start; k < end; ++k) {
        if (hit[k - start] && !inMark) {
            inMark = true;
            markStart = out.size();
        } else if (!hit[k - start] && inMark) {
            inMark = false;
            result.Marks.emplace_back(markStart, out.size() - markStart);
        }
        const char32_t c = visible.Shown[k];
        Cp1252::AppendUtf8(out, c == TVisibleText::Separator || c < 0x20 ? U' ' : c);
    }
    if (inMark)
        result.Marks.emplace_back(markStart, out.size() - markStart);
    if (more)
        out += " \u2026";
}

using TClock = std::chrono::steady_clock;

} // namespace

TFindOutcome FindTopics(
    const TopicTable &topics, const TFindWords &words, const TFindOptions &options)
{
    TFindOutcome outcome;
    if (words.Empty() || !words.Unmatchable().empty()) {
        outcome.Complete = true;
        return outcome;
    }
    auto cancelled
        = [&] { return options.Cancel && options.Cancel->load(std::memory_order_relaxed); };
    const std::vector<std::string> &lines = topics.Lines();
    const int count = static_cast<int>(lines.size());

    // Names: three ranks, each whole [0] before prefix [1].
    std::vector<TFindResult> byRank[3][2];
    std::vector<bool> nameHit(lines.size(), false);
    std::u32string name;
    const std::u32string &phrase = words.Phrase();
    for (int i = 0; i < count; ++i) {
        if ((i & 4095) == 0 && cancelled())
            return outcome;
        const std::string &line = lines[static_cast<std::size_t>(i)];
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        name.clear();
        for (std::size_t k = 0; k < eq; ++k)
            name.push_back(FindFold::Plain(static_cast<unsigned char>(line[k])));
        int rank = -1;
        TWordMatch match = TWordMatch::None;
        if (name == phrase) {
            rank = 0;
            match = TWordMatch::Whole;
        } else if (name.compare(0, phrase.size(), phrase) == 0) {
            rank = 1;
            match = words.Match(name);
        } else if ((match = words.Match(name)) != TWordMatch::None) {
            rank = 2;
        }
        if (rank < 0)
            continue;
        nameHit[static_cast<std::size_t>(i)] = true;
        ++outcome.Found;
        TFindResult r;
        r.Line = i;
        r.Rank = static_cast<TFindRank>(rank);
        r.Whole = match == TWordMatch::Whole;
        r.Name = line.substr(0, eq);
        byRank[rank][r.Whole ? 0 : 1].push_back(std::move(r));
    }
    for (auto &rank : byRank)
        for (auto &list : rank)
            for (TFindResult &r : list)
                if (outcome.Results.size() < options.MaxResults)
                    outcome.Results.push_back(std::move(r));
    const std::size_t names = outcome.Results.size();
    // Texts: whole [0] before prefix [1], each kept up to the cap.
    std::vector<TFindResult> texts[2];
    // Names, then texts, up to the cap.
    auto gather = [&] {
        outcome.Results.resize(names);
        for (const auto &list : texts)
            for (const TFindResult &r : list)
                if (outcome.Results.size() < options.MaxResults)
                    outcome.Results.push_back(r);
    };
    if (options.Progress)
        options.Progress(outcome);
    TClock::time_point lastProgress = TClock::now();
    std::size_t kept = 0; // text results kept so far
    std::size_t reported = 0; // of them, in the last progress

    // Texts: the longest word finds the candidates.
    const std::u32string *longest = &words.Words().front();
    for (const std::u32string &w : words.Words())
        if (w.size() > longest->size())
            longest = &w;
    const TRawScanner scanner(*longest);
    TVisibleText visible;
    for (int i = 0; i < count; ++i) {
        if ((i & 255) == 0) {
            if (cancelled()) {
                gather();
                return outcome;
            }
            // The first results go out at once, later ones in batches.
            if (options.Progress && kept > reported
                && (reported == 0
                    || TClock::now() - lastProgress
                        >= std::chrono::milliseconds(options.ProgressMs))) {
                gather();
                options.Progress(outcome);
                reported = kept;
                lastProgress = TClock::now();
            }
        }
        if (nameHit[static_cast<std::size_t>(i)])
            continue;
        const std::string &line = lines[static_cast<std::size_t>(i)];
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string_view text = PageText(std::string_view(line).substr(eq + 1));
        if (!scanner.MayHold(text.data(), text.size()))
            continue;
        // Whether a word is whole matters only while prefix hits may still be listed.
        const bool wantWhole = names + texts[0].size() < options.MaxResults;
        const TWordMatch match = VisibleTextMatch(text, words, wantWhole);
        if (match == TWordMatch::None)
            continue;
        ++outcome.Found;
        std::vector<TFindResult> &list = texts[match == TWordMatch::Whole ? 0 : 1];
        if (names + list.size() >= options.MaxResults)
            continue;
        VisibleTextOf(text, visible);
        TFindResult r;
        r.Line = i;
        r.Rank = TFindRank::Text;
        r.Whole = match == TWordMatch::Whole;
        r.Name = line.substr(0, eq);
        MakeExcerpt(visible, words, r);
        list.push_back(std::move(r));
        ++kept;
    }
    gather();
    outcome.Complete = true;
    return outcome;
}

} // namespace shp
