/*
 * Finds the topics that match the search words, in two passes over lines of the form name=text.
 * The first compares the folded names and marks the lines that hit; the second tests the texts of
 * the unmarked lines, with a raw scan before the visible text is read, and builds excerpts for the
 * hits it keeps. Both FindTopics overloads run the same Search template, which polls Cancel and
 * hands results to the callbacks as it goes. SplitHelpLines cuts raw bytes into line views, the
 * form the second overload takes.
 */
#include "TopicSearch.h"

#include "Cp1252.h"
#include "TopicTable.h"
#include "VisibleText.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

namespace shp {

namespace {

std::string_view PageText(std::string_view text)
{
    // A lone quote is both first and last character and gives an empty text, just as a pair of
    // quotes does.
    if (!text.empty() && text.front() == '"' && text.back() == '"')
        return text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
    return text;
}

constexpr std::size_t kExcerptBefore = 24; // characters before the first hit
constexpr std::size_t kExcerptLength = 90; // characters at most

// The excerpt of a topic whose visible text is visible, or only its start
// when whole is false: then it returns false where the start is too short
// to give the excerpt of the whole text.
bool MakeExcerpt(
    const TVisibleText &visible, bool whole, const TFindWords &words, TFindResult &result)
{
    const std::u32string &folded = visible.Folded;
    std::size_t first = folded.size();
    std::size_t longest = 0;
    for (std::size_t w = 0; w < words.Words().size(); ++w) {
        first = std::min(first, words.NextHit(folded, w, 0));
        longest = std::max(longest, words.Words()[w].size());
    }
    // In a start, a hit that runs past its end could come before the first.
    if (!whole && (first >= folded.size() || first + longest > folded.size()))
        return false;
    if (first == std::u32string::npos || first >= folded.size())
        first = 0;
    // A first hit at 100 gives start 76; one at 10 gives 0, as the subtraction must not go below
    // zero.
    std::size_t start = first > kExcerptBefore ? first - kExcerptBefore : 0;
    // Start at a word where one begins shortly before.
    for (std::size_t k = start; start > 0 && k < first; ++k)
        if (folded[k] == U' ' || folded[k] == TVisibleText::Separator) {
            // With start 76 and a space at 80, start becomes 81. The search stops before first, so
            // the hit stays inside the piece; if no space is found, the piece begins in mid-word.
            start = k + 1;
            break;
        }
    // From start 81 at least 172 characters must be there, or the cut at the end could fall
    // elsewhere in the whole text.
    if (!whole && start + kExcerptLength >= folded.size())
        return false;
    std::size_t end = std::min(folded.size(), start + kExcerptLength);
    if (end < folded.size())
        for (std::size_t k = end; k > first + 1 && k > start + kExcerptLength / 2; --k)
            if (folded[k - 1] == U' ' || folded[k - 1] == TVisibleText::Separator) {
                // With start 81 and the first hit at 100, k runs from 171 down to 127, so at least
                // 45 characters remain before trimming. The bound first + 1 keeps the cut behind
                // the hit's first character.
                end = k - 1;
                break;
            }
    // Whether visible text follows the piece.
    const bool more
        = std::u32string_view(folded).find_first_not_of(U" \n", end) != std::u32string_view::npos;
    // Only blanks follow in this start, so it is still open whether the excerpt ends with an
    // ellipsis.
    if (!whole && !more)
        return false;
    while (end > start && (folded[end - 1] == U' ' || folded[end - 1] == TVisibleText::Separator))
        --end;

    // Which characters of the piece are hits.
    std::vector<bool> hit(end - start, false);
    // The view is cut at end but not at start: positions stay those of folded, and a hit that
    // begins before start still marks its part inside the piece.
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
            // Marks count bytes of the UTF-8 output, not characters, so offsets come from
            // out.size(). After a leading ellipsis and space, 3 + 1 bytes, a hit on the piece's
            // first character starts at 4. Overlapping or touching hits merge into one mark.
            markStart = out.size();
        } else if (!hit[k - start] && inMark) {
            inMark = false;
            result.Marks.emplace_back(markStart, out.size() - markStart);
        }
        // Shown is read at positions found in Folded, so the two must match character for
        // character.
        const char32_t c = visible.Shown[k];
        Cp1252::AppendUtf8(out, c == TVisibleText::Separator || c < 0x20 ? U' ' : c);
    }
    // Closes a mark that reaches the end of the piece, before the ellipsis is added, which must
    // not count as part of the hit.
    if (inMark)
        result.Marks.emplace_back(markStart, out.size() - markStart);
    if (more)
        out += " \u2026";
    return true;
}

// The excerpt of a topic text: its visible text is read only as far as the
// excerpt needs.
void MakeExcerpt(
    std::string_view text, const TFindWords &words, TVisibleText &visible, TFindResult &result)
{
    // Tries 512 characters, then 2048, then 8192 and so on. A failed try returns before it writes
    // to result, and a try with whole set cannot fail, so the loop ends at the latest with the
    // full text.
    for (std::size_t chars = 512;; chars *= 4) {
        const bool whole = VisibleTextUpTo(text, chars, visible);
        if (MakeExcerpt(visible, whole, words, result) || whole)
            return;
    }
}

using TClock = std::chrono::steady_clock;

// The two overloads let Search read both kinds of line table. The view points into the table's
// string, so nothing is copied.
std::string_view LineView(const std::string &line)
{
    return line;
}

std::string_view LineView(std::string_view line)
{
    return line;
}

template<typename Lines>
TFindOutcome Search(const Lines &lines, const TFindWords &words, const TFindOptions &options)
{
    TFindOutcome outcome;
    // Complete is set although no line was read: finding nothing is the final answer here.
    if (words.Empty() || !words.Unmatchable().empty()) {
        outcome.Complete = true;
        return outcome;
    }
    auto cancelled
        = [&] { return options.Cancel && options.Cancel->load(std::memory_order_relaxed); };
    const int count = static_cast<int>(lines.size());
    const char32_t *plain = FindFold::PlainTable();

    // Names: three ranks, each whole [0] before prefix [1].
    std::vector<TFindResult> byRank[3][2];
    std::vector<bool> nameHit(lines.size(), false);
    std::u32string name;
    const std::u32string &phrase = words.Phrase();
    for (int i = 0; i < count; ++i) {
        if ((i & 4095) == 0 && cancelled())
            return outcome;
        const std::string_view line = LineView(lines[static_cast<std::size_t>(i)]);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        name.resize(eq);
        // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
        for (std::size_t k = 0; k < eq; ++k)
            name[k] = plain[static_cast<unsigned char>(line[k])];
        int rank = -1;
        TWordMatch match = TWordMatch::None;
        // Equality is tested first because an equal name also passes the prefix test below. For
        // the phrase "ab", the name "ab" gets rank 0 and "abc" rank 1. Rank 1 stands even if Match
        // returns None; the result then goes into the prefix list.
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
        r.Name = std::string(line.substr(0, eq));
        byRank[rank][r.Whole ? 0 : 1].push_back(std::move(r));
    }
    // Joining the lists in this order sorts the results: by rank, then whole before prefix, then
    // by line, since each list was filled in line order.
    for (auto &rank : byRank)
        for (auto &list : rank)
            for (TFindResult &r : list)
                if (outcome.Results.size() < options.MaxResults)
                    outcome.Results.push_back(std::move(r));
    const std::size_t names = outcome.Results.size();
    if (options.OnResult)
        for (const TFindResult &r : outcome.Results)
            options.OnResult(r);
    // Texts: whole [0] before prefix [1], each kept up to the cap.
    std::vector<TFindResult> texts[2];
    // Names, then texts, up to the cap.
    auto gather = [&] {
        // Cuts back to the names first, so that a repeated call rebuilds the text part instead of
        // adding it twice. The results are copied, not moved, because later calls need the lists
        // again.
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
    const std::vector<TRawWordScan> scans = RawWordScans(words);
    std::size_t longest = 0;
    for (std::size_t w = 0; w < words.Words().size(); ++w)
        if (words.Words()[w].size() > words.Words()[longest].size())
            longest = w;
    TVisibleText visible;
    for (int i = 0; i < count; ++i) {
        // The clock is read at most once per 256 lines, so batches can come further apart than
        // ProgressMs, but not closer.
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
        const std::string_view line = LineView(lines[static_cast<std::size_t>(i)]);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view text = PageText(line.substr(eq + 1));
        // A false here drops the topic unread, so MayHold may err only towards true.
        if (!scans[longest].MayHold(text))
            continue;
        // Whether a word is whole matters only while prefix hits may still be listed.
        const bool wantWhole = names + texts[0].size() < options.MaxResults;
        // With a cap of 1000, 10 names and 990 whole text hits, gather has no room left for prefix
        // hits, and wantWhole turns false.
        const TWordMatch match = VisibleTextMatch(text, words, scans, wantWhole);
        if (match == TWordMatch::None)
            continue;
        // Counted before the cap is tested, so Found includes topics that get no result.
        ++outcome.Found;
        std::vector<TFindResult> &list = texts[match == TWordMatch::Whole ? 0 : 1];
        // Each list has the cap to itself: with 10 names and a cap of 1000 both may hold 990,
        // since it is not yet known how many whole hits will push prefix hits out. Testing here
        // also saves the excerpt of a result that would be dropped.
        if (names + list.size() >= options.MaxResults)
            continue;
        TFindResult r;
        r.Line = i;
        r.Rank = TFindRank::Text;
        r.Whole = match == TWordMatch::Whole;
        r.Name = std::string(line.substr(0, eq));
        MakeExcerpt(text, words, visible, r);
        list.push_back(std::move(r));
        ++kept;
        // Whole hits keep their place: every later one comes after them.
        if (options.OnResult && list.back().Whole)
            options.OnResult(list.back());
    }
    gather();
    outcome.Complete = true;
    // The place of a prefix hit depends on the number of whole hits, so these are reported only
    // now. A cancelled search returns earlier and leaves them to its Results alone.
    if (options.OnResult)
        for (std::size_t k = names + texts[0].size(); k < outcome.Results.size(); ++k)
            options.OnResult(outcome.Results[k]);
    return outcome;
}

} // namespace

TFindOutcome FindTopics(
    const TopicTable &topics, const TFindWords &words, const TFindOptions &options)
{
    return Search(topics.Lines(), words, options);
}

// The views need to stay valid only during the call, as the results hold their own strings.
TFindOutcome FindTopics(const std::vector<std::string_view> &lines, const TFindWords &words,
    const TFindOptions &options)
{
    return Search(lines, words, options);
}

} // namespace shp

namespace shp {

// Accepts CR, LF and CR LF as line ends, also mixed: "a\r\n\nb" gives "a", "" and "b". A line end
// at the very end adds no empty line, and empty input gives no lines. The views point into bytes,
// which must outlive them.
std::vector<std::string_view> SplitHelpLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    const char *s = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t start = 0;
    std::size_t nextCr = 0; // the next CR from start on (n: none); found lazily
    std::size_t nextLf = 0;
    bool crKnown = false;
    bool lfKnown = false;
    auto next = [&](char c, std::size_t &at, bool &known) {
        // Searches again only once start has passed the last hit. In a file without CR the value n
        // stays valid, so that search runs once and not for every line.
        if (!known || at < start) {
            const void *hit = std::memchr(s + start, c, n - start);
            at = hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - s) : n;
            known = true;
        }
        return at;
    };
    while (start < n) {
        const std::size_t end = std::min(next('\r', nextCr, crKnown), next('\n', nextLf, lfKnown));
        lines.push_back(bytes.substr(start, end - start));
        if (end == n)
            break;
        // Skips both bytes of a CR LF pair; the bound on end + 1 keeps a CR in the last place from
        // reading past the data.
        start = end + (s[end] == '\r' && end + 1 < n && s[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

} // namespace shp
